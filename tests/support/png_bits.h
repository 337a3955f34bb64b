// A printed page's PNG file as gray pixels, or as a 1-bit bitmap (a set bit
// is a black pixel, whole bytes a line), the form the page data has.
#pragma once

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace testsupport {

// The PNG as 8-bit gray pixels, a line after another; empty when the file
// cannot be read.
inline std::vector<uint8_t> PngGray(const std::filesystem::path& file, uint32_t* width,
                                    uint32_t* height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        return {};
    }
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> gray(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, gray.data(), 0, nullptr)) {
        return {};
    }
    *width = image.width;
    *height = image.height;
    return gray;
}

// Empty when the file cannot be read.
inline std::vector<uint8_t> PngBits(const std::filesystem::path& file, uint32_t* width,
                                    uint32_t* height) {
    const std::vector<uint8_t> gray = PngGray(file, width, height);
    if (gray.empty()) {
        return {};
    }
    const png_uint_32 w = *width;
    const png_uint_32 h = *height;
    const size_t bpl = (w + 7) / 8;
    std::vector<uint8_t> bits(bpl * h);
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) {
            if (gray[y * w + x] < 128) {
                bits[y * bpl + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    return bits;
}

} // namespace testsupport
