#include "lzrw.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace lzrw {
namespace {

uint64_t Load64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The byte order of the machine decides which end of a loaded word holds the
// byte at the lowest address.
size_t EqualLeadingBytes(uint64_t diff) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<size_t>(std::countr_zero(diff)) / 8;
    } else {
        return static_cast<size_t>(std::countl_zero(diff)) / 8;
    }
}

uint32_t ByteOf(uint64_t word, size_t i) {
    if constexpr (std::endian::native == std::endian::little) {
        return static_cast<uint32_t>(word >> (8 * i)) & 0xFFu;
    } else {
        return static_cast<uint32_t>(word >> (56 - 8 * i)) & 0xFFu;
    }
}

// The three leading bytes of a loaded word.
constexpr uint64_t kLeading3 =
    std::endian::native == std::endian::little ? 0xFFFFFFull : 0xFFFFFFull << 40;

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// Length of the common prefix of a and b, at most limit bytes.
size_t CommonPrefix(const uint8_t* a, const uint8_t* b, size_t start, size_t limit) {
    size_t len = start;
    while (len + 8 <= limit) {
        const uint64_t diff = Load64(a + len) ^ Load64(b + len);
        if (diff != 0) {
            return len + EqualLeadingBytes(diff);
        }
        len += 8;
    }
    while (len < limit && a[len] == b[len]) {
        ++len;
    }
    return len;
}

// Whether the kMaxMatch bytes at p all equal the byte `pattern` repeats.
bool IsRunOf(const uint8_t* p, uint64_t pattern) {
    uint64_t diff = Load64(p + kMaxMatch - 8) ^ pattern;
    for (size_t i = 0; i + 8 < kMaxMatch; i += 8) {
        diff |= Load64(p + i) ^ pattern;
    }
    return diff == 0;
}

struct Match {
    size_t length; // 0: the item is a literal
    size_t distance;
};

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

// One call's view of the stream: its source, where it begins in the stream,
// and the compressor's table and history.
class Matcher {
  public:
    Matcher(CompressState& state, std::span<const uint8_t> source)
        : s_(source.data()), n_(source.size()), base_(state.position), slots_(state.slots.data()),
          history_(state.history.data()) {}

    // Bytes that must follow a position for MatchWide: the first word and the
    // words of a whole kMaxMatch-byte extension lie inside the source.
    static constexpr size_t kWideTail = kMaxMatch + 8;

    // The item at p, where at least kWideTail source bytes remain: one probe,
    // the three bytes compared in one word, the extension a word at a time.
    Match MatchWide(size_t p) {
        const uint64_t word = Load64(s_ + p);
        uint32_t& slot = slots_[Hash(static_cast<uint8_t>(ByteOf(word, 0)),
                                     static_cast<uint8_t>(ByteOf(word, 1)),
                                     static_cast<uint8_t>(ByteOf(word, 2)))];
        const uint32_t candidate = slot;
        const uint64_t here = base_ + p;
        slot = static_cast<uint32_t>(here + 1);
        if (candidate == 0 || here - (candidate - 1) > kMaxOffset) {
            return {0, 0};
        }
        const size_t distance = static_cast<size_t>(here - (candidate - 1));
        if (distance > p) {
            return MatchHistory(p, distance);
        }
        const uint8_t* cs = s_ + p - distance;
        const uint64_t diff = Load64(cs) ^ word;
        if ((diff & kLeading3) != 0) {
            return {0, 0};
        }
        if (diff != 0) {
            return {EqualLeadingBytes(diff), distance};
        }
        return {CommonPrefix(cs, s_ + p, 8, kMaxMatch), distance};
    }

    // The item at p anywhere in the source, a byte at a time near its end.
    Match MatchNarrow(size_t p) {
        if (n_ - p < kMinMatch) {
            return {0, 0};
        }
        uint32_t& slot = slots_[Hash(s_[p], s_[p + 1], s_[p + 2])];
        const uint32_t candidate = slot;
        const uint64_t here = base_ + p;
        slot = static_cast<uint32_t>(here + 1);
        if (candidate == 0 || here - (candidate - 1) > kMaxOffset) {
            return {0, 0};
        }
        const size_t distance = static_cast<size_t>(here - (candidate - 1));
        if (distance > p) {
            return MatchHistory(p, distance);
        }
        const uint8_t* cs = s_ + p - distance;
        if (cs[0] != s_[p] || cs[1] != s_[p + 1] || cs[2] != s_[p + 2]) {
            return {0, 0};
        }
        return {CommonPrefix(cs, s_ + p, kMinMatch, std::min(kMaxMatch, n_ - p)), distance};
    }

    // The copy that is certain at p when the kMaxMatch bytes before p and
    // those from p on are one run: its table slot points kMaxMatch back (the
    // copy before began there and nothing inside it was entered), so the
    // match is the whole run at that distance.
    void EnterRunCopy(size_t p, uint32_t slotIndex) {
        slots_[slotIndex] = static_cast<uint32_t>(base_ + p + 1);
    }

  private:
    // A candidate that begins before this call's source: compared a byte at
    // a time against the history the state keeps.
    Match MatchHistory(size_t p, size_t distance) const {
        const size_t limit = std::min(kMaxMatch, n_ - p);
        auto at = [&](size_t i) {
            // Byte i of the candidate: history while it lies before the source.
            return i < distance - p ? history_[kMaxOffset - (distance - p) + i]
                                    : s_[i - (distance - p)];
        };
        size_t length = 0;
        while (length < limit && at(length) == s_[p + length]) {
            ++length;
        }
        return {length < kMinMatch ? 0 : length, distance};
    }

    const uint8_t* s_;
    size_t n_;
    uint64_t base_;
    uint32_t* slots_;
    const uint8_t* history_;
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
    GroupWriter w(out.data());
    Matcher m(state, source);
    size_t p = 0;

    if (base == 0) {
        w.Literal(s[0]);
        if (n > 3) {
            state.slots[Hash(s[0], s[1], s[2])] = 1;
        }
        p = 1;
    }
    // While runSlot is set, the last item was a kMaxMatch copy of one run of
    // equal bytes, entered in that slot; a run going on for kMaxMatch more
    // bytes is then the next copy, found without a probe.
    constexpr uint32_t kNoRun = kHashSlots;
    uint32_t runSlot = kNoRun;
    uint64_t runPattern = 0;
    bool stopped = false;
    while (p < n) {
        Match item;
        if (runSlot != kNoRun && n - p >= kMaxMatch && IsRunOf(s + p, runPattern)) {
            m.EnterRunCopy(p, runSlot);
            item = {kMaxMatch, kMaxMatch};
        } else {
            runSlot = kNoRun;
            item = n - p >= Matcher::kWideTail ? m.MatchWide(p) : m.MatchNarrow(p);
            if (item.length == kMaxMatch && IsRunOf(s + p, s[p] * kEveryByte)) {
                runSlot = Hash(s[p], s[p], s[p]);
                runPattern = s[p] * kEveryByte;
            }
        }
        if (item.length != 0) {
            w.Copy(item.distance, item.length);
            p += item.length;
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

} // namespace lzrw
