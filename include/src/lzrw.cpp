#include "lzrw.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace lzrw {
namespace {

uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Length of the common prefix of a and b, at most limit bytes.
size_t CommonPrefix(const uint8_t* a, const uint8_t* b, size_t start, size_t limit) {
    size_t len = start;
    while (len + 8 <= limit) {
        const uint64_t diff = Load64(a + len) ^ Load64(b + len);
        if (diff != 0) {
            return len + static_cast<size_t>(std::countr_zero(diff)) / 8;
        }
        len += 8;
    }
    while (len < limit && a[len] == b[len]) {
        ++len;
    }
    return len;
}

// Output of one call: complete groups from `out` on.
class GroupWriter {
  public:
    explicit GroupWriter(uint8_t* out) : out_(out) {}

    void Literal(uint8_t b) {
        out_[pos_++] = b;
        ++items_;
    }
    void Copy(size_t distance, size_t length) {
        out_[pos_++] = static_cast<uint8_t>(length << 2 | distance >> 8);
        out_[pos_++] = static_cast<uint8_t>(distance & 0xFF);
        bits_ |= 1u << items_;
        ++items_;
    }
    bool GroupFull() const { return items_ == kGroupItems; }
    bool GroupEmpty() const { return items_ == 0; }
    // Closes the group and begins the next one.
    void NextGroup() {
        out_[control_] = static_cast<uint8_t>(bits_);
        out_[control_ + 1] = static_cast<uint8_t>(bits_ >> 8);
        control_ = pos_;
        pos_ += 2;
        bits_ = 0;
        items_ = 0;
    }
    // Where the group begun last lies: the length of the finished groups.
    size_t Control() const { return control_; }

  private:
    uint8_t* out_;
    size_t control_ = 0;
    size_t pos_ = 2;
    uint32_t bits_ = 0;
    size_t items_ = 0;
};

} // namespace

void ResetCompressor(CompressState& state) {
    state.position = 0;
    state.slots.fill(0);
    state.history.fill(0);
}

CompressResult Compress(CompressState& state, std::span<const uint8_t> source,
                        std::span<uint8_t> out) {
    const size_t n = source.size();
    if (n == 0 || out.size() < kGroupRoom) {
        return {0, 0};
    }
    const uint8_t* s = source.data();
    const uint64_t base = state.position;
    uint32_t* slots = state.slots.data();
    GroupWriter w(out.data());
    size_t p = 0;

    // The byte at stream position a < base, kept from an earlier call.
    auto historyAt = [&](uint64_t a) { return state.history[kMaxOffset - (base - a)]; };

    if (base == 0) {
        w.Literal(s[0]);
        if (n > 3) {
            slots[Hash(s[0], s[1], s[2])] = 1;
        }
        p = 1;
    }
    bool stopped = false;
    while (p < n) {
        size_t length = 0;
        size_t distance = 0;
        if (n - p >= kMinMatch) {
            uint32_t& slot = slots[Hash(s[p], s[p + 1], s[p + 2])];
            const uint32_t candidate = slot;
            const uint64_t here = base + p;
            slot = static_cast<uint32_t>(here + 1);
            if (candidate != 0 && here - (candidate - 1) <= kMaxOffset) {
                const uint64_t c = candidate - 1;
                distance = static_cast<size_t>(here - c);
                const size_t limit = std::min(kMaxMatch, n - p);
                if (c >= base) {
                    const uint8_t* cs = s + (c - base);
                    if (cs[0] == s[p] && cs[1] == s[p + 1] && cs[2] == s[p + 2]) {
                        length = CommonPrefix(cs, s + p, kMinMatch, limit);
                    }
                } else {
                    // The candidate begins before this call's source.
                    auto at = [&](uint64_t a) { return a < base ? historyAt(a) : s[a - base]; };
                    while (length < limit && at(c + length) == s[p + length]) {
                        ++length;
                    }
                    if (length < kMinMatch) {
                        length = 0;
                    }
                }
            }
        }
        if (length != 0) {
            w.Copy(distance, length);
            p += length;
        } else {
            w.Literal(s[p]);
            ++p;
        }
        if (w.GroupFull()) {
            w.NextGroup();
            if (out.size() - w.Control() < kGroupRoom) {
                stopped = true;
                break;
            }
        }
    }
    if (!stopped && !w.GroupEmpty()) {
        while (!w.GroupFull()) {
            w.Literal(0);
        }
        w.NextGroup();
    }

    // Keep the bytes a later call's copies may reach back to.
    if (p < n) {
        auto& h = state.history;
        if (p >= kMaxOffset) {
            std::memcpy(h.data(), s + p - kMaxOffset, kMaxOffset);
        } else {
            std::memmove(h.data(), h.data() + p, kMaxOffset - p);
            std::memcpy(h.data() + kMaxOffset - p, s, p);
        }
    }
    state.position = base + p;
    return {p, w.Control()};
}

namespace {

// Decoding of one call: the output with the window of what came before it.
class Decoder {
  public:
    Decoder(DecodeState& st, std::span<const uint8_t> in, std::span<uint8_t> out)
        : st_(st), in_(in.data()), inSize_(in.size()), out_(out.data()), outSize_(out.size()) {}

    DecodeResult Run();

  private:
    uint8_t ByteBack(size_t distance) const {
        return o_ >= distance ? out_[o_ - distance] : st_.window[kWindowSize - (distance - o_)];
    }
    void CopyBytes(size_t distance, size_t count) {
        if (o_ >= distance) {
            uint8_t* d = out_ + o_;
            const uint8_t* src = d - distance;
            if (distance == 1) {
                std::memset(d, *src, count);
            } else {
                for (size_t i = 0; i < count; ++i) {
                    d[i] = src[i];
                }
            }
            o_ += count;
        } else {
            for (size_t i = 0; i < count; ++i) {
                out_[o_] = ByteBack(distance);
                ++o_;
            }
        }
    }
    bool FastGroup(DecodeStatus& failure);
    void EndItem() {
        st_.control >>= 1;
        --st_.itemsLeft;
    }
    DecodeResult Finish(DecodeStatus status);

    DecodeState& st_;
    const uint8_t* in_;
    size_t inSize_;
    size_t ip_ = 0;
    uint8_t* out_;
    size_t outSize_;
    size_t o_ = 0;
};

// Room for a whole group decoded without bounds checks: 16 copies of 63
// bytes, and the spill of the wide moves below (up to 64 bytes past the
// end of an item). Input: a whole group and the spill of a 16-byte literal
// move.
constexpr size_t kFastOut = kGroupItems * kMaxMatch + 64;
constexpr size_t kFastIn = 2 + 2 * kGroupItems + 16;

void Move16(uint8_t* d, const uint8_t* s) {
    uint8_t t[16];
    std::memcpy(t, s, 16);
    std::memcpy(d, t, 16);
}

bool Decoder::FastGroup(DecodeStatus& failure) {
    const uint8_t* in = in_ + ip_;
    uint8_t* const out = out_;
    size_t o = o_;
    uint32_t control = uint32_t{in[0]} | uint32_t{in[1]} << 8 | 1u << kGroupItems;
    size_t ip = 2;
    size_t items = kGroupItems;
    bool ok = true;
    for (;;) {
        // A run of literals in one move.
        const size_t literals = std::min<size_t>(std::countr_zero(control), items);
        Move16(out + o, in + ip);
        o += literals;
        ip += literals;
        items -= literals;
        control >>= literals;
        if (items == 0) {
            break;
        }
        const uint8_t b0 = in[ip];
        const uint8_t b1 = in[ip + 1];
        const size_t length = b0 >> 2;
        const size_t offset = size_t{b0 & 3u} << 8 | b1;
        const size_t distance = offset == 0 ? kWindowSize : offset;
        if (length == 0) {
            failure = DecodeStatus::Invalid;
            ok = false;
            break;
        }
        ip += 2;
        uint8_t* d = out + o;
        if (o >= distance && distance >= 16) {
            // Whole 16-byte steps never read what they write.
            const uint8_t* src = d - distance;
            Move16(d, src);
            for (size_t i = 16; i < length; i += 16) {
                Move16(d + i, src + i);
            }
        } else if (o >= distance && distance >= 8) {
            const uint8_t* src = d - distance;
            for (size_t i = 0; i < length; i += 8) {
                std::memcpy(d + i, src + i, 8);
            }
        } else if (o >= distance && distance == 1) {
            std::memset(d, d[-1], kMaxMatch);
        } else {
            o_ = o;
            CopyBytes(distance, length);
        }
        o += length;
        control >>= 1;
        --items;
    }
    o_ = o;
    ip_ += ip;
    return ok;
}

DecodeResult Decoder::Run() {
    while (o_ < outSize_) {
        if (st_.copyLeft > 0) {
            const size_t count = std::min<size_t>(st_.copyLeft, outSize_ - o_);
            CopyBytes(st_.copyDistance, count);
            st_.copyLeft = static_cast<uint8_t>(st_.copyLeft - count);
            if (st_.copyLeft == 0) {
                EndItem();
            }
            continue;
        }
        if (st_.itemsLeft == 0) {
            if (inSize_ - ip_ >= kFastIn && outSize_ - o_ >= kFastOut) {
                DecodeStatus failure{};
                if (!FastGroup(failure)) {
                    return Finish(failure);
                }
                continue;
            }
            if (ip_ == inSize_) {
                return Finish(DecodeStatus::InputEnd);
            }
            if (inSize_ - ip_ < 2) {
                return Finish(DecodeStatus::Truncated);
            }
            st_.control = static_cast<uint16_t>(in_[ip_] | in_[ip_ + 1] << 8);
            st_.itemsLeft = kGroupItems;
            ip_ += 2;
        }
        if (ip_ == inSize_) {
            return Finish(DecodeStatus::InputEnd);
        }
        if ((st_.control & 1) == 0) {
            out_[o_++] = in_[ip_++];
            EndItem();
            continue;
        }
        if (inSize_ - ip_ < 2) {
            return Finish(DecodeStatus::Truncated);
        }
        const uint8_t b0 = in_[ip_];
        const uint8_t b1 = in_[ip_ + 1];
        if ((b0 >> 2) == 0) {
            return Finish(DecodeStatus::Invalid);
        }
        ip_ += 2;
        const size_t offset = size_t{b0 & 3u} << 8 | b1;
        st_.copyDistance = static_cast<uint16_t>(offset == 0 ? kWindowSize : offset);
        st_.copyLeft = static_cast<uint8_t>(b0 >> 2);
    }
    return Finish(DecodeStatus::Full);
}

DecodeResult Decoder::Finish(DecodeStatus status) {
    // Bytes past the decoded ones are zero, fast-path spill included.
    std::memset(out_ + o_, 0, outSize_ - o_);
    auto& win = st_.window;
    if (o_ >= kWindowSize) {
        std::memcpy(win.data(), out_ + o_ - kWindowSize, kWindowSize);
    } else if (o_ > 0) {
        std::memmove(win.data(), win.data() + o_, kWindowSize - o_);
        std::memcpy(win.data() + kWindowSize - o_, out_, o_);
    }
    return {status, ip_, o_};
}

} // namespace

DecodeResult Decompress(DecodeState& state, std::span<const uint8_t> in, std::span<uint8_t> out) {
    return Decoder(state, in, out).Run();
}

} // namespace lzrw
