// The library's LZRW page-data codec (method 2): the compressor that turns a
// stored page into method 2 before it is sent, and the decoder that unpacks a
// method-2 page for line doubling. Both are thin layers over the shared codec
// of lzrw.h. The blocks and the decoder's window with its state belong to the
// calling process.
#pragma once

#include "lzrw.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tslib {

// The 12-bit hash slot of three bytes.
uint32_t LzrwHash(uint8_t b0, uint8_t b1, uint8_t b2);

// The work record of one compression: the hash table and where the stream stands.
struct LzrwWork {
    lzrw::CompressState state;
    uint32_t consumed = 0;        // source bytes taken so far
    uint32_t controlPosition = 0; // compressed length so far: the complete groups
};

// Makes the work record ready for a new page.
void LzrwStartWork(LzrwWork& work);

// Goes on with the page held in work: the source from work.consumed on, into
// output from work.controlPosition on, until the page is done or fewer than
// 40 bytes of room would remain for the next group. Returns the source bytes
// consumed in all; the last group is padded once the whole page is taken.
uint32_t LzrwCompress(std::span<const uint8_t> source, std::span<uint8_t> output, LzrwWork& work);

// Compresses a page into this process's compressed block (tagged, owner slot
// 9), growing the block until the page fits. The compressed length, 0 on
// failure or for an empty page; the data is CompressedData() until
// FreeCompressBlock() or the next CompressPage/AllocDecodeBuffer.
uint32_t CompressPage(std::span<const uint8_t> source);
std::span<const uint8_t> CompressedData();
void FreeCompressBlock();

// Makes the compressed block a decode target of size bytes: 1, or 0 when no
// block could be had. The target is DecodeBuffer().
int AllocDecodeBuffer(uint32_t size);
std::span<uint8_t> DecodeBuffer();

// Starts a new stream: no control word, no copy in progress (the window stays).
void LzrwResetDecoder();

// Decodes into the whole of out, going on with the stream begun at the last
// reset. 1: the output is full, or the input ended where a control word or an
// item was due (the rest of the output is zero). 0: the input ended inside a
// control word or an item, or holds a copy of length 0.
int LzrwDecompress(std::span<uint8_t> out, std::span<const uint8_t> in);

// The page with the bytes of every whole 32-bit word reversed (0 1 2 3 become
// 3 2 1 0; trailing bytes stay as they are), in this process's own buffer:
// the caller's page is never changed, so a page offered again is sent as it
// was first. Valid until the next call; nullopt when no buffer could be had.
std::optional<std::span<const uint8_t>> SwapDwordBytes(std::span<const uint8_t> page);

} // namespace tslib
