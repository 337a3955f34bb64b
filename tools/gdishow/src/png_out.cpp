// The PNG writer of the page images (libpng).
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

#include "page_image.h"

namespace gdishow {
namespace {

// Closes the file on every return path. The result of fclose is dropped, which is why WritePng
// flushes by itself first.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

bool WritePng(const std::string& path, const Bitmap& bitmap, std::string& error) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // One test covers both allocations, since info is also null when png is.
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        error = "out of memory for the PNG writer";
        return false;
    }
    // PNG's gray 0 is black, the page's set bit is black: each row is inverted.
    std::vector<uint8_t> row(bitmap.stride);
    // libpng reports errors by jumping back here, so this must be set before the first write call.
    // row is built earlier so that the jump does not skip its destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        error = "cannot write " + path;
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, bitmap.width, bitmap.height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (uint32_t y = 0; y < bitmap.height; ++y) {
        const uint8_t* src = bitmap.bits.data() + y * bitmap.stride;
        for (size_t i = 0; i < bitmap.stride; ++i) {
            // Flips all eight pixels at once: 0xF0 becomes 0x0F.
            row[i] = static_cast<uint8_t>(~src[i]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may only now reach the disk, so a full disk can first show up here.
    if (std::fflush(file.get()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace gdishow
