#include "parallel_lzrw.h"

#include "lzrw.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <thread>

namespace squz {

namespace {

using lzrw::kGroupItems;
using lzrw::kMaxOffset;

// Chunks begin at multiples of this: word-aligned bitmaps, and a run of one
// byte value from the start of the input is cut into copies in the same
// phase by every chunk's parse (its copies are kMaxMatch long).
constexpr size_t kChunkAlign = lzrw::kMaxMatch * 64;
// Relative compression work of a block that is one run and of any other
// block, as the compressor's throughput on the two differs.
constexpr uint64_t kRunWork = 1;
constexpr uint64_t kDataWork = 24;
// Output room of one step of a parse: small where items are looked up,
// larger in the middle of a chunk.
constexpr size_t kMinStepRoom = 256;
constexpr size_t kNearStepRoom = 4096;
constexpr size_t kFarStepRoom = 8 * 1024;
// How far a parse goes between two looks for the next chunk's parse.
constexpr size_t kMeetStep = 4096;
// Bytes a move of framing may read and write past the item bytes it copies.
constexpr size_t kSpill = 64;

constexpr std::array<uint8_t, 256> kBitCount = [] {
    std::array<uint8_t, 256> t{};
    for (size_t i = 0; i < t.size(); ++i) {
        t[i] = static_cast<uint8_t>(std::popcount(i));
    }
    return t;
}();

// The copies a control word announces.
size_t Copies(uint32_t control) {
    return kBitCount[control & 0xFF] + kBitCount[control >> 8 & 0xFF];
}

uint32_t ControlAt(const uint8_t* s) {
    return s[0] | uint32_t{s[1]} << 8;
}

// A bitmap of source positions from a word-aligned base.
class PositionBits {
  public:
    void Init(size_t base, size_t end) {
        base_ = base;
        words_.assign((end - base + 63) / 64 + 1, 0);
    }
    void Set(size_t p) { words_[(p - base_) >> 6] |= uint64_t{1} << (p & 63); }
    // The word holding positions [64 w, 64 w + 64).
    uint64_t Word(size_t w) const { return words_[w - (base_ >> 6)]; }

  private:
    size_t base_ = 0;
    std::vector<uint64_t> words_;
};

// Where a step of a parse began in its own stream.
struct StepMark {
    size_t source; // source position of its first item
    size_t offset; // offset of its first control word
    size_t group;  // groups before it
};

// Where an item lies in a chunk's own stream.
struct ItemPlace {
    size_t group;     // its group
    size_t slot;      // its place in the group
    size_t offset;    // offset of its bytes
    size_t bytes;     // item bytes before it
    size_t position;  // its source position
    uint32_t control; // its group's control word
    bool found;

    size_t Item() const { return group * kGroupItems + slot; }
};

} // namespace

// A chunk's own parse: its stream and the marks by which items are found.
struct ChunkStream {
    std::unique_ptr<uint8_t[]> out;
    size_t capacity = 0;
    size_t written = 0;
    size_t groups = 0;
    std::vector<StepMark> marks;

    // Walks the items from the step mark before the one `before` accepts
    // until `stop(position, item)` holds.
    template <typename Before, typename Stop> ItemPlace Find(Before before, Stop stop) const {
        auto mark = std::upper_bound(marks.begin(), marks.end(), 0,
                                     [&](int, const StepMark& m) { return !before(m); });
        if (mark == marks.begin()) {
            return {};
        }
        --mark;
        const lzrw::ItemWalk walk = lzrw::WalkItems(
            {out.get(), written}, mark->offset, mark->source, [&](const lzrw::ItemAt& item) {
                return stop(item.position, (mark->group + item.group) * kGroupItems + item.slot);
            });
        const lzrw::ItemAt& at = walk.at;
        const size_t group = mark->group + at.group;
        if (walk.stopped) {
            return {group,       at.slot,    at.offset, at.offset - 2 * (group + 1),
                    at.position, at.control, true};
        }
        if (stop(at.position, group * kGroupItems)) {
            return {group, 0, at.offset, at.offset - 2 * group, at.position, 0, true}; // the end
        }
        return {};
    }

    // The item at source position q, an item start or the input's end.
    ItemPlace Locate(size_t q) const {
        const ItemPlace p = Find([&](const StepMark& m) { return m.source <= q; },
                                 [&](size_t pos, size_t) { return pos >= q; });
        return p.found && p.position == q ? p : ItemPlace{};
    }
    // The source position of item `item` of this stream.
    size_t PositionOf(size_t item) const {
        return Find([&](const StepMark& m) { return m.group * kGroupItems <= item; },
                    [&](size_t, size_t i) { return i == item; })
            .position;
    }
};

// What a framed stream keeps of its chunks to tell where groups begin.
struct ChunkShares {
    struct Share {
        ChunkStream stream;
        size_t firstItem; // global index of its first item
        size_t fromItem;  // that item's index in the chunk's own stream
    };
    std::vector<Share> shares;
};

size_t FramedStream::SourceOf(size_t group) const {
    if (group >= Groups() || !shares || shares->shares.empty()) {
        return inputSize;
    }
    const size_t item = group * kGroupItems;
    const auto& all = shares->shares;
    auto it =
        std::upper_bound(all.begin(), all.end(), item,
                         [](size_t i, const ChunkShares::Share& s) { return i < s.firstItem; });
    --it;
    return it->stream.PositionOf(item - it->firstItem + it->fromItem);
}

namespace {

// One chunk's speculative parse and its part of the framed stream.
struct Chunk {
    size_t begin = 0; // the chunk is [begin, end) of the source
    size_t end = 0;
    size_t margin = 0;
    size_t limit = 0; // items are recorded below this
    std::unique_ptr<lzrw::CompressState> state;
    ChunkStream own;
    size_t pos = 0;      // source position of the next item
    PositionBits starts; // item starts near both ends of the chunk
    // Below this the item starts of the chunk's first margin are recorded for
    // good; 0 until then (and for good when the parse failed before).
    std::atomic<size_t> settled{0};

    // Meeting the next chunk's parse.
    size_t scan = 0;     // positions below were compared
    size_t lastDiff = 0; // the last position where the two parses differ
    size_t meet = 0;     // the first item the next chunk's parse gives from
    bool met = false;

    // Framing: the items of [from, to) are this chunk's part.
    ItemPlace from{}, to{};
    size_t firstItem = 0, firstByte = 0, items = 0, itemBytes = 0;
    std::vector<std::pair<size_t, uint32_t>> partial; // control bits of shared groups

    bool failed = false;
    std::atomic<bool> done{false}; // its task has returned
};

// Reads the groups a step appended: their items into the bitmap where it is
// kept, else only how many groups there are.
void Record(Chunk& c, size_t from, size_t length, bool detailed) {
    const uint8_t* s = c.own.out.get();
    size_t off = from;
    const size_t end = from + length;
    if (!detailed) {
        while (off < end) {
            off += 18 + Copies(ControlAt(s + off));
            ++c.own.groups;
        }
        c.pos = c.begin + c.state->position;
        return;
    }
    const lzrw::ItemWalk walk =
        lzrw::WalkItems({s, end}, off, c.pos, [&](const lzrw::ItemAt& item) {
            if (item.position < c.limit) {
                c.starts.Set(item.position);
            }
            return false;
        });
    c.own.groups += walk.at.group;
    c.pos = walk.at.position;
}

// Parses on until the next item lies at or past target or the input ends.
void Advance(Chunk& c, std::span<const uint8_t> source, size_t target, size_t maxRoom) {
    const size_t n = source.size();
    while (c.pos < target && c.begin + c.state->position < n) {
        const size_t at = c.begin + c.state->position;
        size_t room = c.state->position == 0
                          ? kNearStepRoom
                          : (target - c.pos) * c.own.written / c.state->position + 64;
        room = std::clamp(room, kMinStepRoom, maxRoom) + lzrw::kGroupRoom;
        if (c.own.written + room > c.own.capacity) {
            c.failed = true;
            return;
        }
        c.own.marks.push_back({c.pos, c.own.written, c.own.groups});
        const lzrw::CompressResult r =
            lzrw::Compress(*c.state, source.subspan(at), {c.own.out.get() + c.own.written, room});
        const bool detailed = c.pos < c.begin + c.margin || c.begin + c.state->position > c.end;
        Record(c, c.own.written, r.written, detailed);
        c.own.written += r.written;
    }
}

// Parses the chunk; `early(settled)` is told, once the first margin of it is
// parsed, below which position its item starts are recorded for good.
template <typename Early> void StartChunk(Chunk& c, std::span<const uint8_t> source, Early early) {
    c.state = std::make_unique<lzrw::CompressState>();
    lzrw::ResetCompressor(*c.state);
    c.own.capacity = lzrw::CompressBound(c.limit - c.begin) + kFarStepRoom + 2 * lzrw::kGroupRoom;
    c.own.out = std::make_unique_for_overwrite<uint8_t[]>(c.own.capacity + kSpill);
    c.own.marks.reserve(256);
    c.starts.Init(c.begin, c.limit);
    c.pos = c.begin;
    Advance(c, source, c.begin + c.margin, kNearStepRoom);
    early(c.failed ? 0 : std::min(c.pos, c.limit));
    Advance(c, source, c.end, kFarStepRoom);
}

// Looks for the first position q at or past next.begin + kMaxOffset where
// both parses begin an item and their item starts in [q - kMaxOffset, q) are
// the same; parses a step further while there is room to look. The next
// chunk's item starts are read below `settled` only.
void MeetNext(Chunk& c, const Chunk& next, std::span<const uint8_t> source, size_t settled) {
    if (settled <= next.begin) {
        return; // the next parse failed before it recorded its start
    }
    // Only whole words below what the next chunk had settled are read: it
    // goes on writing past that meanwhile.
    const size_t readable = std::min(settled, next.limit) & ~size_t{63};
    const size_t stop = std::min(c.limit, readable);
    c.scan = next.begin;
    c.lastDiff = next.begin - 1;
    while (true) {
        const size_t bound = std::min(c.pos, stop);
        for (size_t w = c.scan >> 6; w << 6 < bound; ++w) {
            uint64_t live = ~uint64_t{0};
            if (w == c.scan >> 6) {
                live &= ~uint64_t{0} << (c.scan & 63);
            }
            if ((w + 1) << 6 > bound) {
                live &= (uint64_t{1} << (bound & 63)) - 1;
            }
            const uint64_t a = c.starts.Word(w);
            const uint64_t b = next.starts.Word(w);
            const uint64_t diff = (a ^ b) & live;
            uint64_t any = (a | b) & live;
            while (any != 0) {
                const size_t bit = static_cast<size_t>(std::countr_zero(any));
                const size_t q = (w << 6) + bit;
                if ((diff >> bit & 1) != 0) {
                    c.lastDiff = q;
                } else if (q - c.lastDiff > kMaxOffset) {
                    c.meet = q;
                    c.met = true;
                    c.to = c.own.Locate(q);
                    c.failed = !c.to.found;
                    return;
                }
                any &= any - 1;
            }
        }
        c.scan = bound;
        if (bound >= stop || c.failed) {
            return; // no meeting within the margin
        }
        Advance(c, source, std::min(c.pos + kMeetStep, stop), kNearStepRoom);
        if (c.failed) {
            return;
        }
    }
}

// The chunks' own streams and the framed stream never overlap.
template <size_t W> [[gnu::always_inline]] inline void MoveBytes(uint8_t* d, const uint8_t* s) {
    std::memcpy(d, s, W);
}

// Two moves of W bytes that cover n bytes, W <= n <= 2 W.
template <size_t W>
[[gnu::always_inline]] inline void MoveCover(uint8_t* d, const uint8_t* s, size_t n) {
    MoveBytes<W>(d, s);
    MoveBytes<W>(d + n - W, s + n - W);
}

// Copies n bytes (at most 64) in a few fixed-size moves that stay inside both ranges.
[[gnu::always_inline]] inline void CopyItems(uint8_t* d, const uint8_t* s, size_t n) {
    if (n >= 32) {
        MoveCover<32>(d, s, n);
    } else if (n >= 16) {
        MoveCover<16>(d, s, n);
    } else if (n >= 8) {
        MoveCover<8>(d, s, n);
    } else if (n >= 4) {
        MoveCover<4>(d, s, n);
    } else if (n > 0) {
        d[0] = s[0];
        d[n / 2] = s[n / 2];
        d[n - 1] = s[n - 1];
    }
}

// Item bytes of a group or part of one (at most 2 * kGroupItems) from a
// chunk's own stream, whose buffer holds kSpill bytes more than its parse
// writes: a call of the library's copy costs more than these bytes do.
// Short of the stream's end, a whole group's room is moved whatever n is;
// what lies past n is written again by the pieces that follow, as the parts
// are framed one after the other from the start.
[[gnu::always_inline]] inline void PutItems(uint8_t* d, const uint8_t* s, size_t n,
                                            const uint8_t* end) {
    static_assert(2 * kGroupItems == 32 && kSpill >= 32);
    if (d + 32 <= end) {
        MoveBytes<32>(d, s);
    } else {
        CopyItems(d, s, n);
    }
}

// Writes this chunk's items into the framed stream of `size` bytes at their
// global places: a whole group of its own stream in two pieces around the
// control word of the framed group it begins in. The chunks before it are
// framed already.
void Frame(Chunk& c, uint8_t* dst, size_t size, size_t totalItems, uint32_t* groupStart) {
    const uint8_t* s = c.own.out.get();
    const uint8_t* end = dst + size;
    size_t item = c.firstItem;
    size_t bytes = c.firstByte;
    const size_t lastItem = c.firstItem + c.items; // one past
    uint32_t bits = 0;
    auto flush = [&](size_t g) {
        const bool ownsHead = g * kGroupItems >= c.firstItem;
        const bool ownsTail = std::min((g + 1) * kGroupItems, totalItems) <= lastItem;
        if (ownsHead && ownsTail) {
            dst[groupStart[g]] = static_cast<uint8_t>(bits);
            dst[groupStart[g] + 1] = static_cast<uint8_t>(bits >> 8);
        } else {
            c.partial.emplace_back(g, bits);
        }
        bits = 0;
    };
    // One item, when its group is taken apart.
    auto one = [&](uint32_t control, size_t i, const uint8_t* at) {
        const size_t g = item / kGroupItems;
        const size_t slot = item % kGroupItems;
        if (slot == 0) {
            groupStart[g] = static_cast<uint32_t>(2 * g + bytes);
        }
        uint8_t* d = dst + 2 * (g + 1) + bytes;
        d[0] = at[0];
        size_t size = 1;
        if ((control >> i & 1) != 0) {
            d[1] = at[1];
            bits |= 1u << slot;
            size = 2;
        }
        bytes += size;
        ++item;
        if (slot == kGroupItems - 1) {
            flush(g);
        }
        return size;
    };

    const ItemPlace& a = c.from;
    const ItemPlace& b = c.to;
    size_t group = a.group;
    size_t i = a.slot;
    size_t off = a.offset;
    uint32_t control = a.control;
    while (true) {
        const size_t stopSlot = group == b.group ? b.slot : kGroupItems;
        if (i == 0 && stopSlot == kGroupItems) {
            const size_t length = kGroupItems + Copies(control);
            const size_t g = item / kGroupItems;
            const size_t phase = item % kGroupItems;
            if (phase == 0) {
                groupStart[g] = static_cast<uint32_t>(2 * g + bytes);
                dst[2 * g + bytes] = static_cast<uint8_t>(control);
                dst[2 * g + bytes + 1] = static_cast<uint8_t>(control >> 8);
                PutItems(dst + 2 * (g + 1) + bytes, s + off, length, end);
                bytes += length;
                item += kGroupItems;
            } else {
                const size_t head = kGroupItems - phase;
                const uint32_t headBits = control & ((1u << head) - 1);
                const size_t headLength = head + Copies(headBits);
                PutItems(dst + 2 * (g + 1) + bytes, s + off, headLength, end);
                bytes += headLength;
                item += head;
                bits |= headBits << phase;
                flush(g);
                groupStart[g + 1] = static_cast<uint32_t>(2 * (g + 1) + bytes);
                PutItems(dst + 2 * (g + 2) + bytes, s + off + headLength, length - headLength, end);
                bytes += length - headLength;
                item += phase;
                bits = control >> head;
            }
            off += length;
        } else {
            for (; i < stopSlot; ++i) {
                off += one(control, i, s + off);
            }
        }
        if (group == b.group || (group + 1 == b.group && b.slot == 0)) {
            break;
        }
        ++group;
        control = ControlAt(s + off);
        off += 2;
        i = 0;
    }
    if (item != lastItem || bytes != c.firstByte + c.itemBytes) {
        c.failed = true;
        return;
    }
    if (item % kGroupItems != 0) {
        flush((item - 1) / kGroupItems);
    }
}

// Runs `step` and marks the chunk failed when it throws.
template <typename Step> void Guarded(Chunk& c, Step step) {
    try {
        step();
    } catch (...) {
        c.failed = true;
    }
}

} // namespace

size_t MinChunkLength(const ParallelOptions& options) {
    return std::max({options.minChunk, options.margin + kChunkAlign, 2 * kChunkAlign});
}

namespace {

// The compression work of the block of kChunkAlign bytes at `block`: a block
// whose samples are all one byte value is likely a run, which the compressor
// takes in long copies at a small fraction of the cost of other data.
uint64_t BlockWork(const uint8_t* block, size_t samples = 16) {
    const uint64_t pattern = block[0] * 0x0101010101010101ull;
    uint64_t diff = 0;
    for (size_t i = 0; i < samples; ++i) {
        uint64_t word;
        std::memcpy(&word, block + i * (kChunkAlign / samples), sizeof word);
        diff |= word ^ pattern;
    }
    return diff == 0 ? kRunWork : kDataWork;
}

// Prefix sums of the work of the source's blocks: cost[b] is the work of the
// blocks before b.
std::vector<uint64_t> BlockCosts(std::span<const uint8_t> source) {
    const size_t blocks = source.size() / kChunkAlign;
    std::vector<uint64_t> cost(blocks + 1, 0);
    for (size_t b = 0; b < blocks; ++b) {
        cost[b + 1] = cost[b] + BlockWork(source.data() + b * kChunkAlign);
    }
    return cost;
}

// How long the caller waits for a chunk awake before the round's end is
// left to sleep: waking a sleeping thread costs a good part of this.
constexpr std::chrono::microseconds kPatience{150};

// Lets the processor's other thread run while a wait spins.
inline void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// The framing of the chunks' parts on the calling thread, in order, each as
// soon as it and the meeting with the chunk after it are done.
class Framing {
  public:
    Framing(std::span<Chunk> chunks, std::span<const uint8_t> source, uint8_t* out, size_t room,
            uint32_t* groupStart)
        : chunks_(chunks), source_(source), out_(out), room_(room), groupStart_(groupStart) {}

    // Frames the parts that are ready, waiting awake for the next one at
    // most `patience` after the last progress.
    void Follow(std::chrono::nanoseconds patience) noexcept {
        auto since = std::chrono::steady_clock::now();
        for (unsigned spins = 1; !Finished(); ++spins) {
            switch (FrameNext()) {
            case Step::Framed:
                since = std::chrono::steady_clock::now();
                continue;
            case Step::Failed:
                failed_ = true;
                return;
            case Step::NotReady:
                break;
            }
            if (patience.count() == 0 ||
                (spins % 64 == 0 && std::chrono::steady_clock::now() - since >= patience)) {
                return;
            }
            Pause();
        }
    }

    bool Finished() const { return failed_ || next_ == chunks_.size(); }
    // Every part is framed.
    bool Framed() const { return !failed_ && next_ == chunks_.size(); }
    size_t Items() const { return items_; }
    size_t Bytes() const { return bytes_; }

  private:
    enum class Step { Framed, NotReady, Failed };

    Step FrameNext() {
        const size_t k = next_;
        const size_t count = chunks_.size();
        Chunk& c = chunks_[k];
        if (!c.done.load(std::memory_order_acquire)) {
            return Step::NotReady;
        }
        if (c.failed) {
            return Step::Failed;
        }
        if (k + 1 < count && !c.met) {
            const Chunk& after = chunks_[k + 1];
            const size_t settled = after.settled.load(std::memory_order_acquire);
            if (settled == 0) {
                // It fails for good when its parse ended before it settled.
                return after.done.load(std::memory_order_acquire) ? Step::Failed : Step::NotReady;
            }
            Guarded(c, [&] { MeetNext(c, after, source_, settled); });
            if (c.failed || !c.met) {
                return Step::Failed;
            }
        }
        // The chunk gives the items from where the one before met it.
        const size_t from = k == 0 ? 0 : chunks_[k - 1].meet;
        c.from = c.own.Locate(from);
        // The window before the next meeting must lie in this chunk's part.
        if (!c.from.found || !c.to.found || (k + 1 < count && c.to.position < from + kMaxOffset)) {
            return Step::Failed;
        }
        c.items = c.to.Item() - c.from.Item();
        c.itemBytes = c.to.bytes - c.from.bytes;
        c.firstItem = items_;
        c.firstByte = bytes_;
        items_ += c.items;
        bytes_ += c.itemBytes;
        // Only the last part can end in the stream's last group.
        const size_t totalItems = k + 1 == count ? items_ : SIZE_MAX;
        Guarded(c, [&] { Frame(c, out_, room_, totalItems, groupStart_); });
        if (c.failed) {
            return Step::Failed;
        }
        ++next_;
        return Step::Framed;
    }

    std::span<Chunk> chunks_;
    std::span<const uint8_t> source_;
    uint8_t* out_;
    size_t room_;
    uint32_t* groupStart_;
    size_t next_ = 0;  // the first part not framed
    size_t items_ = 0; // items and item bytes of the framed parts
    size_t bytes_ = 0;
    bool failed_ = false;
};

} // namespace

size_t ChunkCount(std::span<const uint8_t> source, const ParallelOptions& options,
                  size_t participants) {
    const size_t n = source.size();
    if (n < options.minInput || n < 2 * kChunkAlign) {
        return 1;
    }
    // The page's work from some of its blocks spread over it: cheap
    // beside even a blank page's compression.
    constexpr uint64_t kSampleBlocks = 64;
    const uint64_t blocks = n / kChunkAlign;
    const uint64_t sampled = std::min(blocks, kSampleBlocks);
    uint64_t work = 0;
    for (uint64_t i = 0; i < sampled; ++i) {
        work += BlockWork(source.data() + blocks * i / sampled * kChunkAlign, 4);
    }
    work = work * blocks / sampled;
    const uint64_t perChunk = std::max<uint64_t>(1, options.minWork / kChunkAlign * kDataWork);
    const size_t byWork = static_cast<size_t>(work / perChunk);
    return std::max<size_t>(
        1, std::min({options.maxChunks, participants, n / MinChunkLength(options), byWork}));
}

std::vector<size_t> ChunkBegins(std::span<const uint8_t> source, size_t count, size_t minLength) {
    const std::vector<uint64_t> cost = BlockCosts(source);
    const size_t blocks = cost.size() - 1;
    std::vector<size_t> begins(count, 0);
    const size_t minBlocks = std::max<size_t>(1, (minLength + kChunkAlign - 1) / kChunkAlign);
    size_t block = 0;
    for (size_t k = 1; k < count; ++k) {
        const uint64_t target = cost[blocks] * k / count;
        size_t b = static_cast<size_t>(
            std::lower_bound(cost.begin() + static_cast<ptrdiff_t>(block), cost.end(), target) -
            cost.begin());
        // Every chunk keeps its minimum length, the last ones too.
        b = std::max(b, block + minBlocks);
        b = std::min(b, blocks - (count - k) * minBlocks);
        begins[k] = b * kChunkAlign;
        block = b;
    }
    return begins;
}

std::optional<FramedStream> CompressParallel(std::span<const uint8_t> source,
                                             const ParallelOptions& options, WorkerPool* pool,
                                             const std::function<uint8_t*(size_t)>& place) {
    const size_t n = source.size();
    if (pool == nullptr || n < options.minInput || n < 2 * kChunkAlign ||
        lzrw::CompressBound(n) > std::numeric_limits<uint32_t>::max()) {
        return std::nullopt;
    }
    const size_t count = ChunkCount(source, options, pool->Helpers() + 1);
    if (count < 2) {
        return std::nullopt;
    }
    try {
        std::vector<Chunk> chunks(count);
        const std::vector<size_t> begins = ChunkBegins(source, count, MinChunkLength(options));
        size_t shortest = n;
        for (size_t k = 0; k < count; ++k) {
            chunks[k].begin = begins[k];
            chunks[k].end = k + 1 < count ? begins[k + 1] : n;
            shortest = std::min(shortest, chunks[k].end - chunks[k].begin);
        }
        // A parse must not look past what the next one settled in the first round.
        const size_t margin = std::min(options.margin, shortest);
        for (Chunk& c : chunks) {
            c.margin = margin;
            c.limit = std::min(n, c.end + margin);
        }

        // The stream is framed into a buffer of the largest size it can have
        // (every item is one source byte at least), chunk by chunk in order
        // as the chunks are done, while the slower ones are still at work.
        const size_t maxGroups = (n + kGroupItems - 1) / kGroupItems + 1;
        const size_t room = 2 * maxGroups + n + kGroupItems + kSpill;
        auto framed = std::make_unique_for_overwrite<uint8_t[]>(room);
        auto starts = std::make_unique_for_overwrite<uint32_t[]>(maxGroups + 1);
        Framing framing(chunks, source, framed.get(), room, starts.get());

        // One round, in which no task waits for another, so that the caller
        // takes over the chunks of helpers that are slow to come: each chunk
        // is parsed and meets the next one's parse when that has begun.
        // Meetings left over are made by the framing.
        pool->Run(
            count,
            [&](size_t k) {
                Chunk& c = chunks[k];
                Guarded(c, [&] {
                    StartChunk(c, source, [&](size_t settled) {
                        c.settled.store(settled, std::memory_order_release);
                    });
                    if (k + 1 == count) {
                        c.to = c.own.Locate(n);
                    }
                });
                if (k + 1 < count && !c.failed) {
                    const size_t settled = chunks[k + 1].settled.load(std::memory_order_acquire);
                    if (settled != 0) {
                        Guarded(c, [&] { MeetNext(c, chunks[k + 1], source, settled); });
                    }
                }
                c.done.store(true, std::memory_order_release);
            },
            [&] { framing.Follow(kPatience); });
        framing.Follow(std::chrono::nanoseconds{0});
        if (!framing.Framed()) {
            return std::nullopt;
        }
        const size_t items = framing.Items();
        const size_t bytes = framing.Bytes();
        const size_t groups = (items + kGroupItems - 1) / kGroupItems;
        const size_t padding = groups * kGroupItems - items;
        const size_t size = 2 * groups + bytes + padding;
        uint8_t* const dst = framed.get();

        // Groups shared by two chunks get their control words from both.
        std::vector<std::pair<size_t, uint32_t>> shared;
        for (const Chunk& c : chunks) {
            shared.insert(shared.end(), c.partial.begin(), c.partial.end());
        }
        std::sort(shared.begin(), shared.end());
        for (size_t i = 0; i < shared.size();) {
            const size_t g = shared[i].first;
            uint32_t bits = 0;
            for (; i < shared.size() && shared[i].first == g; ++i) {
                bits |= shared[i].second;
            }
            dst[starts[g]] = static_cast<uint8_t>(bits);
            dst[starts[g] + 1] = static_cast<uint8_t>(bits >> 8);
        }
        std::fill(dst + size - padding, dst + size, uint8_t{0});
        starts[groups] = static_cast<uint32_t>(size);

        FramedStream result;
        result.size = size;
        result.inputSize = n;
        result.groupStart.assign(starts.get(), starts.get() + groups + 1);
        if (uint8_t* placed = place(size); placed != nullptr) {
            std::memcpy(placed, dst, size);
        } else {
            result.bytes = std::move(framed);
        }

        auto shares = std::make_shared<ChunkShares>();
        shares->shares.reserve(count);
        for (Chunk& c : chunks) {
            shares->shares.push_back({std::move(c.own), c.firstItem, c.from.Item()});
        }
        result.shares = std::move(shares);
        return result;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace squz
