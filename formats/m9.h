// M9, the delta-row compression of method 3 (docs/m9-format.md has the whole
// byte format).
//
// Every row is coded against a seed row: the row before it, or an all-zero
// row for the first row of a page. A row is a sequence of commands from its
// first byte on:
//   0x00         end of row: the rest of the row equals the seed
//   0x01..0x7F   skip: the next c bytes equal the seed
//   0x80..0xBF   literal: (c & 0x3F) + 1 bytes follow, the row's next bytes
//   0xC0..0xFF   repeat: one byte b follows; the next (c & 0x3F) + 1 bytes are b
// Every row ends with 0x00, even one whose commands reach its end. A command
// that runs past the end of the row, or a stream that ends inside a row, is
// invalid. Since a row needs only its seed, encoding may stop after any row
// and resume with that row as the seed; the pieces join into one stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace m9 {

// The most bytes one row of `bytesPerRow` bytes can take.
constexpr size_t RowBound(size_t bytesPerRow) {
    return bytesPerRow + bytesPerRow / 64 + 2;
}

struct EncodeResult {
    size_t written; // bytes of output
    size_t rows;    // rows encoded
};

// Encodes the rows of `rows` (rows.size() / bytesPerRow whole rows), the
// first against `seed` (an empty seed is the zero row) and each later one
// against the row before it. A row is written only when it fits whole in
// `out`; encoding stops before the first row that does not.
EncodeResult Encode(std::span<const uint8_t> rows, size_t bytesPerRow,
                    std::span<const uint8_t> seed, std::span<uint8_t> out);

enum class DecodeStatus {
    Full,     // every row of the output decoded
    InputEnd, // the input ended between rows; the rows after it are zero
    Invalid,  // the input ends inside a row, or a command runs past its end
};

struct DecodeResult {
    DecodeStatus status;
    size_t consumed; // input bytes of the rows decoded
    size_t rows;     // rows decoded
};

// Decodes the next row from in[pos...] into `row`, which holds the row's seed
// on entry. On success advances pos past the row's 0x00. False on invalid
// input; pos and the row are then unspecified beyond in and row.
bool DecodeRow(std::span<const uint8_t> in, size_t& pos, std::span<uint8_t> row);

// Decodes out.size() / bytesPerRow rows, the first against `seed` (empty:
// the zero row). Reads nothing past `in`; what is not decoded is zero.
DecodeResult Decode(std::span<const uint8_t> in, size_t bytesPerRow, std::span<const uint8_t> seed,
                    std::span<uint8_t> out);

} // namespace m9
