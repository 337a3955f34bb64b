/*
 * Decides whether a page's data can be sent, ending at the first fault found. CheckPage compares
 * the directory entry with the file and reads the data into the caller's buffer, then
 * CheckPageData checks method and geometry before it decodes the data into the library's decode
 * buffer. LZRW data is scanned for bad copies first and is followed past the page's end, where
 * only blank bytes are accepted. The order matters, as later steps rely on sizes the earlier ones
 * have bounded.
 */
#include "page_check.h"

#include "lzrw.h"
#include "lzrw_codec.h"
#include "m9.h"

#include <algorithm>
#include <array>

namespace tslib {
namespace {

// What may follow a page's own bytes in its data, all blank: the padding of
// the last group and blank trailer lines.
constexpr size_t kBlankTailLimit = size_t{1} << 20;
constexpr uint16_t kMethodStored = 0; // page data as it is; the library compresses it

PageCheck Fault(PageFault fault, std::string why) {
    return {fault, std::move(why)};
}

std::string Num(uint64_t n) {
    return std::to_string(n);
}

// Every copy of the stream repeats bytes already produced, with a length of
// at least 1: what the printer holds a stream to (the decoder alone would
// read an unwritten window as zeros).
bool CopiesReadProducedBytes(std::span<const uint8_t> s) {
    size_t in = 0;
    size_t produced = 0;
    // Each round takes one group: a 16-bit control word, low byte first, then its items. The index
    // never passes s.size(), so the subtraction cannot wrap, and a single byte left over ends the
    // scan.
    while (s.size() - in >= 2) {
        uint32_t control = uint32_t{s[in]} | uint32_t{s[in + 1]} << 8;
        in += 2;
        for (size_t item = 0; item < lzrw::kGroupItems && in < s.size(); ++item, control >>= 1) {
            if ((control & 1) == 0) {
                ++produced;
                ++in;
                continue;
            }
            if (s.size() - in < 2) {
                return true; // cut inside an item: the decoder judges it
            }
            // Six bits of length and ten of offset: bytes 0x0D 0x02 give length 3 and offset 258.
            const size_t length = s[in] >> 2;
            const size_t offset = static_cast<size_t>(s[in] & 3) << 8 | s[in + 1];
            // An offset equal to produced reaches the first byte of the output and is accepted;
            // one more would read before it.
            if (length == 0 || offset == 0 || offset > produced) {
                return false;
            }
            produced += length;
            in += 2;
        }
    }
    return true;
}

PageCheck CheckLzrw(std::span<const uint8_t> data, std::span<uint8_t> out) {
    if (!CopiesReadProducedBytes(data)) {
        return Fault(PageFault::Undecodable, "its LZRW data holds a copy of nothing or of bytes "
                                             "before the page's start");
    }
    // The same state serves both decoding stages, so the second continues where the page ended
    // instead of starting a new stream.
    lzrw::DecodeState state{};
    const lzrw::DecodeResult page = lzrw::Decompress(state, data, out);
    if (page.status != lzrw::DecodeStatus::Full) {
        return Fault(PageFault::Undecodable, "its LZRW data decodes to " + Num(page.produced) +
                                                 " of " + Num(out.size()) + " bytes");
    }
    std::span<const uint8_t> rest = data.subspan(page.consumed);
    std::array<uint8_t, 4096> scratch;
    for (size_t tail = 0;;) {
        const lzrw::DecodeResult r = lzrw::Decompress(state, rest, scratch);
        const auto produced = std::span(scratch).first(r.produced);
        // Tested before the status, so a nonzero byte is also caught in the round where the input
        // runs out.
        if (std::any_of(produced.begin(), produced.end(), [](uint8_t b) { return b != 0; })) {
            return Fault(PageFault::Undecodable,
                         "its LZRW data goes on past the page's " + Num(out.size()) + " bytes");
        }
        tail += r.produced;
        rest = rest.subspan(r.consumed);
        if (r.status == lzrw::DecodeStatus::Invalid) {
            return Fault(PageFault::Undecodable, "its LZRW data holds a copy of length 0");
        }
        if (r.status != lzrw::DecodeStatus::Full) {
            return {}; // the input ended: a cut padding group is harmless
        }
        // 256 rounds of 4096 bytes come to the limit exactly and pass; the next full round fails,
        // which bounds the work on a long blank tail.
        if (tail > kBlankTailLimit) {
            return Fault(PageFault::Undecodable, "its LZRW data goes on far past the page's end");
        }
    }
}

} // namespace

bool MethodTaken(uint16_t method) {
    return method == kMethodStored || method == GDI_METHOD_LZRW || method == GDI_METHOD_M9;
}

PageCheck CheckPageData(const GdiPageDirEntry& e, uint16_t method, std::span<const uint8_t> data) {
    if (!MethodTaken(method)) {
        return Fault(PageFault::Method,
                     "compression method " + Num(method) + " is none the printer takes");
    }
    if (e.bytesPerLine == 0 || e.lineCount == 0 || e.bytesPerLine > PAGE_MAX_BYTES_PER_LINE ||
        e.lineCount > PAGE_MAX_LINES) {
        return Fault(PageFault::Geometry, Num(e.bytesPerLine) + " bytes per line and " +
                                              Num(e.lineCount) + " lines: the printer takes 1 to " +
                                              Num(PAGE_MAX_BYTES_PER_LINE) + " and 1 to " +
                                              Num(PAGE_MAX_LINES));
    }
    // The geometry check keeps this at 1024 x 16384 = 16777216 or less, so the narrowing to 32
    // bits below loses nothing.
    const size_t plain = size_t{e.bytesPerLine} * e.lineCount;
    if (method == kMethodStored) {
        if (data.size() != plain) {
            return Fault(PageFault::Undecodable,
                         "its stored data holds " + Num(data.size()) + " bytes, not " + Num(plain));
        }
        return {};
    }
    if (AllocDecodeBuffer(static_cast<uint32_t>(plain)) == 0) {
        return Fault(PageFault::NoMemory, "no memory to check its data");
    }
    const std::span<uint8_t> out = DecodeBuffer().first(plain);
    if (method == GDI_METHOD_LZRW) {
        return CheckLzrw(data, out);
    }
    const m9::DecodeResult r = m9::Decode(data, e.bytesPerLine, {}, out);
    // Unlike LZRW, M9 data must be used up exactly: bytes left after the last line are a fault.
    if (r.status != m9::DecodeStatus::Full || r.consumed != data.size()) {
        return Fault(PageFault::Undecodable, "its M9 data does not decode to " + Num(e.lineCount) +
                                                 " lines of " + Num(e.bytesPerLine) + " bytes");
    }
    return {};
}

PageCheck CheckPage(const JobFile& file, const GdiPageDirEntry& e, uint16_t method,
                    std::span<uint8_t> buffer) {
    // Added in 64 bits: offset 0xFFFFFFF0 and length 0x20 give 0x100000010, where a 32-bit sum
    // would wrap to 0x10 and pass.
    if (uint64_t{e.dataOffset} + e.dataLength > file.Size()) {
        return Fault(PageFault::OutsideFile,
                     "its data (" + Num(e.dataLength) + " bytes at " + Num(e.dataOffset) +
                         ") reaches past the end of the file (" + Num(file.Size()) + " bytes)");
    }
    if (e.dataLength == 0) {
        return Fault(PageFault::NoData, "its directory entry gives it no data");
    }
    if (e.dataOffset < GDI_FIRST_PAGE_DATA_OFFSET) {
        return Fault(PageFault::InHeader, "its data offset " + Num(e.dataOffset) +
                                              " lies in the file's header and directory");
    }
    // first() requires a buffer at least this long, so the size is tested before the view is made.
    if (buffer.size() < e.dataLength) {
        return Fault(PageFault::NoMemory, "no page buffer of " + Num(e.dataLength) + " bytes");
    }
    const std::span<uint8_t> data = buffer.first(e.dataLength);
    // A failed read counts as OutsideFile, for which endsJob() is true, so it condemns the job and
    // not just this page.
    if (!file.ReadAt(e.dataOffset, data)) {
        return Fault(PageFault::OutsideFile, "its data could not be read");
    }
    return CheckPageData(e, method, data);
}

} // namespace tslib
