/*
 * Packs byte rows as their differences from a seed row and unpacks them again. A row becomes a
 * list of skips over agreeing bytes, literals and repeats of one byte, closed by an end code.
 * Encode runs EncodeRow with the source row before as the seed; Decode copies the row it has just
 * rebuilt into the next slot and lets DecodeRow overwrite what differs. Both sides must therefore
 * start from the same seed.
 */
#include "m9.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

namespace m9 {
namespace {

constexpr uint8_t kEnd = 0x00;
constexpr size_t kMaxSkip = 0x7F;
constexpr uint8_t kLiteral = 0x80;
constexpr uint8_t kRepeat = 0xC0;
// Literal and repeat codes hold the count less one in their low six bits: 0x80 announces one
// literal byte, 0xFF a run of 64. A skip code is simply its own length, 0x01 to 0x7F.
constexpr size_t kMaxRun = 64; // longest literal or repeat

// Bytes from the start on where a and b agree, at most n.
size_t EqualRun(const uint8_t* a, const uint8_t* b, size_t n) {
    size_t i = 0;
    while (i + 8 <= n) {
        uint64_t x;
        uint64_t y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            // With little-endian loads the lowest set bit of the XOR lies in the first differing
            // byte: a difference in byte 3 gives 24 to 31 trailing zeros, and dividing by 8 gives
            // 3.
            return i + static_cast<size_t>(std::countr_zero(x ^ y)) / 8;
        }
        i += 8;
    }
    while (i < n && a[i] == b[i]) {
        ++i;
    }
    return i;
}

// Output that refuses to grow past its end.
class Writer {
  public:
    explicit Writer(std::span<uint8_t> out) : out_(out) {}
    bool Put(uint8_t b) {
        if (pos_ == out_.size()) {
            return false;
        }
        out_[pos_++] = b;
        return true;
    }
    bool Put(const uint8_t* p, size_t n) {
        if (out_.size() - pos_ < n) {
            return false;
        }
        std::memcpy(out_.data() + pos_, p, n);
        pos_ += n;
        return true;
    }
    size_t Pos() const { return pos_; }

  private:
    std::span<uint8_t> out_;
    size_t pos_ = 0;
};

// n may be at most kMaxRun, or n - 1 would spill into the code bits; zero bytes write no code at
// all.
bool PutLiteral(Writer& w, const uint8_t* bytes, size_t n) {
    return n == 0 || (w.Put(static_cast<uint8_t>(kLiteral | (n - 1))) && w.Put(bytes, n));
}

// One row against its seed; false when it does not fit.
bool EncodeRow(const uint8_t* row, const uint8_t* seed, size_t n, Writer& w) {
    // With a seed of zeros, the row 00 00 05 05 05 05 00 00 becomes 02 C3 05 00: skip two, repeat
    // 05 four times, end.
    size_t p = 0;
    for (;;) {
        size_t same = EqualRun(row + p, seed + p, n - p);
        if (p + same == n) {
            return w.Put(kEnd);
        }
        while (same > 0) {
            const size_t k = std::min(same, kMaxSkip);
            if (!w.Put(static_cast<uint8_t>(k))) {
                return false;
            }
            same -= k;
            p += k;
        }
        // row[p] differs from the seed: literals and repeats until the row
        // agrees with the seed again for two bytes.
        size_t literal = p;
        while (p < n) {
            // One agreeing byte stays in the literal, because a skip and a fresh literal code
            // would cost more than the byte itself.
            if (p + 1 < n && row[p] == seed[p] && row[p + 1] == seed[p + 1]) {
                break;
            }
            const size_t limit = std::min(kMaxRun, n - p);
            size_t run = 1;
            while (run < limit && row[p + run] == row[p]) {
                ++run;
            }
            // A repeat takes two bytes, so a run of two gains nothing over staying in the literal.
            if (run >= 3) {
                if (!PutLiteral(w, row + literal, p - literal) ||
                    !w.Put(static_cast<uint8_t>(kRepeat | (run - 1))) || !w.Put(row[p])) {
                    return false;
                }
                p += run;
                literal = p;
                continue;
            }
            ++p;
            // Flushing at 64 keeps the pending literal within what one code can count, also for
            // the calls before a repeat and after the loop.
            if (p - literal == kMaxRun) {
                if (!PutLiteral(w, row + literal, kMaxRun)) {
                    return false;
                }
                literal = p;
            }
        }
        if (!PutLiteral(w, row + literal, p - literal)) {
            return false;
        }
    }
}

} // namespace

EncodeResult Encode(std::span<const uint8_t> rows, size_t bytesPerRow,
                    std::span<const uint8_t> seed, std::span<uint8_t> out) {
    if (bytesPerRow == 0) {
        return {0, 0};
    }
    const size_t count = rows.size() / bytesPerRow;
    std::vector<uint8_t> zero;
    const uint8_t* prev = seed.data();
    if (seed.size() < bytesPerRow) {
        zero.assign(bytesPerRow, 0);
        std::copy(seed.begin(), seed.end(), zero.begin());
        prev = zero.data();
    }
    // Rows go straight to the output while it has room for any row; near
    // its end through a scratch row, so that a row that does not fit leaves
    // the output untouched.
    const size_t bound = RowBound(bytesPerRow);
    std::vector<uint8_t> scratch;
    size_t written = 0;
    for (size_t r = 0; r < count; ++r) {
        const uint8_t* row = rows.data() + r * bytesPerRow;
        const std::span<uint8_t> rest = out.subspan(written);
        if (rest.size() >= bound) {
            Writer w(rest);
            EncodeRow(row, prev, bytesPerRow, w);
            written += w.Pos();
        } else {
            scratch.resize(bound);
            Writer w(scratch);
            EncodeRow(row, prev, bytesPerRow, w);
            // The row's real size decides here, so it may still fit in less room than the bound.
            if (w.Pos() > rest.size()) {
                return {written, r};
            }
            std::copy_n(scratch.begin(), w.Pos(), rest.begin());
            written += w.Pos();
        }
        prev = row;
    }
    return {written, count};
}

// row must already hold the seed, because skips only move p. The end code is required even after a
// full row, as another code then fails the n - p checks. On false, pos and row may already have
// changed.
bool DecodeRow(std::span<const uint8_t> in, size_t& pos, std::span<uint8_t> row) {
    const size_t n = row.size();
    size_t p = 0;
    for (;;) {
        if (pos >= in.size()) {
            return false;
        }
        const uint8_t c = in[pos++];
        if (c == kEnd) {
            return true;
        }
        if (c < kLiteral) {
            if (c > n - p) {
                return false;
            }
            p += c;
            continue;
        }
        const size_t k = (c & 0x3Fu) + 1;
        if (k > n - p) {
            return false;
        }
        if (c < kRepeat) {
            if (k > in.size() - pos) {
                return false;
            }
            std::memcpy(row.data() + p, in.data() + pos, k);
            pos += k;
        } else {
            if (pos == in.size()) {
                return false;
            }
            std::memset(row.data() + p, in[pos++], k);
        }
        p += k;
    }
}

DecodeResult Decode(std::span<const uint8_t> in, size_t bytesPerRow, std::span<const uint8_t> seed,
                    std::span<uint8_t> out) {
    const size_t count = bytesPerRow == 0 ? 0 : out.size() / bytesPerRow;
    // Clearing comes before seed and in are read, so neither may overlap out. Bytes after the last
    // whole row stay zero.
    std::fill(out.begin(), out.end(), uint8_t{0});
    if (count > 0) {
        std::copy_n(seed.begin(), std::min(seed.size(), bytesPerRow), out.begin());
    }
    size_t pos = 0;
    for (size_t r = 0; r < count; ++r) {
        const std::span<uint8_t> row = out.subspan(r * bytesPerRow, bytesPerRow);
        if (r > 0) {
            std::memcpy(row.data(), row.data() - bytesPerRow, bytesPerRow);
        }
        const size_t start = pos;
        DecodeStatus failure = DecodeStatus::Invalid;
        if (pos == in.size()) {
            failure = DecodeStatus::InputEnd;
        } else if (DecodeRow(in, pos, row)) {
            continue;
        }
        // This also wipes the seed or previous row copied in above, and start takes the place of
        // the pos that DecodeRow has moved.
        std::fill(out.begin() + static_cast<ptrdiff_t>(r * bytesPerRow), out.end(), uint8_t{0});
        return {failure, start, r};
    }
    return {DecodeStatus::Full, pos, count};
}

} // namespace m9
