// A memory DC on a fresh bitmap, and reading its pixels back.
#pragma once

#include "wingdi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gditest {

// Gives a test a white drawing surface and turns its pixels into text that can be compared at a
// glance. The constructor selects a new bitmap into a new DC and keeps the one it displaced; the
// destructor puts that back first, because a selected bitmap cannot be deleted.
class MemoryDc {
  public:
    MemoryDc(int width, int height, int bpp) {
        dc = CreateCompatibleDC(nullptr);
        // 32 asks for a colour surface; any other depth gives a monochrome one.
        bitmap = bpp == 32 ? CreateCompatibleBitmap(nullptr, width, height)
                           : CreateBitmap(width, height, 1, 1, nullptr);
        previous = SelectObject(dc, bitmap);
        RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    }
    ~MemoryDc() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // The object owns its DC and bitmap, so a copy would release both a second time.
    MemoryDc(const MemoryDc&) = delete;
    MemoryDc& operator=(const MemoryDc&) = delete;

    // The surface as rows of characters: '#' black, '.' white, '?' other.
    std::vector<std::string> Picture(int width, int height) const {
        std::vector<std::string> rows;
        for (int y = 0; y < height; ++y) {
            std::string row;
            for (int x = 0; x < width; ++x) {
                const COLORREF c = GetPixel(dc, x, y);
                row += c == 0 ? '#' : c == 0xFFFFFF ? '.' : '?';
            }
            rows.push_back(row);
        }
        return rows;
    }

    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ previous = nullptr;
};

} // namespace gditest
