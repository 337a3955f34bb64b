/*
 * Writes the surface of a DC or a bitmap to disk as a PNG. Both entry points find their object and
 * hold the GDI lock until the file is written, so the pixels cannot change under a call that takes
 * the same lock. WriteSurface packs the rows into its own buffer and opens the file, and Emit
 * drives libpng over them.
 */
#include "ts_gdi.h"

#include "dc.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace tsgdi {
namespace {

struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// The result is false in every case, so a caller can set the text and fail in one return
// statement.
bool Fail(std::string* error, std::string text) {
    if (error != nullptr)
        *error = std::move(text);
    return false;
}

// Only libpng calls and plain values live here, so its longjmp on an
// error skips no destructor.
bool Emit(FILE* file, png_uint_32 width, png_uint_32 height, int depth, int colorType,
          const uint8_t* rows, size_t rowBytes) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    // An error in the libpng calls below jumps back here with a nonzero result, so this must stand
    // before the first of them. png and info are not assigned after this point, which keeps their
    // values valid after the jump.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, depth, colorType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (png_uint_32 y = 0; y < height; ++y)
        png_write_row(png, rows + rowBytes * y);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WriteSurface(const Surface& s, const std::filesystem::path& path, std::string* error) {
    const bool mono = s.BitsPerPixel() == 1;
    // PNG rows are packed without the padding a surface stride may have: 10 pixels take (10 + 7) /
    // 8 = 2 bytes at one bit, 30 bytes in colour.
    const size_t rowBytes = mono ? (static_cast<size_t>(s.Width()) + 7) / 8
                                 : static_cast<size_t>(s.Width()) * 3;
    std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(s.Height()));
    for (LONG y = 0; y < s.Height(); ++y) {
        const uint8_t* src = s.Bits().data() + s.Stride() * static_cast<size_t>(y);
        uint8_t* row = rows.data() + rowBytes * static_cast<size_t>(y);
        if (mono) {
            // A set bit is white, as a gray sample of 1 is.
            std::copy_n(src, rowBytes, row);
        } else {
            // Surface pixels are four bytes with blue first; PNG wants red first, so the outer two
            // swap and the fourth byte is dropped.
            for (LONG x = 0; x < s.Width(); ++x) {
                row[3 * x] = src[4 * x + 2];
                row[3 * x + 1] = src[4 * x + 1];
                row[3 * x + 2] = src[4 * x];
            }
        }
    }
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return Fail(error, "cannot create " + path.string());
    if (!Emit(file.get(), static_cast<png_uint_32>(s.Width()), static_cast<png_uint_32>(s.Height()),
              mono ? 1 : 8, mono ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, rows.data(),
              rowBytes))
        return Fail(error, "cannot write " + path.string());
    return true;
}

} // namespace

bool SavePng(HDC hdc, const std::filesystem::path& path, std::string* error) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc || dc->surface() == nullptr)
        return Fail(error, "not a memory DC");
    return WriteSurface(*dc->surface(), path, error);
}

bool SaveBitmapPng(HBITMAP bitmap, const std::filesystem::path& path, std::string* error) {
    std::lock_guard lock(GdiLock());
    auto b = Find<Bitmap>(bitmap);
    if (!b)
        return Fail(error, "not a bitmap");
    return WriteSurface(b->surface, path, error);
}

} // namespace tsgdi
