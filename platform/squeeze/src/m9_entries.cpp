// M9_Compress and M9_Decompress over the shared M9 codec.
#include "nqsquz.h"

#include "m9.h"

#include <cstddef>
#include <span>

namespace {

// A null seed becomes an empty span, which stands for the zero row.
std::span<const uint8_t> SeedOf(const BYTE* seedRow, WORD bytesPerRow) {
    return seedRow == nullptr ? std::span<const uint8_t>{}
                              : std::span<const uint8_t>{seedRow, bytesPerRow};
}

} // namespace

extern "C" ULONG WINAPI M9_Compress(BYTE* dst, const BYTE* dstLimit, const BYTE* firstRow,
                                    const BYTE* seedRow, WORD bytesPerRow, WORD* rowCount,
                                    WORD /*reserved*/) {
    if (rowCount == nullptr) {
        return 0;
    }
    // *rowCount stays as it was, so the caller sees every row as left.
    if (dst == nullptr || dstLimit == nullptr || firstRow == nullptr || bytesPerRow == 0) {
        return 0;
    }
    // A limit at or before dst gives no room instead of a negative difference turned into a huge
    // size.
    const size_t room = dstLimit > dst ? static_cast<size_t>(dstLimit - dst) : 0;
    const size_t rows = *rowCount;
    // rows is size_t, so the product is not computed in int: 65535 * 65535 = 4294836225 would
    // overflow int but fits 32 unsigned bits.
    const m9::EncodeResult r = m9::Encode({firstRow, rows * bytesPerRow}, bytesPerRow,
                                          SeedOf(seedRow, bytesPerRow), {dst, room});
    *rowCount = static_cast<WORD>(rows - r.rows);
    return static_cast<ULONG>(r.written);
}

extern "C" ULONG WINAPI M9_Decompress(BYTE* dst, const BYTE* src, ULONG cbSrc, const BYTE* seedRow,
                                      WORD bytesPerRow, WORD* rowCount, WORD /*reserved*/) {
    if (rowCount == nullptr) {
        return 0;
    }
    // A null src is accepted only as empty input, with cbSrc 0.
    if (dst == nullptr || (src == nullptr && cbSrc != 0) || bytesPerRow == 0) {
        return 0;
    }
    const size_t rows = *rowCount;
    // dst must have room for all requested rows; with 10 requested and 7 decoded, *rowCount
    // becomes 3.
    const m9::DecodeResult r = m9::Decode({src, static_cast<size_t>(cbSrc)}, bytesPerRow,
                                          SeedOf(seedRow, bytesPerRow), {dst, rows * bytesPerRow});
    *rowCount = static_cast<WORD>(rows - r.rows);
    return static_cast<ULONG>(r.consumed);
}
