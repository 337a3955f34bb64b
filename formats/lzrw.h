// LZRW, the page-data compression of method 2: a byte-oriented LZ77 variant.
//
// A stream is a sequence of groups. Each group is a 16-bit little-endian
// control word followed by 16 items; bit i of the control word (bit 0 first)
// says whether item i is a literal (0: one byte, the byte itself) or a copy
// (1: two bytes, byte 0 = length << 2 | offset >> 8, byte 1 = offset & 0xFF).
// A copy repeats `length` bytes (3 to 63) from `offset` bytes (1 to 1,023)
// back in the output produced so far; source and destination may overlap.
// The compressor pads the last group with zero literals, so decoded data may
// be up to 15 bytes longer than the original; the reader knows the page size.
// Nothing marks the end of a stream.
//
// These are pure functions over records the caller keeps, so several
// compressions or decodings may run side by side.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lzrw {

inline constexpr size_t kGroupItems = 16;
inline constexpr size_t kMinMatch = 3;
inline constexpr size_t kMaxMatch = 63;
inline constexpr size_t kMaxOffset = 1023;
inline constexpr size_t kHashSlots = 4096;
// A group is begun only while this much output room remains from its control
// word on; the largest group (control word and 16 copies) is 34 bytes.
inline constexpr size_t kGroupRoom = 40;
// The decoder's window: an offset field of 0 reaches this far back.
inline constexpr size_t kWindowSize = 1024;

// The 12-bit hash slot of three bytes, in unsigned 32-bit arithmetic.
constexpr uint32_t Hash(uint8_t b0, uint8_t b1, uint8_t b2) {
    const uint32_t v = (uint32_t{b0} << 8) ^ (uint32_t{b1} << 4) ^ uint32_t { b2 };
    return ((v * 40543u) >> 4) & 0xFFFu;
}

// What the compressor keeps between the calls of one stream. A stream that
// stops for want of output room resumes with the rest of its input in the
// next call, and the pieces of output join into the stream one call would
// have written.
struct CompressState {
    uint64_t position = 0;                   // source bytes of the stream consumed so far
    std::array<uint32_t, kHashSlots> slots;  // stream position + 1 of a candidate; 0 empty
    std::array<uint8_t, kMaxOffset> history; // the last source bytes before `position`
};

// Makes the state ready for a new stream (clears the hash table).
void ResetCompressor(CompressState& state);

struct CompressResult {
    size_t consumed; // source bytes taken
    size_t written;  // output bytes of complete groups, the call's share of the stream
};

// Compresses `source`, the rest of the stream (its end is the stream's end),
// into `out`. It stops after a complete group when fewer than kGroupRoom
// bytes of `out` remain beyond the next group's control word, and then
// returns consumed < source.size(); the caller resumes with the same state,
// the source from `consumed` on, and output following the `written` bytes.
// Once the whole source is consumed the last group is padded and complete.
// Never writes past `out`; with less than kGroupRoom bytes it takes nothing.
CompressResult Compress(CompressState& state, std::span<const uint8_t> source,
                        std::span<uint8_t> out);

// Output room that always takes a whole stream of n bytes in one call.
constexpr size_t CompressBound(size_t n) {
    return (n + kGroupItems - 1) / kGroupItems * (2 + kGroupItems) + kGroupRoom;
}

// An item of a stream, found without decoding.
struct ItemAt {
    size_t offset;    // where its bytes lie in the stream
    size_t position;  // its source position: the bytes decoded before it
    size_t group;     // its group, counted from where the walk began
    size_t slot;      // its place in the group
    uint32_t control; // its group's control word

    bool Copy() const { return (control >> slot & 1) != 0; }
};

struct ItemWalk {
    // The item the walk stopped at; else the end of the walk (the next
    // control word, slot 0, no control word).
    ItemAt at;
    bool stopped;
};

// Walks the items of the whole groups of `stream` from the control word at
// `offset`, whose first item lies at source position `position`, calling
// visit(item) before each; a visit that answers true stops the walk there.
template <class Visit>
ItemWalk WalkItems(std::span<const uint8_t> stream, size_t offset, size_t position, Visit visit) {
    const uint8_t* s = stream.data();
    size_t group = 0;
    for (; offset < stream.size(); ++group) {
        ItemAt item{offset + 2, position, group, 0,
                    uint32_t{s[offset]} | uint32_t{s[offset + 1]} << 8};
        for (; item.slot < kGroupItems; ++item.slot) {
            if (visit(item)) {
                return {item, true};
            }
            const bool copy = item.Copy();
            item.position += copy ? s[item.offset] >> 2 : 1;
            item.offset += copy ? 2 : 1;
        }
        offset = item.offset;
        position = item.position;
    }
    return {{offset, position, group, 0, 0}, false};
}

// What the decoder keeps between calls, so that a stream may be decoded a
// few bytes (a line) at a time.
struct DecodeState {
    std::array<uint8_t, kWindowSize> window{}; // the last output bytes, oldest first
    uint16_t control = 0;                      // the rest of the current control word
    uint8_t itemsLeft = 0;                     // items left under it
    uint8_t copyLeft = 0;                      // bytes of the current copy still to produce
    uint16_t copyDistance = 0;                 // how far back the current copy reads
};

enum class DecodeStatus {
    Full,      // the output is full
    InputEnd,  // the input ended where an item or control word was due; the rest is zero
    Truncated, // the input ended inside a control word or an item
    Invalid,   // a copy of length 0
};

struct DecodeResult {
    DecodeStatus status;
    size_t consumed; // input bytes taken
    size_t produced; // output bytes decoded; the rest of the output is zero
};

// Decodes from `in` into the whole of `out`, continuing the stream `state`
// holds. Reads nothing past `in` and writes nothing past `out`. A copy that
// was begun goes on even when the input has ended; only where a control word
// or an item must be read does the end of the input end decoding.
DecodeResult Decompress(DecodeState& state, std::span<const uint8_t> in, std::span<uint8_t> out);

} // namespace lzrw
