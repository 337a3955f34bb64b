// The overlay line decoders: the first page of a mapped GDI file, one line
// per call, with all their state in the caller's record.
#include "nqsquz.h"

#include "first_page.h"
#include "gdi_file.h"
#include "lzrw.h"
#include "m9.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <type_traits>

namespace {

// None has to keep the value 0, because a zeroed record is read through this enum. Blank and
// Failed are final until the record is prepared again.
enum class DecoderStage : uint8_t {
    None,   // nothing prepared (a zeroed record)
    Lines,  // decoding the page's lines
    Blank,  // the page's lines or data are over: blank lines
    Failed, // damaged data
};

// Lives inside the caller's byte record. data points into the mapped file and is not owned.
struct LineDecoder {
    DecoderStage stage;
    uint16_t method;
    uint16_t bytesPerLine;
    uint32_t linesLeft;
    const uint8_t* data;
    size_t size;
    size_t pos;
    lzrw::DecodeState lzrw;
    uint8_t row[SQUZ_LINE_MAX]; // the line last decoded (the seed of the next M9 row)

    std::span<const uint8_t> Data() const { return {data, size}; }
    std::span<uint8_t> Row() { return {row, bytesPerLine}; }
};

// Being trivially copyable also means no destructor is needed, so the caller can drop or overwrite
// the record at any time.
static_assert(std::is_trivially_copyable_v<LineDecoder>);
static_assert(sizeof(LineDecoder) <= sizeof(SquzLineDecoder));
static_assert(alignof(LineDecoder) <= alignof(SquzLineDecoder));

LineDecoder* Of(SquzLineDecoder* state) {
    return std::launder(reinterpret_cast<LineDecoder*>(state->bytes));
}

BOOL Prepare(SquzLineDecoder* state, const BYTE* view, ULONG cbView, uint16_t method) {
    if (state == nullptr) {
        return FALSE;
    }
    // Clears whatever an earlier page left behind, so each failing return below leaves the stage
    // at None and later line calls answer FALSE.
    LineDecoder* d = new (state->bytes) LineDecoder{};
    if (view == nullptr) {
        return FALSE;
    }
    const auto page = squeeze::LocateFirstPage(
        {reinterpret_cast<const std::byte*>(view), static_cast<size_t>(cbView)}, method);
    // Row() spans bytesPerLine bytes of the fixed row array, so a longer line would run past it.
    if (!page || page->bytesPerLine > SQUZ_LINE_MAX) {
        return FALSE;
    }
    d->method = method;
    d->data = page->data.data();
    d->size = page->data.size();
    d->linesLeft = page->lineCount;
    d->bytesPerLine = page->bytesPerLine;
    d->stage = DecoderStage::Lines;
    return TRUE;
}

// Decodes the next row into d.row; false on damaged data.
bool NextLzrwRow(LineDecoder& d) {
    const lzrw::DecodeResult r = lzrw::Decompress(d.lzrw, d.Data().subspan(d.pos), d.Row());
    d.pos += r.consumed;
    switch (r.status) {
    case lzrw::DecodeStatus::Full:
        return true;
    // The input ran out during this call: its row is still handed out, and blank lines begin with
    // the next call.
    case lzrw::DecodeStatus::InputEnd:
        d.stage = DecoderStage::Blank;
        return true;
    default:
        return false;
    }
}

bool NextM9Row(LineDecoder& d) {
    // Data may end only between rows here. The row is cleared because it still holds the previous
    // line, which TakeLine would otherwise copy out again.
    if (d.pos == d.size) {
        d.stage = DecoderStage::Blank;
        std::fill_n(d.row, d.bytesPerLine, uint8_t{0});
        return true;
    }
    return m9::DecodeRow(d.Data(), d.pos, d.Row());
}

// Shared by both line getters; next decodes one row into d.row, and its false result turns the
// stage to Failed for good.
BOOL TakeLine(SquzLineDecoder* state, BYTE* line, ULONG cbLine, uint16_t method,
              bool (*next)(LineDecoder&)) {
    if (line == nullptr) {
        return FALSE;
    }
    // Zeroed before any check, so failing calls, blank lines and the padding of short lines need
    // no clearing of their own.
    std::memset(line, 0, cbLine);
    if (state == nullptr) {
        return FALSE;
    }
    LineDecoder& d = *Of(state);
    // A getter of the other method is refused without touching the stage, so the matching getter
    // can still go on.
    if (d.stage == DecoderStage::None || d.method != method) {
        return FALSE;
    }
    // With a lineCount of 2, two calls decode and the third lands here and returns a blank line.
    if (d.stage == DecoderStage::Lines && d.linesLeft == 0) {
        d.stage = DecoderStage::Blank;
    }
    if (d.stage == DecoderStage::Lines) {
        --d.linesLeft;
        if (!next(d)) {
            d.stage = DecoderStage::Failed;
        } else {
            // With bytesPerLine 100, a cbLine of 128 gets 100 bytes and 28 zeros, and a cbLine of
            // 80 gets the first 80.
            std::memcpy(line, d.row, std::min<size_t>(cbLine, d.bytesPerLine));
            return TRUE;
        }
    }
    return d.stage == DecoderStage::Blank ? TRUE : FALSE;
}

} // namespace

extern "C" BOOL WINAPI InitDeLzw(SquzLineDecoder* state, const BYTE* view, ULONG cbView) {
    return Prepare(state, view, cbView, GDI_METHOD_LZRW);
}

extern "C" BOOL WINAPI InitDeMode9(SquzLineDecoder* state, const BYTE* view, ULONG cbView) {
    return Prepare(state, view, cbView, GDI_METHOD_M9);
}

extern "C" BOOL WINAPI GetOneScanLine(SquzLineDecoder* state, BYTE* line, ULONG cbLine) {
    return TakeLine(state, line, cbLine, GDI_METHOD_LZRW, NextLzrwRow);
}

extern "C" BOOL WINAPI GetOneLineMode9(SquzLineDecoder* state, BYTE* line, ULONG cbLine) {
    return TakeLine(state, line, cbLine, GDI_METHOD_M9, NextM9Row);
}
