// Reading the status display's window pictures in tests: a point of the
// frame's client area in its picture, a pixel of a bitmap of its resource
// module to compare with, and a file name for the current test's pictures.
#pragma once

#include "window_picture.h"
#include "wingdi.h"
#include "winres.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testsupport {

// The client area starts this far into the frame's picture (fixed frame and caption).
inline constexpr int kDisplayClientX = 3;
inline constexpr int kDisplayClientY = 3 + 19;

inline COLORREF ClientPixel(const WindowPicture& picture, int x, int y) {
    return picture.At(kDisplayClientX + x, kDisplayClientY + y);
}

// A pixel of a bitmap of the module (by name or MAKEINTRESOURCE id).
inline COLORREF BitmapPixel(HMODULE module, LPCSTR name, int x, int y) {
    HBITMAP bitmap = LoadBitmapA(module, name);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bitmap);
    const COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bitmap);
    return colour;
}

// "Suite_Test" of the running test, with only letters, digits and '_'.
inline std::string TestFileName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

} // namespace testsupport
