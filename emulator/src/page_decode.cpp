/*
 * Turns two compressed page formats into plain bitmaps and rejects streams that fall short of the
 * announced size or carry more than their format allows. The decoders keep no state between calls.
 * An error leaves through Fail, which gives a result with ok still false and an empty page. One
 * decoder builds the page from literals and copies of earlier output; the other starts each row as
 * a copy of the row above and edits it.
 */
#include "page_decode.h"

#include <algorithm>

namespace emulator {
namespace {

DecodeResult Fail(std::string why) {
    DecodeResult r;
    r.error = std::move(why);
    return r;
}

} // namespace

DecodeResult DecodeLzrw(std::span<const uint8_t> data, size_t size) {
    // What follows the page may only be blank: the padding of the last group,
    // or a stream of blank trailer lines begun after the page's own padding.
    constexpr size_t kBlankLimit = 1 << 20;
    std::vector<uint8_t> out;
    out.reserve(size);
    size_t in = 0;
    // Runs on after the page is full while input remains, so that trailing data is decoded and
    // checked too.
    while (in < data.size() || out.size() < size) {
        const bool full = out.size() >= size;
        if (in == data.size()) {
            return Fail("data shorter than announced: " + std::to_string(out.size()) + " of " +
                        std::to_string(size) + " bytes");
        }
        if (data.size() - in < 2) {
            if (full) {
                break;
            }
            return Fail("data ends inside a control word");
        }
        // The low byte comes first and items use the bits from bit 0 upward: bytes 01 00 announce
        // one copy item, then fifteen literals.
        uint16_t control = static_cast<uint16_t>(data[in] | (data[in + 1] << 8));
        in += 2;
        for (int item = 0; item < 16; ++item, control >>= 1) {
            const bool pageDone = out.size() >= size;
            if (in == data.size()) {
                if (pageDone) {
                    break; // padding cut short: harmless
                }
                return Fail("data shorter than announced: ends inside a group");
            }
            if ((control & 1) == 0) {
                out.push_back(data[in++]);
            } else {
                if (data.size() - in < 2) {
                    if (pageDone) {
                        break;
                    }
                    return Fail("data ends inside a copy item");
                }
                // Six bits of length and ten of distance: bytes 0D 02 give length 3 and distance
                // 256 + 2 = 258.
                const size_t length = data[in] >> 2;
                const size_t offset = (static_cast<size_t>(data[in] & 3) << 8) | data[in + 1];
                in += 2;
                // A distance beyond the output so far would read before its start, and distance 0
                // would read a byte not yet produced.
                if (length == 0 || offset == 0 || offset > out.size()) {
                    return Fail("copy item with length " + std::to_string(length) +
                                " at distance " + std::to_string(offset) + " after " +
                                std::to_string(out.size()) + " bytes");
                }
                const size_t from = out.size() - offset;
                // Distance 1 with length 5 repeats the last byte five times. Indexing is needed
                // because push_back may move the buffer.
                for (size_t k = 0; k < length; ++k) {
                    out.push_back(out[from + k]); // the source may overlap what is produced
                }
            }
            // Checked after each item, so a long blank tail cannot grow the buffer without bound.
            if (out.size() > size + kBlankLimit) {
                return Fail("data longer than announced: over " + std::to_string(kBlankLimit) +
                            " bytes after the page end");
            }
        }
    }
    if (std::any_of(out.begin() + static_cast<std::ptrdiff_t>(std::min(size, out.size())),
                    out.end(), [](uint8_t b) { return b != 0; })) {
        return Fail("data longer than announced: a copy or literal past the page end is not blank");
    }
    // The loop ends only with at least size bytes produced, so this cuts the blank tail and never
    // pads a short page.
    out.resize(size);
    DecodeResult r;
    r.ok = true;
    r.page = std::move(out);
    return r;
}

// Commands 01 to 7F skip bytes and so keep the row above, 80 to BF copy literals, C0 to FF repeat
// one byte, and 00 ends the row. For example, 05 C2 FF 00 keeps five bytes, writes three FF bytes
// and leaves the rest as seeded.
DecodeResult DecodeM9(std::span<const uint8_t> data, size_t bytesPerLine, size_t lines) {
    std::vector<uint8_t> out(bytesPerLine * lines, 0);
    size_t in = 0;
    for (size_t row = 0; row < lines; ++row) {
        uint8_t* line = out.data() + row * bytesPerLine;
        if (row > 0) {
            std::copy_n(line - bytesPerLine, bytesPerLine, line); // seed: the row before
        }
        size_t p = 0;
        for (;;) {
            if (in == data.size()) {
                return Fail("data shorter than announced: ends inside row " + std::to_string(row));
            }
            const uint8_t c = data[in++];
            if (c == 0x00) {
                break;
            }
            size_t count = 0;
            if (c < 0x80) {
                count = c;
            } else {
                // Adding 1 gives counts of 1 to 64, so 80 copies a single byte.
                count = (c & 0x3F) + 1u;
            }
            // Tested before anything is written. A command may end exactly at the row's end, but
            // the row still needs its 00.
            if (p + count > bytesPerLine) {
                return Fail("command runs past the end of row " + std::to_string(row));
            }
            if (c >= 0xC0) {
                if (in == data.size()) {
                    return Fail("data shorter than announced: repeat without its byte");
                }
                std::fill_n(line + p, count, data[in++]);
            } else if (c >= 0x80) {
                if (data.size() - in < count) {
                    return Fail("data shorter than announced: literal cut short");
                }
                std::copy_n(data.data() + in, count, line + p);
                in += count;
            }
            p += count;
        }
    }
    if (in < data.size()) {
        return Fail("data longer than announced: " + std::to_string(data.size() - in) +
                    " bytes after the last row");
    }
    DecodeResult r;
    r.ok = true;
    r.page = std::move(out);
    return r;
}

} // namespace emulator
