// DLL32_FastSquz: the LZRW page compressor, resumable across calls of one
// page so that the driver can grow its buffer and go on. A large page is
// compressed whole on several threads in its first call and handed out as
// the room allows, stopping where the sequential compressor would stop.
#include "nqsquz.h"

#include "fast_squz_tuning.h"
#include "lzrw.h"
#include "parallel_lzrw.h"
#include "worker_pool.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

using lzrw::kGroupRoom;
using lzrw::kMaxOffset;

std::mutex g_tuningLock;
squz::ParallelOptions g_tuning;

// A page compressed whole, handed out over calls.
struct Handout {
    squz::FramedStream stream;
    size_t nextGroup = 0; // the first group not handed out
    size_t consumed = 0;  // source bytes of the handed-out groups
    size_t total = 0;     // source bytes of the page
    // Source bytes [consumed - kMaxOffset, consumed + 2), zero before the
    // page: what a sequential continuation needs of the input before it.
    std::array<uint8_t, kMaxOffset + 2> recent{};
};

// A page's compression that stopped for want of room: a sequential state or
// a stream being handed out.
struct PendingStream {
    std::unique_ptr<lzrw::CompressState> state;
    std::unique_ptr<Handout> handout;
    ULONG written; // cjCompressOut when it stopped
};

std::mutex g_pendingLock;
std::unordered_map<const SquzContext*, PendingStream> g_pending;

// The stopped stream this context continues, if any; a stopped stream of
// the context that it does not continue is dropped.
PendingStream TakePending(const SquzContext* context) {
    std::lock_guard lock(g_pendingLock);
    const auto it = g_pending.find(context);
    if (it == g_pending.end()) {
        return {};
    }
    PendingStream p = std::move(it->second);
    g_pending.erase(it);
    if (context->cjCompressOut == 0 || p.written != context->cjCompressOut) {
        return {};
    }
    return p;
}

void KeepPending(const SquzContext* context, PendingStream p) {
    p.written = context->cjCompressOut;
    std::lock_guard lock(g_pendingLock);
    g_pending[context] = std::move(p);
}

// Keeps the input bytes around the new stop point; input holds the page
// from `from` on and h.recent those around `from`.
void KeepRecent(Handout& h, const BYTE* input, size_t from, size_t stop) {
    std::array<uint8_t, kMaxOffset + 2> next{};
    for (size_t i = 0; i < next.size(); ++i) {
        const size_t at = stop + i; // position + kMaxOffset
        if (at < kMaxOffset || at - kMaxOffset >= h.total) {
            continue;
        }
        const size_t p = at - kMaxOffset;
        next[i] = p >= from ? input[p - from] : h.recent[p + kMaxOffset - from];
    }
    h.recent = next;
}

// Hands out the groups that fit the room, as the sequential compressor
// would write them. Returns the source bytes they cover.
size_t HandOut(Handout& h, const BYTE* input, BYTE* dst, size_t room) {
    if (room < kGroupRoom) {
        return 0;
    }
    const auto& start = h.stream.groupStart;
    const size_t groups = h.stream.Groups();
    const size_t first = h.nextGroup;
    const size_t limit = start[first] + room - kGroupRoom;
    const size_t last = static_cast<size_t>(
        std::upper_bound(start.begin() + static_cast<ptrdiff_t>(first),
                         start.begin() + static_cast<ptrdiff_t>(groups), limit) -
        start.begin());
    if (h.stream.bytes) {
        std::memcpy(dst, h.stream.bytes.get() + start[first], start[last] - start[first]);
    }
    const size_t from = h.consumed;
    h.consumed = h.stream.SourceOf(last);
    h.nextGroup = last;
    if (last < groups) {
        KeepRecent(h, input, from, h.consumed);
    }
    return h.consumed - from;
}

// The sequential compressor's state where the handed-out groups end: its
// table entries that are still in reach are the item starts of the last
// kMaxOffset bytes.
std::unique_ptr<lzrw::CompressState> SequentialState(const Handout& h) {
    auto state = std::make_unique<lzrw::CompressState>();
    lzrw::ResetCompressor(*state);
    const size_t stop = h.consumed;
    const size_t window = stop > kMaxOffset ? stop - kMaxOffset : 0;
    state->position = stop;
    std::copy_n(h.recent.begin(), kMaxOffset, state->history.begin());
    const auto byteAt = [&](size_t p) { return h.recent[p + kMaxOffset - stop]; };

    // A group covers at least kGroupItems source bytes: this one begins
    // before the window.
    constexpr size_t kBack = kMaxOffset / lzrw::kGroupItems + 2;
    const size_t g = h.nextGroup > kBack ? h.nextGroup - kBack : 0;
    lzrw::WalkItems(
        {h.stream.bytes.get(), h.stream.size}, h.stream.groupStart[g], h.stream.SourceOf(g),
        [&](const lzrw::ItemAt& item) {
            const size_t pos = item.position;
            if (pos >= stop) {
                return true;
            }
            if (pos >= window && pos + lzrw::kMinMatch <= h.total) {
                state->slots[lzrw::Hash(byteAt(pos), byteAt(pos + 1), byteAt(pos + 2))] =
                    static_cast<uint32_t>(pos + 1);
            }
            return false;
        });
    return state;
}

} // namespace

namespace squz {

ParallelOptions FastSquzTuning() {
    std::lock_guard lock(g_tuningLock);
    return g_tuning;
}

void SetFastSquzTuning(const ParallelOptions& options) {
    std::lock_guard lock(g_tuningLock);
    g_tuning = options;
}

} // namespace squz

extern "C" ULONG WINAPI DLL32_FastSquz(const BYTE* input, BYTE* base, SquzContext* context,
                                       ULONG /*reserved*/) {
    if (context == nullptr || input == nullptr || base == nullptr ||
        context->ulSquzMode != SQUZ_MODE_LZRW || context->cjCompressIn == 0 ||
        context->cjCompressOut > context->cjCompressRoom) {
        return 0;
    }
    PendingStream pending = TakePending(context);
    const ULONG done = context->cjCompressOut;
    const size_t room = context->cjCompressRoom - done;
    BYTE* dst = base + done;

    if (!pending.handout && !pending.state && room >= kGroupRoom) {
        const squz::ParallelOptions tuning = squz::FastSquzTuning();
        if (context->cjCompressIn >= tuning.minInput) {
            std::optional<squz::FramedStream> stream = squz::CompressParallel(
                {input, context->cjCompressIn}, tuning, squz::SharedPool(tuning.maxChunks),
                [&](size_t size) { return size + kGroupRoom <= room ? dst : nullptr; });
            if (stream) {
                pending.handout = std::make_unique<Handout>();
                pending.handout->stream = std::move(*stream);
                pending.handout->total = context->cjCompressIn;
            }
        }
    }
    if (pending.handout) {
        Handout& h = *pending.handout;
        if (context->cjCompressIn == h.total - h.consumed) {
            const size_t before = h.stream.groupStart[h.nextGroup];
            const size_t consumed = HandOut(h, input, dst, room);
            context->cjCompressOut =
                done + static_cast<ULONG>(h.stream.groupStart[h.nextGroup] - before);
            if (h.nextGroup < h.stream.Groups()) {
                KeepPending(context, std::move(pending));
            }
            return static_cast<ULONG>(consumed);
        }
        // The caller goes on with other input than the rest of the page:
        // carry on as the sequential compressor would from here.
        pending.state = SequentialState(h);
        pending.handout.reset();
    }

    if (!pending.state) {
        pending.state = std::make_unique<lzrw::CompressState>();
        lzrw::ResetCompressor(*pending.state);
    }
    const lzrw::CompressResult r =
        lzrw::Compress(*pending.state, {input, context->cjCompressIn}, {dst, room});
    context->cjCompressOut = done + static_cast<ULONG>(r.written);
    if (r.consumed < context->cjCompressIn) {
        KeepPending(context, std::move(pending));
    }
    return static_cast<ULONG>(r.consumed);
}
