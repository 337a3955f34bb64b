// The decoder against the format written out plainly, a byte at a time: on
// streams that reach every distance and length where the whole-group fast
// loop runs, cut at every place near the end of the output and the input, and
// split into calls of many sizes.
#include "lzrw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

struct Decoded {
    Bytes out; // the whole output: decoded bytes, then zeros
    lzrw::DecodeStatus status;
    size_t consumed;
    size_t produced;
};

// The rules with a fresh state: a window of zeros, an offset field of 0 is
// 1,024 back, a begun copy goes on after the input ends.
Decoded ReferenceDecode(const Bytes& in, size_t outSize) {
    Decoded r{Bytes(outSize, 0), lzrw::DecodeStatus::Full, 0, 0};
    size_t ip = 0;
    size_t o = 0;
    auto back = [&](size_t distance) { return distance > o ? uint8_t{0} : r.out[o - distance]; };
    auto stop = [&](lzrw::DecodeStatus status) {
        r.status = status;
        r.consumed = ip;
        r.produced = o;
        return r;
    };
    while (o < outSize) {
        if (ip == in.size()) {
            return stop(lzrw::DecodeStatus::InputEnd);
        }
        if (in.size() - ip < 2) {
            return stop(lzrw::DecodeStatus::Truncated);
        }
        const unsigned control = in[ip] | in[ip + 1] << 8;
        ip += 2;
        for (unsigned i = 0; i < lzrw::kGroupItems && o < outSize; ++i) {
            if (ip == in.size()) {
                return stop(lzrw::DecodeStatus::InputEnd);
            }
            if ((control >> i & 1) == 0) {
                r.out[o++] = in[ip++];
                continue;
            }
            if (in.size() - ip < 2) {
                return stop(lzrw::DecodeStatus::Truncated);
            }
            const size_t length = in[ip] >> 2;
            const size_t field = (in[ip] & 3u) << 8 | in[ip + 1];
            if (length == 0) {
                return stop(lzrw::DecodeStatus::Invalid);
            }
            ip += 2;
            const size_t distance = field == 0 ? lzrw::kWindowSize : field;
            for (size_t n = 0; n < length && o < outSize; ++n, ++o) {
                r.out[o] = back(distance);
            }
        }
    }
    return stop(lzrw::DecodeStatus::Full);
}

Decoded Decode(const Bytes& in, size_t outSize) {
    lzrw::DecodeState st;
    Decoded r{Bytes(outSize, 0xEE), {}, 0, 0};
    const lzrw::DecodeResult d = lzrw::Decompress(st, in, r.out);
    r.status = d.status;
    r.consumed = d.consumed;
    r.produced = d.produced;
    return r;
}

void ExpectSame(const Decoded& got, const Decoded& want, const std::string& what) {
    EXPECT_EQ(got.status, want.status) << what;
    EXPECT_EQ(got.consumed, want.consumed) << what;
    EXPECT_EQ(got.produced, want.produced) << what;
    EXPECT_TRUE(got.out == want.out) << what;
}

// Items written into groups; the last group padded with zero literals.
class StreamBuilder {
  public:
    void Literal(uint8_t b) {
        Begin();
        bytes_.push_back(b);
        ++items_;
    }
    // A distance of 1,024 is written as the offset field 0; a length of 0
    // makes the damaged item.
    void Copy(size_t distance, size_t length) {
        Begin();
        const size_t field = distance % lzrw::kWindowSize;
        bytes_.push_back(static_cast<uint8_t>(length << 2 | field >> 8));
        bytes_.push_back(static_cast<uint8_t>(field & 0xFF));
        bytes_[control_ + items_ / 8] |= static_cast<uint8_t>(1u << (items_ % 8));
        ++items_;
    }
    Bytes Finish() {
        while (items_ % lzrw::kGroupItems != 0) {
            Literal(0);
        }
        return bytes_;
    }

  private:
    void Begin() {
        if (items_ == lzrw::kGroupItems || bytes_.empty()) {
            control_ = bytes_.size();
            bytes_.insert(bytes_.end(), {0, 0});
            items_ = 0;
        }
    }
    Bytes bytes_;
    size_t control_ = 0;
    size_t items_ = 0;
};

// Enough varied literals that the window lies wholly in the output.
void Prefix(StreamBuilder& b, size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    for (size_t i = 0; i < n; ++i) {
        b.Literal(static_cast<uint8_t>(rng()));
    }
}

// Every length at one distance, with literal runs of 0 to 3 between the
// copies, so that copies begin at every place within a group.
Bytes EveryLength(size_t distance, uint32_t seed) {
    StreamBuilder b;
    Prefix(b, 1100, seed);
    std::mt19937 rng(seed + 1);
    for (size_t length = lzrw::kMinMatch; length <= lzrw::kMaxMatch; ++length) {
        for (size_t i = 0, n = rng() % 4; i < n; ++i) {
            b.Literal(static_cast<uint8_t>(rng()));
        }
        b.Copy(distance, length);
    }
    return b.Finish();
}

size_t DecodedSize(const Bytes& in) {
    return ReferenceDecode(in, 1 << 20).produced;
}

TEST(LzrwDecodeFast, EveryDistanceAndLengthCutNearTheEnds) {
    std::vector<size_t> distances;
    for (size_t d = 1; d <= 40; ++d) {
        distances.push_back(d);
    }
    for (size_t d : {47, 48, 63, 64, 65, 100, 1000, 1023, 1024}) {
        distances.push_back(d);
    }
    for (size_t distance : distances) {
        const Bytes in = EveryLength(distance, static_cast<uint32_t>(distance));
        const size_t size = DecodedSize(in);
        // Output ending at every place over the last copies, and past the end.
        for (size_t cut = 0; cut <= 140; ++cut) {
            const size_t outSize = size + 20 - cut;
            ExpectSame(Decode(in, outSize), ReferenceDecode(in, outSize),
                       "distance " + std::to_string(distance) + ", output " +
                           std::to_string(outSize));
        }
        // Input ending at every place over the last groups.
        for (size_t cut = 1; cut <= 80; ++cut) {
            const Bytes shorter(in.begin(), in.end() - static_cast<ptrdiff_t>(cut));
            ExpectSame(Decode(shorter, size), ReferenceDecode(shorter, size),
                       "distance " + std::to_string(distance) + ", input cut " +
                           std::to_string(cut));
        }
    }
}

// A valid stream of mixed items: short periods, runs, far copies.
Bytes Mixed(size_t items, uint32_t seed) {
    StreamBuilder b;
    Prefix(b, 1100, seed);
    std::mt19937 rng(seed);
    size_t produced = 1100;
    for (size_t i = 0; i < items; ++i) {
        const uint32_t kind = rng() % 8;
        if (kind < 2) {
            b.Literal(static_cast<uint8_t>(rng()));
            ++produced;
            continue;
        }
        const size_t distance = kind < 5   ? 1 + rng() % 40
                                : kind < 7 ? 1 + rng() % lzrw::kWindowSize
                                           : lzrw::kMaxMatch;
        const size_t length = rng() % 3 == 0 ? lzrw::kMaxMatch : 3 + rng() % 61;
        b.Copy(std::min(distance, produced), length);
        produced += length;
    }
    return b.Finish();
}

// Whole groups of kMaxMatch copies from kMaxMatch back, as the compressor
// writes a long run: after a run of one value, after a run broken by one
// byte just inside or just outside the copies' reach, and after a period
// of varied bytes; the groups begin on and off a group boundary.
TEST(LzrwDecodeFast, GroupsOfRunCopies) {
    const struct {
        const char* name;
        size_t before; // items in front of the run groups, after the prefix
        int broken;    // position back from the run's start of a different byte; 0 none
        bool varied;   // the period is varied bytes, not a run
    } cases[] = {
        {"a run, on a group boundary", 0, 0, false},
        {"a run, off a group boundary", 5, 0, false},
        {"a run broken inside the reach", 0, 63, false},
        {"a run broken just outside the reach", 0, 64, false},
        {"a varied period", 0, 0, true},
    };
    for (const auto& c : cases) {
        StreamBuilder b;
        Prefix(b, 1100 + c.before, 9);
        std::mt19937 rng(3);
        for (int i = 64; i >= 1; --i) {
            const uint8_t v = c.varied ? static_cast<uint8_t>(rng()) : 0x5A;
            b.Literal(i == c.broken ? 0x11 : v);
        }
        for (int k = 0; k < 40; ++k) {
            b.Copy(lzrw::kMaxMatch, lzrw::kMaxMatch);
        }
        const Bytes in = b.Finish();
        const size_t size = DecodedSize(in);
        ExpectSame(Decode(in, size), ReferenceDecode(in, size), c.name);
    }
}

TEST(LzrwDecodeFast, CallsOfEverySizeEqualOneCall) {
    for (uint32_t seed : {1u, 2u, 3u}) {
        const Bytes in = Mixed(3000, seed);
        const size_t size = DecodedSize(in) + 7; // ends with the input
        const Decoded whole = Decode(in, size);
        ExpectSame(whole, ReferenceDecode(in, size), "whole, seed " + std::to_string(seed));
        for (size_t piece : {1, 2, 3, 5, 16, 17, 31, 63, 64, 65, 640, 1071, 1072, 1073, 4099}) {
            auto st = std::make_unique<lzrw::DecodeState>();
            Bytes joined;
            size_t ip = 0;
            lzrw::DecodeResult r{};
            while (joined.size() < size) {
                Bytes line(std::min(piece, size - joined.size()));
                r = lzrw::Decompress(*st, std::span(in).subspan(ip), line);
                ip += r.consumed;
                joined.insert(joined.end(), line.begin(), line.end());
                if (r.status != lzrw::DecodeStatus::Full) {
                    joined.resize(size, 0);
                    break;
                }
            }
            const std::string what = "piece " + std::to_string(piece);
            EXPECT_EQ(r.status, whole.status) << what;
            EXPECT_EQ(ip, whole.consumed) << what;
            EXPECT_TRUE(joined == whole.out) << what;
        }
    }
}

TEST(LzrwDecodeFast, DamagedCopyDeepInTheStream) {
    // The copy of length 0 at every place of a group, after the window filled.
    for (size_t at = 0; at < lzrw::kGroupItems; ++at) {
        StreamBuilder b;
        Prefix(b, 1104, 9);
        for (size_t i = 0; i < 40 + at; ++i) {
            if (i % 3 == 0) {
                b.Literal(static_cast<uint8_t>(i));
            } else {
                b.Copy(1 + i % 30, 3 + i % 50);
            }
        }
        b.Copy(5, 0);
        for (size_t i = 0; i < 200; ++i) {
            b.Copy(7, 20);
        }
        const Bytes in = b.Finish();
        const size_t size = 20'000;
        const Decoded want = ReferenceDecode(in, size);
        ASSERT_EQ(want.status, lzrw::DecodeStatus::Invalid);
        lzrw::DecodeState st;
        Bytes out(size, 0xEE);
        const lzrw::DecodeResult r = lzrw::Decompress(st, in, out);
        ExpectSame({out, r.status, r.consumed, r.produced}, want, "at " + std::to_string(at));
        // Resuming meets the same item again.
        Bytes more(100, 0xEE);
        const lzrw::DecodeResult again =
            lzrw::Decompress(st, std::span(in).subspan(r.consumed), more);
        EXPECT_EQ(again.status, lzrw::DecodeStatus::Invalid) << at;
        EXPECT_EQ(again.consumed, 0u) << at;
        EXPECT_EQ(again.produced, 0u) << at;
    }
}

TEST(LzrwDecodeFast, ArbitraryBytesDecodeAsTheRulesSay) {
    std::mt19937 rng(77);
    for (int round = 0; round < 300; ++round) {
        Bytes in(50 + rng() % 3000);
        // Mostly copies with a non-zero length, now and then a damaged one.
        for (auto& x : in) {
            x = static_cast<uint8_t>(rng());
        }
        for (size_t i = 0; i + 1 < in.size(); i += 2) {
            if (in[i] < 4 && rng() % 50 != 0) {
                in[i] |= 4;
            }
        }
        const size_t size = rng() % 2 == 0 ? 1 + rng() % 20'000 : 5000;
        ExpectSame(Decode(in, size), ReferenceDecode(in, size), "round " + std::to_string(round));
    }
}

} // namespace
