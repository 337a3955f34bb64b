// LZRW compression of a whole input on several threads, byte for byte the
// stream of the sequential compressor (lzrw::Compress in one call).
//
// At an item start q the compressor's further output depends only on q, the
// data, and the table entries that point into the last kMaxOffset bytes,
// which are the item starts in [q - kMaxOffset, q) (an empty slot and one
// that points farther back both give a literal). So the input is cut into
// chunks, each parsed from a fresh table; a chunk's parse is run on past its
// end until it meets the next chunk's parse at an item start with the same
// item starts in the window before it. From there on the next chunk's items
// are the true ones. The items are then framed into groups again.
#pragma once

#include "worker_pool.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace squz {

struct ParallelOptions {
    size_t maxChunks = 12;        // chunks (and threads) at most
    size_t minInput = 256 * 1024; // smaller inputs are left to the sequential compressor
    size_t minChunk = 128 * 1024; // no chunk shorter than this
    size_t margin = 16 * 1024;    // how far a parse may run past its chunk to meet the next
    // Compression work of this many bytes of data (other than long runs of one
    // byte) per chunk at least: a page cheaper than two chunks of it, such as
    // a blank page, is left to the sequential compressor.
    size_t minWork = 256 * 1024;
};

struct ChunkShares; // the chunks' own streams, kept to answer SourceOf

// A compressed stream with where its groups begin.
struct FramedStream {
    std::unique_ptr<uint8_t[]> bytes; // the stream, unless it went to the caller's buffer
    size_t size = 0;                  // stream bytes
    size_t inputSize = 0;
    std::vector<uint32_t> groupStart; // offset of group g's control word; [groups] = size
    std::shared_ptr<const ChunkShares> shares;

    size_t Groups() const { return groupStart.size() - 1; }
    // The source position of group g's first item; the input size for g == Groups().
    size_t SourceOf(size_t group) const;
};

// The shortest chunk the options allow.
size_t MinChunkLength(const ParallelOptions& options);

// How many chunks `source` is cut into: at most `participants` (the threads
// that take part) and what its length and compression work allow; 1 when it
// is best compressed sequentially.
size_t ChunkCount(std::span<const uint8_t> source, const ParallelOptions& options,
                  size_t participants);

// Where the chunks begin when source is cut into count of about the same
// compression work, none shorter than minLength; count * minLength must
// not exceed the source.
std::vector<size_t> ChunkBegins(std::span<const uint8_t> source, size_t count, size_t minLength);

// Compresses the whole of `source` into the stream lzrw::Compress writes
// from a fresh state. `place(size)` answers where the stream of `size`
// bytes is to be written (nullptr: into the result's bytes). Answers nullopt
// when the input is too small, the chunks do not meet within the margin, or
// memory or threads fail; the caller then compresses sequentially.
std::optional<FramedStream> CompressParallel(std::span<const uint8_t> source,
                                             const ParallelOptions& options, WorkerPool* pool,
                                             const std::function<uint8_t*(size_t)>& place);

} // namespace squz
