#include "lzrw.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

// Vector compares and hashes where the 64-bit x86 baseline (SSE2) has them.
#if defined(__SSE2__) && (defined(__x86_64__) || defined(_M_X64))
#define LZRW_SSE2 1
#include <emmintrin.h>
#endif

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

// The lowest bit of the first byte of a loaded word.
constexpr uint64_t kFirstByteBit = std::endian::native == std::endian::little ? 1 : 1ull << 56;

constexpr uint64_t kEveryByte = 0x0101010101010101ull;

// Hash of the three leading bytes of a loaded word, without taking it apart
// byte by byte where the byte order allows.
uint32_t HashOfWord(uint64_t word) {
    if constexpr (std::endian::native == std::endian::little) {
        const auto x = static_cast<uint32_t>(word);
        const uint32_t v = ((x << 8) & 0xFF00u) ^ ((x >> 4) & 0xFF0u) ^ ((x >> 16) & 0xFFu);
        return ((v * 40543u) >> 4) & 0xFFFu;
    } else {
        return Hash(static_cast<uint8_t>(ByteOf(word, 0)), static_cast<uint8_t>(ByteOf(word, 1)),
                    static_cast<uint8_t>(ByteOf(word, 2)));
    }
}

// The slots of the 8 positions from `at` on (10 bytes are read), 16 bits
// each, lowest position in the low bits: positions 0 to 3 in lo, 4 to 7 in hi.
struct EightSlots {
    uint64_t lo, hi;
    uint32_t At(size_t i) const {
        return static_cast<uint32_t>((i < 4 ? lo : hi) >> (16 * (i & 3))) & 0xFFFu;
    }
};
EightSlots HashEight(const uint8_t* at) {
#if defined(LZRW_SSE2)
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i zero = _mm_setzero_si128();
    // 16-bit lanes: b0 << 8, b1 << 4 and b2 of each position.
    const __m128i b0 = _mm_unpacklo_epi8(zero, x);
    const __m128i b1 = _mm_slli_epi16(_mm_unpacklo_epi8(_mm_srli_si128(x, 1), zero), 4);
    const __m128i b2 = _mm_unpacklo_epi8(_mm_srli_si128(x, 2), zero);
    const __m128i v = _mm_xor_si128(_mm_xor_si128(b0, b1), b2);
    // Bits 4 to 15 of the product are the slot; the low 16 bits suffice.
    const __m128i h = _mm_srli_epi16(_mm_mullo_epi16(v, _mm_set1_epi16(-24993)), 4);
    return {static_cast<uint64_t>(_mm_cvtsi128_si64(h)),
            static_cast<uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(h, h)))};
#else
    EightSlots e{0, 0};
    for (size_t i = 0; i < 8; ++i) {
        (i < 4 ? e.lo : e.hi) |= uint64_t{Hash(at[i], at[i + 1], at[i + 2])} << (16 * (i & 3));
    }
    return e;
#endif
}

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

// Length of the common prefix of a and b, at most kMaxMatch bytes, when their
// first 8 bytes are known equal and 64 bytes of each may be read; without a
// branch on the data where vector compares are at hand.
size_t ExtendWide(const uint8_t* a, const uint8_t* b) {
#if defined(LZRW_SSE2)
    uint64_t equal = 0;
    for (size_t i = 0; i < 64; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        equal |= uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)))} << i;
    }
    return std::min<size_t>(static_cast<size_t>(std::countr_one(equal)), kMaxMatch);
#else
    for (size_t len = 8; len + 8 < kMaxMatch; len += 8) {
        const uint64_t diff = Load64(a + len) ^ Load64(b + len);
        if (diff != 0) {
            return len + EqualLeadingBytes(diff);
        }
    }
    constexpr size_t kLast = kMaxMatch - 8;
    const uint64_t diff = Load64(a + kLast) ^ Load64(b + kLast);
    return diff != 0 ? kLast + EqualLeadingBytes(diff) : kMaxMatch;
#endif
}

// Whether the kMaxMatch bytes at p all equal the byte `pattern` repeats.
bool IsRunOf(const uint8_t* p, uint64_t pattern) {
#if defined(LZRW_SSE2)
    const __m128i v = _mm_set1_epi64x(static_cast<long long>(pattern));
    auto equal = [&](size_t i) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), v);
    };
    // The last 16 bytes overlap the ones before: kMaxMatch bytes, no more.
    const __m128i all = _mm_and_si128(_mm_and_si128(equal(0), equal(16)),
                                      _mm_and_si128(equal(32), equal(kMaxMatch - 16)));
    return _mm_movemask_epi8(all) == 0xFFFF;
#else
    uint64_t diff = Load64(p + kMaxMatch - 8) ^ pattern;
    for (size_t i = 0; i + 8 < kMaxMatch; i += 8) {
        diff |= Load64(p + i) ^ pattern;
    }
    return diff == 0;
#endif
}

// The value, hidden from the optimiser, so that what is computed from it stays
// a computation and is not turned back into a branch.
uint64_t Opaque(uint64_t v) {
#if defined(__GNUC__)
    asm("" : "+r"(v));
#endif
    return v;
}

struct Match {
    size_t length; // 0: the item is a literal
    size_t distance;
};

// Output of one call: complete groups from `out` on.
struct GroupWriter {
    uint8_t* out;
    size_t control = 0; // where the group begun last lies: the length of the finished groups
    size_t pos = 2;
    uint32_t bits = 0;
    size_t items = 0;

    void Literal(uint8_t b) {
        out[pos++] = b;
        ++items;
    }
    void Copy(size_t distance, size_t length) {
        out[pos++] = static_cast<uint8_t>(length << 2 | distance >> 8);
        out[pos++] = static_cast<uint8_t>(distance & 0xFF);
        bits |= 1u << items;
        ++items;
    }
    bool GroupFull() const { return items == kGroupItems; }
    bool GroupEmpty() const { return items == 0; }
    // Closes the group and begins the next one.
    void NextGroup() {
        out[control] = static_cast<uint8_t>(bits);
        out[control + 1] = static_cast<uint8_t>(bits >> 8);
        control = pos;
        pos += 2;
        bits = 0;
        items = 0;
    }
};

// One call's view of the stream: its source, where it begins in the stream,
// and the compressor's table and history.
class Matcher {
  public:
    Matcher(CompressState& state, std::span<const uint8_t> source)
        : s_(source.data()), n_(source.size()), base_(state.position), slots_(state.slots.data()),
          history_(state.history.data()) {}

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

  private:
    const uint8_t* s_;
    size_t n_;
    uint64_t base_;
    uint32_t* slots_;
    const uint8_t* history_;
};

// Bytes that must follow an item's position in the wide loop: a copy of
// kMaxMatch bytes and the word after it, which also covers the 64 bytes an
// extension compares and the 16 bytes the slots of 8 positions are hashed
// from.
constexpr size_t kWideTail = kMaxMatch + 8;
static_assert(kWideTail >= 64);
// Bytes that must follow a group's first position for all its items to be
// wide.
constexpr size_t kGroupReach = kGroupItems * kMaxMatch + kWideTail;

// Where a wide loop left off: the source position of the next item.
struct WideState {
    size_t p;
    bool stopped; // for want of output room
};

// Whole groups while the next one lies wholly kWideTail bytes before the end
// of the source: the same items as the plain loop gives, with its branches
// turned into values: the kind of an item, its output bytes and its length
// are computed, not branched on. What stays a branch: a match longer than a
// word (its length found in one vector compare), runs of one byte and, near
// the start of a call (kNear: groups that begin below kMaxOffset), a
// candidate before this call's source. The words that the table's positions of this call
// begin with are kept beside it (`words`), so that a probe needs no second
// load that waits for the first; a candidate in this call's source was
// always entered there with its word.
template <bool kNear>
WideState CompressWide(const Matcher& m, std::span<const uint8_t> source, uint64_t base,
                       uint32_t* slots, uint64_t* words, GroupWriter& w, size_t room, size_t p) {
    const uint8_t* const s = source.data();
    const size_t n = source.size();
    uint8_t* const out = w.out;
    // The writer's fields as locals, and its steps written out below: through
    // the writer itself the loop is measurably slower.
    size_t pos = w.pos;
    size_t control = w.control;
    uint32_t bits = w.bits;
    size_t items = w.items;

    bool run = false; // the last item was a kMaxMatch copy of a run of one byte
    uint32_t runSlot = 0;
    uint64_t runPattern = 0;
    bool stopped = false;
    const auto goesOn = [&] { return n - p >= kGroupReach && (!kNear || p < kMaxOffset); };
    if (!goesOn()) {
        return {p, false};
    }
    // The slot of the item at p. Each item hashes the 8 positions from its
    // own on at once, so that the next item's slot, after a literal or a
    // short copy, is only picked.
    uint32_t index = HashOfWord(Load64(s + p));
    while (goesOn()) {
        while (items < kGroupItems) {
            if (run) [[unlikely]] {
                // A run going on for kMaxMatch more bytes is the next copy,
                // found without a probe (see Matcher::EnterRunCopy); only
                // the last one's position stays in the table.
                const size_t first = p;
                while (items < kGroupItems && IsRunOf(s + p, runPattern)) {
                    out[pos] = static_cast<uint8_t>(kMaxMatch << 2);
                    out[pos + 1] = static_cast<uint8_t>(kMaxMatch);
                    pos += 2;
                    bits |= 1u << items;
                    ++items;
                    p += kMaxMatch;
                }
                if (p != first) {
                    slots[runSlot] = static_cast<uint32_t>(base + p - kMaxMatch + 1);
                    words[runSlot] = runPattern;
                }
                if (items == kGroupItems) {
                    break;
                }
                run = false;
                index = HashOfWord(Load64(s + p));
            }
            const uint64_t word = Load64(s + p);
            const EightSlots ahead = HashEight(s + p);
            const uint32_t candidate = slots[index];
            const uint64_t known = words[index];
            const uint64_t here = base + p;
            slots[index] = static_cast<uint32_t>(here + 1);
            words[index] = word;
            // An empty slot gives here + 1: never in the source.
            const uint64_t distance = here + 1 - candidate;
            size_t length;
            uint64_t copy; // 1 for a copy, 0 for a literal
            if (kNear && distance > p && distance <= kMaxOffset && candidate != 0) [[unlikely]] {
                const Match h = m.MatchHistory(p, static_cast<size_t>(distance));
                copy = h.length != 0;
                length = std::max<size_t>(h.length, 1);
                index = HashOfWord(Load64(s + p + length));
            } else {
                // From kMaxOffset on, a candidate within reach lies in the
                // source.
                const uint64_t reach = kNear ? std::min<uint64_t>(p, kMaxOffset) : kMaxOffset;
                // Out of reach, the leading bytes are marked unequal.
                const uint64_t diff = (known ^ word) | kFirstByteBit * uint64_t{distance > reach};
                copy = Opaque((diff & kLeading3) == 0);
                length = EqualLeadingBytes(diff);
                if (diff == 0) [[unlikely]] {
                    length = ExtendWide(s + p - distance, s + p);
                    if (length == kMaxMatch && IsRunOf(s + p, s[p] * kEveryByte)) {
                        run = true;
                        runSlot = index;
                        runPattern = s[p] * kEveryByte;
                    }
                    index = HashOfWord(Load64(s + p + length));
                } else {
                    // A literal is one byte long.
                    length = 1 + ((length - 1) & (0 - copy));
                    index = ahead.At(length);
                }
            }
            // The copy's second byte first: a literal overwrites it, so
            // nothing is written past the item.
            const uint64_t isCopy = 0 - copy;
            out[pos + copy] = static_cast<uint8_t>(distance);
            out[pos] = static_cast<uint8_t>(((length << 2 | distance >> 8) & isCopy) |
                                            (ByteOf(word, 0) & ~isCopy));
            pos += 1 + copy;
            bits |= static_cast<uint32_t>(copy << items);
            ++items;
            p += length;
        }
        out[control] = static_cast<uint8_t>(bits);
        out[control + 1] = static_cast<uint8_t>(bits >> 8);
        control = pos;
        pos += 2;
        bits = 0;
        items = 0;
        if (room - control < kGroupRoom) {
            stopped = true;
            break;
        }
    }
    w.pos = pos;
    w.control = control;
    w.bits = bits;
    w.items = items;
    return {p, stopped};
}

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
    GroupWriter w{out.data()};
    Matcher m(state, source);
    size_t p = 0;

    if (base == 0) {
        w.Literal(s[0]);
        if (n > 3) {
            state.slots[Hash(s[0], s[1], s[2])] = 1;
        }
        p = 1;
    }
    bool stopped = false;
    if (n - p >= kGroupReach) {
        // words: see CompressWide; zero where no position was entered.
        std::array<uint64_t, kHashSlots> words{};
        if (base == 0) {
            words[HashOfWord(Load64(s))] = Load64(s);
        }
        uint32_t* slots = state.slots.data();
        WideState wide = CompressWide<true>(m, source, base, slots, words.data(), w, out.size(), p);
        if (!wide.stopped) {
            wide = CompressWide<false>(m, source, base, slots, words.data(), w, out.size(), wide.p);
        }
        p = wide.p;
        stopped = wide.stopped;
    }
    // The rest a byte at a time. While runSlot is set, the last item was a
    // kMaxMatch copy of one run of equal bytes, entered in that slot; a run
    // going on for kMaxMatch more bytes is then the next copy, found without
    // a probe.
    constexpr uint32_t kNoRun = kHashSlots;
    uint32_t runSlot = kNoRun;
    uint64_t runPattern = 0;
    while (!stopped && p < n) {
        Match item;
        if (runSlot != kNoRun && n - p >= kMaxMatch && IsRunOf(s + p, runPattern)) {
            m.EnterRunCopy(p, runSlot);
            item = {kMaxMatch, kMaxMatch};
        } else {
            runSlot = kNoRun;
            item = m.MatchNarrow(p);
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
            if (out.size() - w.control < kGroupRoom) {
                stopped = true;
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
    return {p, w.control};
}

} // namespace lzrw
