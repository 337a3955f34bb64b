/*
 * Compresses pages, decodes them and reverses the bytes of their 32-bit words, with the working
 * memory held in one state per process. CompressPage drives LzrwCompress over a growing block,
 * resuming where the last round stopped. Decoding uses the same block: AllocDecodeBuffer replaces
 * any compressed page, LzrwResetDecoder starts a stream and LzrwDecompress carries it on. Spans
 * handed out point into this state and end with the next call that replaces their buffer.
 */
#include "lzrw_codec.h"

#include "tagged_block.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace tslib {
namespace {

// A page of under 80 bytes gets less than a group's room from half its size,
// and a growth of an eighth adds nothing to a page of under 8 bytes: both
// steps have a floor, so that every page ends up fitting.
constexpr uint64_t kFirstBlockFloor = 2 * lzrw::kGroupRoom;
constexpr uint64_t kGrowthFloor = 2 * lzrw::kGroupRoom;

struct CodecState {
    TaggedBlock compressBlock;
    uint32_t compressedLength = 0;
    lzrw::DecodeState decoder;
    std::vector<uint8_t> swapped;
};

// Held for the life of the process; never torn down behind the memory services.
CodecState& Codec() {
    static CodecState* state = new CodecState;
    return *state;
}

} // namespace

uint32_t LzrwHash(uint8_t b0, uint8_t b1, uint8_t b2) {
    return lzrw::Hash(b0, b1, b2);
}

// Must run before the first LzrwCompress of a page; later rounds of the same page must not repeat
// it, or the stream would start over.
void LzrwStartWork(LzrwWork& work) {
    lzrw::ResetCompressor(work.state);
    work.consumed = 0;
    work.controlPosition = 0;
}

uint32_t LzrwCompress(std::span<const uint8_t> source, std::span<uint8_t> output, LzrwWork& work) {
    // Also keeps both subspan calls below within range.
    if (work.consumed >= source.size() || work.controlPosition > output.size()) {
        return work.consumed;
    }
    const lzrw::CompressResult r = lzrw::Compress(work.state, source.subspan(work.consumed),
                                                  output.subspan(work.controlPosition));
    work.consumed += static_cast<uint32_t>(r.consumed);
    work.controlPosition += static_cast<uint32_t>(r.written);
    return work.consumed;
}

// Starts at half the page size and grows by an eighth: 8000 bytes try 4000, then 5000, then 6000.
// A failure frees the block, so no partial stream remains.
uint32_t CompressPage(std::span<const uint8_t> source) {
    CodecState& codec = Codec();
    codec.compressBlock.Free();
    codec.compressedLength = 0;
    const uint64_t n = source.size();
    // Lengths and positions are kept in 32 bits, so a larger page is refused.
    if (n == 0 || n > UINT32_MAX) {
        return 0;
    }
    uint64_t capacity = std::max(n / 2, kFirstBlockFloor);
    if (capacity > UINT32_MAX || !codec.compressBlock.Allocate(static_cast<uint32_t>(capacity))) {
        return 0;
    }
    // The nothrow form turns a failed allocation into the result 0 instead of an exception.
    auto work = std::unique_ptr<LzrwWork>(new (std::nothrow) LzrwWork);
    if (!work) {
        codec.compressBlock.Free();
        return 0;
    }
    LzrwStartWork(*work);
    // The stream resumes in the grown block; its bytes equal one pass over a block large enough.
    while (LzrwCompress(source, codec.compressBlock.bytes(), *work) < n) {
        capacity += std::max(n / 8, kGrowthFloor);
        // Resize has to keep the bytes already written, since the next round writes from
        // controlPosition on.
        if (capacity > UINT32_MAX || !codec.compressBlock.Resize(static_cast<uint32_t>(capacity))) {
            codec.compressBlock.Free();
            return 0;
        }
    }
    // The block is usually larger than the stream, so the length is recorded apart from it.
    codec.compressedLength = work->controlPosition;
    return codec.compressedLength;
}

std::span<const uint8_t> CompressedData() {
    const CodecState& codec = Codec();
    if (!codec.compressBlock) {
        return {};
    }
    return codec.compressBlock.bytes().first(
        std::min(codec.compressedLength, codec.compressBlock.size()));
}

void FreeCompressBlock() {
    Codec().compressBlock.Free();
    Codec().compressedLength = 0;
}

int AllocDecodeBuffer(uint32_t size) {
    CodecState& codec = Codec();
    // Cleared before the allocation, so CompressedData() is empty from here on, whether or not a
    // block is had.
    codec.compressedLength = 0;
    return codec.compressBlock.Allocate(size) ? 1 : 0;
}

std::span<uint8_t> DecodeBuffer() {
    const CodecState& codec = Codec();
    return codec.compressBlock ? codec.compressBlock.bytes() : std::span<uint8_t>{};
}

// Must be called before the first piece of a new page; between pieces of one page it would drop a
// pending copy and the rest of the control word.
void LzrwResetDecoder() {
    lzrw::DecodeState& d = Codec().decoder;
    d.control = 0;
    d.itemsLeft = 0;
    d.copyLeft = 0;
    d.copyDistance = 0;
}

int LzrwDecompress(std::span<uint8_t> out, std::span<const uint8_t> in) {
    // Nothing is asked for, so the decoder state stays as it was.
    if (out.empty()) {
        return 1;
    }
    const lzrw::DecodeResult r = lzrw::Decompress(Codec().decoder, in, out);
    return r.status == lzrw::DecodeStatus::Full || r.status == lzrw::DecodeStatus::InputEnd ? 1 : 0;
}

// The page must not be the span of an earlier call: it would lie in the same vector, which is
// resized and overwritten here.
std::optional<std::span<const uint8_t>> SwapDwordBytes(std::span<const uint8_t> page) {
    std::vector<uint8_t>& out = Codec().swapped;
    try {
        out.resize(page.size());
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    // Rounds down to whole words: of 10 bytes, 8 are reversed in two groups and the last 2 are
    // copied as they are.
    const size_t whole = page.size() / 4 * 4;
    for (size_t i = 0; i < whole; i += 4) {
        out[i] = page[i + 3];
        out[i + 1] = page[i + 2];
        out[i + 2] = page[i + 1];
        out[i + 3] = page[i];
    }
    std::copy(page.begin() + static_cast<ptrdiff_t>(whole), page.end(),
              out.begin() + static_cast<ptrdiff_t>(whole));
    return std::span<const uint8_t>(out);
}

} // namespace tslib
