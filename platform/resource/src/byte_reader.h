// Bounded little-endian reading and writing of resource bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tsres::detail {

// Reads forward through a span; every read checks the remaining length, and
// once a read fails the reader stays failed.
class ByteReader {
  public:
    explicit ByteReader(std::span<const std::byte> data) : data_(data) {}

    // Failure is sticky, so a caller may chain several reads and test once at the end.
    bool Ok() const { return ok_; }
    size_t Pos() const { return pos_; }
    // Gives 0 after a failed read even if bytes are left, so a length check against it also fails
    // on a failed reader.
    size_t Remaining() const { return ok_ ? data_.size() - pos_ : 0; }

    bool U8(uint8_t& v) {
        if (!Need(1))
            return false;
        v = static_cast<uint8_t>(data_[pos_++]);
        return true;
    }
    bool U16(uint16_t& v) {
        if (!Need(2))
            return false;
        // The low byte comes first: bytes 34 12 give 0x1234.
        v = static_cast<uint16_t>(Byte(0) | (Byte(1) << 8));
        pos_ += 2;
        return true;
    }
    bool I16(int16_t& v) {
        // Reads into a local first, so v is left untouched when the read fails.
        uint16_t u = 0;
        if (!U16(u))
            return false;
        v = static_cast<int16_t>(u);
        return true;
    }
    bool U32(uint32_t& v) {
        if (!Need(4))
            return false;
        // Each byte is widened to 32 bits before its shift, so a top byte of 0x80 or more does not
        // overflow a signed int.
        v = static_cast<uint32_t>(Byte(0)) | (static_cast<uint32_t>(Byte(1)) << 8) |
            (static_cast<uint32_t>(Byte(2)) << 16) | (static_cast<uint32_t>(Byte(3)) << 24);
        pos_ += 4;
        return true;
    }
    bool I32(int32_t& v) {
        uint32_t u = 0;
        if (!U32(u))
            return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    // Hands out a view into the reader's data, not a copy, so out is valid only while the
    // underlying bytes live. A failed call leaves out as it was.
    bool Bytes(size_t n, std::span<const std::byte>& out) {
        if (!Need(n))
            return false;
        out = data_.subspan(pos_, n);
        pos_ += n;
        return true;
    }
    bool Skip(size_t n) {
        if (!Need(n))
            return false;
        pos_ += n;
        return true;
    }
    // A u16 count followed by that many UTF-16 units.
    bool Str(std::u16string& out) {
        uint16_t n = 0;
        // The units are checked against the remaining length before the string is resized: a count
        // of 3 needs 6 more bytes. A count that is too large therefore allocates nothing.
        if (!U16(n) || !Need(size_t{n} * 2))
            return false;
        out.resize(n);
        // These reads cannot fail, because Need has already covered all n units, so their results
        // are ignored.
        for (uint16_t i = 0; i < n; ++i) {
            uint16_t unit = 0;
            U16(unit);
            out[i] = static_cast<char16_t>(unit);
        }
        return true;
    }

  private:
    bool Need(size_t n) {
        // pos_ never passes the end, so the subtraction cannot wrap. Comparing what is left with
        // n, instead of adding n to pos_, also holds for very large n.
        if (!ok_ || data_.size() - pos_ < n)
            ok_ = false;
        return ok_;
    }
    // Has no check of its own: the caller must have passed Need for more than i bytes first.
    unsigned Byte(size_t i) const { return static_cast<unsigned>(data_[pos_ + i]); }

    std::span<const std::byte> data_;
    size_t pos_ = 0;
    bool ok_ = true;
};

// Appends little-endian values to a byte vector.
class ByteWriter {
  public:
    std::vector<std::byte>& Out() { return out_; }
    size_t Size() const { return out_.size(); }

    void U8(uint8_t v) { out_.push_back(static_cast<std::byte>(v)); }
    void U16(uint16_t v) {
        U8(static_cast<uint8_t>(v));
        U8(static_cast<uint8_t>(v >> 8));
    }
    void U32(uint32_t v) {
        U16(static_cast<uint16_t>(v));
        U16(static_cast<uint16_t>(v >> 16));
    }
    // b must not view this writer's own vector, since inserting a vector's own range into itself
    // is undefined.
    void Bytes(std::span<const std::byte> b) { out_.insert(out_.end(), b.begin(), b.end()); }
    // Counted string; longer texts are cut at 65535 units.
    void Str(std::u16string_view s) {
        // The count field has 16 bits, so n must fit in it before the units are written.
        const size_t n = s.size() > 0xFFFF ? 0xFFFF : s.size();
        U16(static_cast<uint16_t>(n));
        for (size_t i = 0; i < n; ++i)
            U16(static_cast<uint16_t>(s[i]));
    }
    // Pads with zero bytes up to a multiple of a, which must not be 0. With 6 bytes written and a
    // = 4, two zeros follow.
    void Align(size_t a) {
        while (out_.size() % a != 0)
            U8(0);
    }
    // Overwrites four bytes already written, for values known only later; at + 4 must not exceed
    // Size().
    void PutU32At(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out_[at + i] = static_cast<std::byte>((v >> (8 * i)) & 0xFF);
    }

  private:
    std::vector<std::byte> out_;
};

} // namespace tsres::detail
