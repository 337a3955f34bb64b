// Fuzz target for the viewer's reading of a GDI file or job stream: the
// reader, the listing of what it read, and the decoding of its pages. What
// the reader accepts must lie inside the bytes. Seeds are in seeds/.
#include "gdi_view.h"
#include "page_image.h"
#include "print_view.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// Pages with a bitmap between this and the viewer's own limit are not
// decoded: their zeroed bitmap alone would slow the fuzzer down.
constexpr size_t kFuzzBitmapBytes = size_t{8} << 20;
constexpr size_t kMaxPagesDecoded = 8;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto input = std::as_bytes(std::span(data, size));
    gdishow::StreamView view;
    std::string error;
    if (!gdishow::ReadStream(input, view, error)) {
        Check(!error.empty());
        return 0;
    }
    Check(!view.files.empty());
    size_t end = view.jobHeader ? GDI_JOB_HEADER_SIZE : 0;
    for (const gdishow::FileView& f : view.files) {
        Check(f.base == end && f.extent >= GDI_HEADER_SIZE && f.extent <= size - f.base);
        end = f.base + f.extent;
    }
    Check(end == size);
    std::ostringstream listing;
    gdishow::PrintStream(view, listing);

    size_t decoded = 0;
    for (const gdishow::FileView& f : view.files) {
        for (const gdishow::PageView& p : f.pages) {
            const size_t bits = size_t{p.dir.bytesPerLine} * p.dir.lineCount;
            if (decoded == kMaxPagesDecoded ||
                (bits > kFuzzBitmapBytes && bits <= gdishow::kMaxBitmapBytes)) {
                continue;
            }
            ++decoded;
            const gdishow::FileView* found = nullptr;
            Check(gdishow::FindPage(view, p.number, &found) == &p && found == &f);
            gdishow::Bitmap bitmap;
            if (gdishow::DecodePage(input, f, p, bitmap, error)) {
                Check(bitmap.bits.size() == bits && bitmap.height == p.dir.lineCount);
            } else {
                Check(!error.empty());
            }
        }
    }
    return 0;
}
