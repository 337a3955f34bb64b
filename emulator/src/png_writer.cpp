/*
 * Streams a packed one-bit bitmap row by row into a grayscale PNG through libpng. Failures come
 * back as false with a message in error; those raised inside libpng arrive by a jump back to the
 * setjmp point. The file closes itself on return, while libpng's structures are destroyed by hand
 * on each path that made them.
 */
#include "png_writer.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace emulator {
namespace {

// unique_ptr skips its deleter for a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

} // namespace

bool WritePagePng(const std::filesystem::path& path, std::span<const uint8_t> page,
                  uint32_t bytesPerLine, uint32_t lines, std::string* error) {
    // Widening to size_t keeps the product from wrapping at 32 bits.
    if (bytesPerLine == 0 || lines == 0 || page.size() < size_t{bytesPerLine} * lines) {
        *error = "empty page";
        return false;
    }
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        *error = "cannot create " + path.string();
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        *error = "libpng unavailable";
        return false;
    }
    // Built before setjmp, so a jump out of libpng skips no destructor and the error return frees
    // it normally.
    std::vector<uint8_t> row(bytesPerLine);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        *error = "cannot write " + path.string();
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, bytesPerLine * 8, lines, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < lines; ++y) {
        // A gray sample of 0 is black; the page's set bits are black.
        const uint8_t* src = page.data() + size_t{y} * bytesPerLine;
        for (uint32_t x = 0; x < bytesPerLine; ++x) {
            row[x] = static_cast<uint8_t>(~src[x]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace emulator
