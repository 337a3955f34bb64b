// DLL32_FastSquz: the LZRW page compressor, resumable across calls of one
// page so that the driver can grow its buffer and go on.
#include "nqsquz.h"

#include "lzrw.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace {

// A page's compression that stopped for want of room.
struct PendingStream {
    std::unique_ptr<lzrw::CompressState> state;
    ULONG written; // cjCompressOut when it stopped
};

std::mutex g_pendingLock;
std::unordered_map<const SquzContext*, PendingStream> g_pending;

// The state to go on with for this context: the stopped stream when the
// context continues it, else a fresh one.
std::unique_ptr<lzrw::CompressState> TakeState(const SquzContext* context) {
    std::unique_ptr<lzrw::CompressState> state;
    {
        std::lock_guard lock(g_pendingLock);
        const auto it = g_pending.find(context);
        if (it != g_pending.end()) {
            if (context->cjCompressOut != 0 && it->second.written == context->cjCompressOut) {
                state = std::move(it->second.state);
            }
            g_pending.erase(it);
        }
    }
    if (!state) {
        state = std::make_unique<lzrw::CompressState>();
        lzrw::ResetCompressor(*state);
    }
    return state;
}

} // namespace

extern "C" ULONG WINAPI DLL32_FastSquz(const BYTE* input, BYTE* base, SquzContext* context,
                                       ULONG /*reserved*/) {
    if (context == nullptr || input == nullptr || base == nullptr ||
        context->ulSquzMode != SQUZ_MODE_LZRW || context->cjCompressIn == 0 ||
        context->cjCompressOut > context->cjCompressRoom) {
        return 0;
    }
    std::unique_ptr<lzrw::CompressState> state = TakeState(context);
    const ULONG done = context->cjCompressOut;
    const lzrw::CompressResult r =
        lzrw::Compress(*state, {input, context->cjCompressIn},
                       {base + done, static_cast<size_t>(context->cjCompressRoom - done)});
    context->cjCompressOut = done + static_cast<ULONG>(r.written);
    if (r.consumed < context->cjCompressIn) {
        std::lock_guard lock(g_pendingLock);
        g_pending[context] = PendingStream{std::move(state), context->cjCompressOut};
    }
    return static_cast<ULONG>(r.consumed);
}
