// The overlay line decoders: the first page of a mapped GDI file, one line
// per call, with the state of each calling thread.
#include "nqsquz.h"

#include "first_page.h"
#include "gdi_file.h"
#include "lzrw.h"
#include "m9.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

enum class DecoderStage {
    None,   // nothing prepared
    Lines,  // decoding the page's lines
    Blank,  // the page's lines or data are over: blank lines
    Failed, // damaged data
};

struct LineDecoder {
    DecoderStage stage = DecoderStage::None;
    std::span<const uint8_t> data;
    size_t pos = 0;
    uint32_t linesLeft = 0;
    std::vector<uint8_t> row; // the line last decoded (the seed of the next M9 row)
    lzrw::DecodeState lzrw;
};

thread_local LineDecoder t_lzrwLines;
thread_local LineDecoder t_m9Lines;

BOOL Prepare(LineDecoder& d, const BYTE* view, ULONG cbView, uint16_t method) {
    d = LineDecoder{};
    if (view == nullptr) {
        return FALSE;
    }
    const auto page = squeeze::LocateFirstPage(
        {reinterpret_cast<const std::byte*>(view), static_cast<size_t>(cbView)}, method);
    if (!page) {
        return FALSE;
    }
    d.data = page->data;
    d.linesLeft = page->lineCount;
    d.row.assign(page->bytesPerLine, 0);
    d.stage = DecoderStage::Lines;
    return TRUE;
}

// Decodes the next row into d.row; false on damaged data.
bool NextLzrwRow(LineDecoder& d) {
    const lzrw::DecodeResult r = lzrw::Decompress(d.lzrw, d.data.subspan(d.pos), d.row);
    d.pos += r.consumed;
    switch (r.status) {
    case lzrw::DecodeStatus::Full:
        return true;
    case lzrw::DecodeStatus::InputEnd:
        d.stage = DecoderStage::Blank;
        return true;
    default:
        return false;
    }
}

bool NextM9Row(LineDecoder& d) {
    if (d.pos == d.data.size()) {
        d.stage = DecoderStage::Blank;
        std::fill(d.row.begin(), d.row.end(), uint8_t{0});
        return true;
    }
    return m9::DecodeRow(d.data, d.pos, d.row);
}

BOOL TakeLine(LineDecoder& d, BYTE* line, ULONG cbLine, bool (*next)(LineDecoder&)) {
    if (line == nullptr) {
        return FALSE;
    }
    std::memset(line, 0, cbLine);
    if (d.stage == DecoderStage::Lines && d.linesLeft == 0) {
        d.stage = DecoderStage::Blank;
    }
    if (d.stage == DecoderStage::Lines) {
        --d.linesLeft;
        if (!next(d)) {
            d.stage = DecoderStage::Failed;
        } else {
            std::memcpy(line, d.row.data(), std::min<size_t>(cbLine, d.row.size()));
            return TRUE;
        }
    }
    return d.stage == DecoderStage::Blank ? TRUE : FALSE;
}

} // namespace

extern "C" BOOL WINAPI InitDeLzw(const BYTE* view, ULONG cbView) {
    return Prepare(t_lzrwLines, view, cbView, GDI_METHOD_LZRW);
}

extern "C" BOOL WINAPI InitDeMode9(const BYTE* view, ULONG cbView) {
    return Prepare(t_m9Lines, view, cbView, GDI_METHOD_M9);
}

extern "C" BOOL WINAPI GetOneScanLine(BYTE* line, ULONG cbLine) {
    return TakeLine(t_lzrwLines, line, cbLine, NextLzrwRow);
}

extern "C" BOOL WINAPI GetOneLineMode9(BYTE* line, ULONG cbLine) {
    return TakeLine(t_m9Lines, line, cbLine, NextM9Row);
}
