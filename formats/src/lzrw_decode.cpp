// The LZRW decoder: a general loop that keeps the resumable state item by
// item, and a fast loop for the bulk of a large output, which decodes whole
// groups without per-item bounds checks while enough input and output room
// remain and the window lies wholly inside this call's output.
#include "lzrw.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#define LZRW_HAVE_X86 1
#endif

namespace lzrw {
namespace {

// Room the fast loop needs for one whole group: 16 copies of 63 bytes and
// the spill of the fixed-size moves (up to 64 bytes past the end of an
// item); the input of a whole group and the spill of a 16-byte literal move.
constexpr size_t kFastOut = kGroupItems * kMaxMatch + 64;
constexpr size_t kFastIn = 2 + 2 * kGroupItems + 16;

void Move16(uint8_t* d, const uint8_t* s) {
    uint8_t t[16];
    std::memcpy(t, s, 16);
    std::memcpy(d, t, 16);
}

void Move8(uint8_t* d, const uint8_t* s) {
    uint8_t t[8];
    std::memcpy(t, s, 8);
    std::memcpy(d, t, 8);
}

// Where the fast loop stopped, and why.
struct FastEnd {
    const uint8_t* in; // the next control word, or the item that was refused
    uint8_t* out;      // the next output byte
    bool invalid;      // a copy of length 0 was met
    uint16_t control;  // with invalid: the rest of the control word from that item on
    uint8_t itemsLeft; // with invalid: the items left, that one included
};

// The copies of the fast loop without vector instructions. A copy may write
// up to 64 bytes past d, and reads only bytes already produced.
struct PortableMoves {
    // The output of a group of run copies: kGroupItems * kMaxMatch bytes of value.
    void Fill(uint8_t* d, uint8_t value) { std::memset(d, value, kGroupItems * kMaxMatch); }
    void Copy(uint8_t* d, size_t distance, size_t length) {
        const uint8_t* s = d - distance;
        if (distance >= 16) {
            // Whole 16-byte steps never read what they write.
            Move16(d, s);
            for (size_t i = 16; i < length; i += 16) {
                Move16(d + i, s + i);
            }
        } else if (distance >= 8) {
            for (size_t i = 0; i < length; i += 8) {
                Move8(d + i, s + i);
            }
        } else {
            for (size_t i = 0; i < length; ++i) {
                d[i] = s[i];
            }
        }
    }
};

#if LZRW_HAVE_X86
// The smaller of x and c, both below 2^63, without a branch: the distance is
// far too unpredictable to branch on.
size_t Clamp(size_t x, size_t c) {
    const size_t diff = x - c;
    const size_t below = static_cast<size_t>(static_cast<int64_t>(diff) >> 63);
    return c + (diff & below);
}

// The first 32 bytes of a copy of distance d are bytes k < d of the 32 from
// d back, and for k >= d byte k - d of the copy, which for d >= 16 is byte
// k - d of those 32 and for d < 16 byte k % d. With X the 32 bytes from d
// back and Y their first 16 in both halves, they are
//   shuffle(X, fromX[c]) | shuffle(Y, fromY[c]),  c = min(d, 32),
// where a lane index with bit 7 set gives zero. Past 32, for d < 32, the
// copy repeats itself step[d] back (a multiple of d, at least 32).
struct Shuffle32 {
    alignas(32) uint8_t fromX[32];
    alignas(32) uint8_t fromY[32];
};

constexpr uint8_t kZeroLane = 0x80;

constexpr std::array<Shuffle32, 33> kShuffle32 = [] {
    std::array<Shuffle32, 33> t{};
    for (size_t c = 1; c <= 32; ++c) {
        for (size_t k = 0; k < 32; ++k) {
            uint8_t x = kZeroLane;
            uint8_t y = kZeroLane;
            const size_t lane = k % 16;
            if (k < c && c <= 16) {
                // A short period is read from Y alone, so that X need not be
                // loaded at all.
                y = static_cast<uint8_t>(k);
            } else if (k < c) {
                // Byte k of X: the low half holds bytes 0-15, the high 16-31.
                x = static_cast<uint8_t>(lane);
            } else if (c >= 16) {
                // Byte k - c < 16 of X, found in Y's copy of the low half.
                y = static_cast<uint8_t>(k - c);
            } else {
                y = static_cast<uint8_t>(k % c);
            }
            t[c].fromX[k] = x;
            t[c].fromY[k] = y;
        }
    }
    return t;
}();

alignas(32) constexpr std::array<uint8_t, 32> kNoBytes{};

constexpr std::array<uint8_t, 32> kRepeatStep = [] {
    std::array<uint8_t, 32> step{};
    for (size_t d = 1; d < 32; ++d) {
        step[d] = static_cast<uint8_t>((32 + d - 1) / d * d);
    }
    return step;
}();

class Avx2Moves {
  public:
    // The output of a group of run copies, in whole vectors: the last one
    // spills kGroupItems bytes past it, within the fast loop's room.
    __attribute__((target("avx2"))) void Fill(uint8_t* d, uint8_t value) {
        const __m256i v = _mm256_set1_epi8(static_cast<char>(value));
        static_assert(kGroupItems * kMaxMatch + kGroupItems == 32 * 32);
        for (size_t i = 0; i < 32 * 32; i += 32) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), v);
        }
    }
    __attribute__((target("avx2"))) void Copy(uint8_t* d, size_t distance, size_t length) {
        const uint8_t* s = d - distance;
        const size_t c = Clamp(distance, 32);
        const Shuffle32& t = kShuffle32[c];
        // For a period of 16 or less X is not used: it is read from a constant
        // instead, which never waits for the stores before it.
        const uint8_t* quiet = kNoBytes.data();
        asm("" : "+r"(quiet)); // opaque, so that the select stays a select
        const uint8_t* xs = c <= 16 ? quiet : s;
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(xs));
        const __m256i y =
            _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
        const __m256i v = _mm256_or_si256(_mm256_shuffle_epi8(x, Lanes(t.fromX)),
                                          _mm256_shuffle_epi8(y, Lanes(t.fromY)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
        if (length <= 32) [[likely]] {
            return;
        }
        LongCopy(d, distance, length, v);
    }

  private:
    __attribute__((target("avx2"))) static __m256i Lanes(const uint8_t (&t)[32]) {
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(t));
    }

    // The rest of a copy of more than 32 bytes, whose first 32 are v: at most
    // one more step of 32, read from at least 32 back.
    __attribute__((target("avx2"))) void LongCopy(uint8_t* d, size_t distance, size_t length,
                                                  __m256i v) {
        if (d == runTo_ && d - distance >= runFrom_) {
            // It reads only the run that ends here, so it goes on without
            // reading back what was just written.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32), run_);
            runTo_ = d + length;
            return;
        }
        const uint8_t* s = d + 32 - (distance >= 32 ? distance : kRepeatStep[distance]);
        const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 32), w);
        // A copy of one byte value throughout starts a run. Its last
        // 32 - (length - 32) bytes of w lie past the copy.
        const __m256i all = _mm256_broadcastb_epi8(_mm256_castsi256_si128(v));
        const uint32_t same =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v, all))) &
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(w, all)) |
                                  (~0u << (length - 32)));
        if (same == ~0u) {
            runFrom_ = d;
            runTo_ = d + length;
            run_ = all;
        }
    }

    // The output from runFrom_ to runTo_ repeats the byte run_ holds.
    const uint8_t* runFrom_ = nullptr;
    const uint8_t* runTo_ = nullptr;
    __m256i run_{};
};
#endif

// The items of a group that goes on with a run of one byte value: 16 copies
// of kMaxMatch bytes from kMaxMatch back, as the compressor writes a long run.
constexpr std::array<uint8_t, 2 * kGroupItems> kRunItems = [] {
    std::array<uint8_t, 2 * kGroupItems> items{};
    for (size_t i = 0; i < kGroupItems; ++i) {
        items[2 * i] = static_cast<uint8_t>(kMaxMatch << 2 | kMaxMatch >> 8);
        items[2 * i + 1] = static_cast<uint8_t>(kMaxMatch & 0xFF);
    }
    return items;
}();

// Whether the group at `in` is kRunItems under control word 0xFFFF and the
// kMaxMatch bytes before `out` are one byte value, so that its output is
// that value throughout. The 64 bytes before `out` must be readable.
[[gnu::always_inline]] inline bool RunGroup(const uint8_t* in, uint8_t* out) {
    if (std::memcmp(in + 2, kRunItems.data(), kRunItems.size()) != 0) {
        return false;
    }
    const uint8_t value = out[-1];
    uint64_t words[8];
    std::memcpy(words, out - 64, 64);
    const uint64_t every = value * 0x0101010101010101ull;
    // The kMaxMatch bytes before out: all of the 64 loaded but the first.
    const uint64_t first = std::endian::native == std::endian::little ? 0xFF : uint64_t{0xFF} << 56;
    uint64_t diff = (words[0] ^ every) & ~first;
    for (size_t i = 1; i < 8; ++i) {
        diff |= words[i] ^ every;
    }
    return diff == 0;
}

// Decodes whole groups from `in` while a whole group's input lies before
// inStop and its output room before outStop. The output before `out` holds
// at least kWindowSize bytes, so every copy reads inside it.
template <class Moves>
[[gnu::always_inline]] inline FastEnd FastGroups(const uint8_t* in, const uint8_t* inStop,
                                                 uint8_t* out, const uint8_t* outStop) {
    Moves moves;
    while (in < inStop && out < outStop) {
        const uint32_t control = uint32_t{in[0]} | uint32_t{in[1]} << 8;
        if (control == 0xFFFF && RunGroup(in, out)) [[unlikely]] {
            moves.Fill(out, out[-1]);
            in += 2 + 2 * kGroupItems;
            out += kGroupItems * kMaxMatch;
            continue;
        }
        const uint8_t* const items = in + 2;
        // Copies one by one, each after the literals before it. The copy
        // that is item k, the j-th of its group, lies at items + k + j.
        uint32_t copies = control;
        uint32_t next = 0; // the item after the last copy
        const uint8_t* item = items;
        for (uint32_t j = 0; copies != 0; ++j) {
            const uint32_t k = static_cast<uint32_t>(std::countr_zero(copies));
            copies &= copies - 1;
            item = items + k + j;
            Move16(out, item - (k - next));
            out += k - next;
            const uint32_t b0 = item[0];
            const uint32_t length = b0 >> 2;
            const uint32_t offset = (b0 & 3u) << 8 | item[1];
            if (length == 0) {
                const uint32_t rest = (control >> k) & ((1u << (kGroupItems - k)) - 1);
                return {item, out, true, static_cast<uint16_t>(rest),
                        static_cast<uint8_t>(kGroupItems - k)};
            }
            // An offset field of 0 reaches kWindowSize back.
            const size_t distance = ((offset - 1) & (kWindowSize - 1)) + 1;
            moves.Copy(out, distance, length);
            out += length;
            next = k + 1;
            item += 2;
        }
        // The literals after the last copy.
        const uint32_t tail = kGroupItems - next;
        const uint8_t* literals = items + kGroupItems + std::popcount(control) - tail;
        Move16(out, literals);
        out += tail;
        in = literals + tail;
    }
    return {in, out, false, 0, 0};
}

FastEnd FastPortable(const uint8_t* in, const uint8_t* inStop, uint8_t* out,
                     const uint8_t* outStop) {
    return FastGroups<PortableMoves>(in, inStop, out, outStop);
}

#if LZRW_HAVE_X86
__attribute__((target("avx2"))) FastEnd FastAvx2(const uint8_t* in, const uint8_t* inStop,
                                                 uint8_t* out, const uint8_t* outStop) {
    return FastGroups<Avx2Moves>(in, inStop, out, outStop);
}
#endif

using FastLoop = FastEnd (*)(const uint8_t*, const uint8_t*, uint8_t*, const uint8_t*);

FastLoop ChooseFastLoop() {
#if LZRW_HAVE_X86
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) {
        return FastAvx2;
    }
#endif
    return FastPortable;
}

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
            for (size_t i = 0; i < count; ++i) {
                d[i] = src[i];
            }
            o_ += count;
        } else {
            for (size_t i = 0; i < count; ++i) {
                out_[o_] = ByteBack(distance);
                ++o_;
            }
        }
    }
    // Runs the fast loop from the next control word on; false when it met
    // an invalid copy.
    bool Fast();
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

bool Decoder::Fast() {
    // Chosen on first use, so that decoding during static initialisation works.
    static const FastLoop loop = ChooseFastLoop();
    const FastEnd end =
        loop(in_ + ip_, in_ + inSize_ - kFastIn + 1, out_ + o_, out_ + outSize_ - kFastOut + 1);
    ip_ = static_cast<size_t>(end.in - in_);
    o_ = static_cast<size_t>(end.out - out_);
    if (end.invalid) {
        st_.control = end.control;
        st_.itemsLeft = end.itemsLeft;
        return false;
    }
    return true;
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
            if (o_ >= kWindowSize && inSize_ - ip_ >= kFastIn && outSize_ - o_ >= kFastOut) {
                if (!Fast()) {
                    return Finish(DecodeStatus::Invalid);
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
    // Bytes past the decoded ones are zero, fast-loop spill included.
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
