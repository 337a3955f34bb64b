// A window's screenshot for tests: saved through the user stand-in after the
// window's pending paint, read back as RGB pixels.
#pragma once

#include "ts_user.h"

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

struct WindowPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb; // 3 bytes a pixel, a line after another
    std::string error;        // why there is no picture

    bool ok() const { return !rgb.empty(); }
    // The pixel as a COLORREF (0x00BBGGRR); 0xFFFFFFFF outside the picture.
    uint32_t At(int x, int y) const {
        if (x < 0 || y < 0 || static_cast<uint32_t>(x) >= width ||
            static_cast<uint32_t>(y) >= height) {
            return 0xFFFFFFFFu;
        }
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3];
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16);
    }
};

inline WindowPicture ReadRgbPng(const std::filesystem::path& file) {
    WindowPicture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        picture.error = "cannot read " + file.string();
        return picture;
    }
    image.format = PNG_FORMAT_RGB;
    picture.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr)) {
        picture.rgb.clear();
        picture.error = "cannot decode " + file.string();
        return picture;
    }
    picture.width = image.width;
    picture.height = image.height;
    return picture;
}

// Saves the window as file (kept for people to look at) and reads it back.
inline WindowPicture ShootWindow(HWND hwnd, const std::filesystem::path& file) {
    WindowPicture picture;
    if (!tsuser::SaveWindowPng(hwnd, file, &picture.error)) {
        return picture;
    }
    return ReadRgbPng(file);
}

} // namespace testsupport
