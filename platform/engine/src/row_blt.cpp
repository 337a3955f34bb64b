/*
 * Draws a ROP3 onto a 1-bit target 64 pixels at a time. Pattern and source are first reduced to
 * white or not white, so that one bit stands for a pixel in every operand. Each row is then walked
 * in words, with the leftmost pixel in the top bit: the destination, source and pattern words are
 * lined up on the same pixels, combined, and stored under a mask that keeps what lies outside the
 * clip. Unsuitable bitmaps are turned down with false before the first write, so the target is
 * then unchanged.
 */
#include "row_blt.h"

#include "engine_objects.h"
#include "pixel_access.h"
#include "ts_engine_draw.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tsengine::detail {

namespace {

// The remainder of a negative number is negative in C++, so n is added: Wrap(-3, 8) is 5. n must
// be positive.
LONG Wrap(LONG v, LONG n) {
    LONG m = v % n;
    return m < 0 ? m + n : m;
}

size_t RowBytes(const SURFOBJ* so) {
    return static_cast<size_t>(so->lDelta < 0 ? -static_cast<LONGLONG>(so->lDelta) : so->lDelta);
}

// The 8 bytes from p as a word, the first byte most significant, reading no
// more than `avail` bytes (the rest zero).
uint64_t LoadWord(const BYTE* p, size_t avail) {
    uint64_t v = 0;
    // memcpy allows any alignment of p. On a little-endian machine the swap moves the first byte
    // to the top, so shifting left means moving to later pixels.
    if (avail >= 8) {
        std::memcpy(&v, p, 8);
        return __builtin_bswap64(v);
    }
    for (size_t i = 0; i < avail; ++i) {
        v |= uint64_t{p[i]} << (56 - 8 * i);
    }
    return v;
}

// The reverse of LoadWord: near the end of a row only the avail leading bytes are written, and the
// rest of the word is dropped.
void StoreWord(BYTE* p, size_t avail, uint64_t v) {
    if (avail >= 8) {
        v = __builtin_bswap64(v);
        std::memcpy(p, &v, 8);
        return;
    }
    for (size_t i = 0; i < avail; ++i) {
        p[i] = static_cast<BYTE>(v >> (56 - 8 * i));
    }
}

// 64 pixels of a 1-bit row from pixel `bit` on (which may lie before the
// row: those pixels, and those past its end, read as 0).
uint64_t LoadBits(const BYTE* row, size_t bytes, LONGLONG bit) {
    // From bit -5 on, the word read at 0 is shifted right by 5, so five zero pixels come first. At
    // -64 or less none are left, and a shift by 64 would be undefined.
    if (bit < 0) {
        return bit <= -64 ? 0 : LoadBits(row, bytes, 0) >> -bit;
    }
    const size_t at = static_cast<size_t>(bit) >> 3;
    const unsigned shift = static_cast<unsigned>(bit & 7);
    if (at >= bytes) {
        return 0;
    }
    uint64_t v = LoadWord(row + at, bytes - at) << shift;
    // Shifting left by 3 empties the 3 lowest bits, and the top 3 bits of the ninth byte fill
    // them. With shift 0 the word is already full.
    if (shift != 0 && at + 8 < bytes) {
        v |= row[at + 8] >> (8 - shift);
    }
    return v;
}

// The brush as rows of bits, each long enough to read 64 pixels from any
// phase of the pattern.
struct PatternBits {
    LONG cx = 0, cy = 0;
    size_t rowBytes = 0;
    std::vector<BYTE> bits;

    // Each pixel's colour is judged once and the row then repeated from those answers. The pattern
    // must not be empty, since its width and height serve as divisors.
    void Build(SURFOBJ* pattern, XLATEOBJ* xlate) {
        cx = pattern->sizlBitmap.cx;
        cy = pattern->sizlBitmap.cy;
        // A phase is at most cx - 1, so 64 pixels from there still lie within cx + 64. A pattern 8
        // wide takes 72 bits, or 9 bytes, a row.
        const size_t length = static_cast<size_t>(cx) + 64;
        rowBytes = (length + 7) / 8;
        bits.assign(rowBytes * static_cast<size_t>(cy), 0);
        for (LONG y = 0; y < cy; ++y) {
            std::vector<bool> white(static_cast<size_t>(cx));
            for (LONG x = 0; x < cx; ++x) {
                ULONG raw = 0;
                ReadPixel(pattern, x, y, &raw);
                white[static_cast<size_t>(x)] =
                    IsWhite(DeviceColorOf(pattern->iBitmapFormat, raw, xlate));
            }
            BYTE* row = bits.data() + static_cast<size_t>(y) * rowBytes;
            for (size_t i = 0; i < length; ++i) {
                if (white[i % static_cast<size_t>(cx)]) {
                    row[i >> 3] = static_cast<BYTE>(row[i >> 3] | 0x80 >> (i & 7));
                }
            }
        }
    }
    // The pattern row of target row y.
    const BYTE* Row(LONG y, POINTL origin) const {
        return bits.data() + static_cast<size_t>(Wrap(y - origin.y, cy)) * rowBytes;
    }
};

// The ROP3 over words: bit (4 p + 2 s + d) of rop3 is the result for pattern
// p, source s and destination d. The common ones directly.
uint64_t Combine(BYTE rop3, uint64_t p, uint64_t s, uint64_t d) {
    switch (rop3) {
    case 0xF0:
        return p;
    case 0xCC:
        return s;
    case 0xA0:
        return p & d;
    case 0xFA:
        return p | d;
    case 0x5A:
        return p ^ d;
    case 0x88:
        return s & d;
    case 0xEE:
        return s | d;
    case 0x66:
        return s ^ d;
    default:
        break;
    }
    uint64_t r = 0;
    // Each set bit of rop3 adds the pixels where p, s and d have just that combination. 0xC0 has
    // bits 6 and 7, both with p and s set and d either way, which comes to p & s.
    for (unsigned i = 0; i < 8; ++i) {
        if ((rop3 >> i & 1) != 0) {
            r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        }
    }
    return r;
}

} // namespace

bool BlitRows(const RowBlt& blt, const std::vector<RECTL>& clips) {
    SURFOBJ* trg = blt.target;
    const size_t trgBytes = RowBytes(trg);
    // A row must hold the full width, because the word loop works out its byte limits from the
    // stride.
    if (trgBytes * 8 < static_cast<size_t>(trg->sizlBitmap.cx)) {
        return false;
    }
    // What a source index means: white or not.
    uint64_t sourceOnes = 0, sourceZeros = 0;
    if (blt.source != nullptr) {
        const SURFOBJ* src = blt.source;
        if (src->iBitmapFormat != BMF_1BPP ||
            RowBytes(src) * 8 < static_cast<size_t>(src->sizlBitmap.cx)) {
            return false;
        }
        // The source area behind each clip must lie wholly in the source; this is settled for all
        // clips before any drawing.
        for (const RECTL& r : clips) {
            if (r.left >= r.right || r.top >= r.bottom) {
                continue;
            }
            const LONGLONG sx = LONGLONG{blt.sourceAt.x} + r.left - blt.rcl.left;
            const LONGLONG sy = LONGLONG{blt.sourceAt.y} + r.top - blt.rcl.top;
            if (sx < 0 || sy < 0 || sx + (r.right - r.left) > src->sizlBitmap.cx ||
                sy + (r.bottom - r.top) > src->sizlBitmap.cy) {
                return false;
            }
        }
        // Each index becomes a word of ones or zeros. If index 0 is white and index 1 black, the
        // source word is later ~raw, an inverted copy.
        sourceZeros = IsWhite(DeviceColorOf(BMF_1BPP, 0, blt.sourceXlate)) ? ~uint64_t{0} : 0;
        sourceOnes = IsWhite(DeviceColorOf(BMF_1BPP, 1, blt.sourceXlate)) ? ~uint64_t{0} : 0;
    }
    PatternBits pattern;
    const bool tiled = blt.patternUsed && !blt.solid;
    if (tiled) {
        pattern.Build(blt.pattern, blt.patternXlate);
    }
    const uint64_t solid = blt.white ? ~uint64_t{0} : 0;

    for (const RECTL& clip : clips) {
        const RECTL r{std::max(clip.left, blt.rcl.left), std::max(clip.top, blt.rcl.top),
                      std::min(clip.right, blt.rcl.right), std::min(clip.bottom, blt.rcl.bottom)};
        if (r.left >= r.right || r.top >= r.bottom) {
            continue;
        }
        for (LONG y = r.top; y < r.bottom; ++y) {
            BYTE* row = SurfaceRow(trg, y);
            if (row == nullptr) {
                continue;
            }
            const BYTE* srcRow = nullptr;
            if (blt.source != nullptr) {
                srcRow = SurfaceRow(blt.source, blt.sourceAt.y + y - blt.rcl.top);
                if (srcRow == nullptr) {
                    continue;
                }
            }
            // Whole words of the target row, the first and last masked; the
            // pattern's phase steps on by 64 pixels a word.
            const LONG first = r.left & ~LONG{63};
            const BYTE* patternRow = tiled ? pattern.Row(y, blt.origin) : nullptr;
            // How far the pattern's phase moves in a word: 0 for a width of 8, 16 for a width of
            // 24.
            const LONG step = tiled ? 64 % pattern.cx : 0;
            LONG phase = tiled ? Wrap(first - blt.origin.x, pattern.cx) : 0;
            // A pattern whose width divides 64 gives every word of the row alike.
            const uint64_t rowPattern =
                tiled ? LoadBits(patternRow, pattern.rowBytes, phase) : solid;
            for (LONG x0 = first; x0 < r.right; x0 += 64) {
                uint64_t mask = ~uint64_t{0};
                // Clears the pixels before the left edge, 6 of them for 70 in the word at 64. Both
                // mask shifts lie between 1 and 63, as the word overlaps the rectangle.
                if (x0 < r.left) {
                    mask >>= r.left - x0;
                }
                // With a right edge of 100 the word at 64 keeps its first 36 pixels.
                if (x0 + 64 > r.right) {
                    mask &= ~(~uint64_t{0} >> (r.right - x0));
                }
                const size_t at = static_cast<size_t>(x0) / 8;
                // The subtraction is unsigned, so the rectangles must stay within the width of the
                // target.
                const size_t avail = trgBytes - at;
                const uint64_t d = LoadWord(row + at, avail);
                uint64_t s = 0;
                if (srcRow != nullptr) {
                    // Lined up with x0, not with the left edge, so the position can fall before
                    // the source row. Those pixels read as 0 and the mask discards them.
                    const uint64_t raw = LoadBits(srcRow, RowBytes(blt.source),
                                                  LONGLONG{blt.sourceAt.x} + x0 - blt.rcl.left);
                    s = (raw & sourceOnes) | (~raw & sourceZeros);
                }
                uint64_t p = rowPattern;
                if (step != 0) {
                    p = LoadBits(patternRow, pattern.rowBytes, phase);
                    phase += step;
                    // Phase and step are both below cx, so one subtraction is enough to wrap.
                    phase -= phase >= pattern.cx ? pattern.cx : 0;
                }
                // Pixels outside the mask get their old value back, since whole bytes are stored.
                const uint64_t out = (Combine(blt.rop3, p, s, d) & mask) | (d & ~mask);
                StoreWord(row + at, avail, out);
            }
        }
    }
    return true;
}

} // namespace tsengine::detail
