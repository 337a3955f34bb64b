// The compression library NQSQUZ.DLL: the page compressors the driver binds
// by name, and the line decoders of its overlay merge. Every entry point has
// C linkage.
//
// LZRW (method 2) is the library's page-data format (formats/lzrw.h); M9
// (method 3) is our delta-row format (formats/m9.h, docs/m9-format.md).
#pragma once

#include "wintypes.h"

// The record the driver hands to DLL32_FastSquz, in this order.
struct SquzContext {
    ULONG cjCompressIn;   // input bytes of this call
    ULONG ulSquzMode;     // SQUZ_MODE_LZRW; any other mode compresses nothing
    ULONG cjCompressOut;  // bytes of the page's stream written so far
    ULONG cjCompressRoom; // room for the stream from the destination base
};

static_assert(sizeof(SquzContext) == 16);

inline constexpr ULONG SQUZ_MODE_LZRW = 2;

// The state of one overlay line decoder, owned by its caller. A record of
// zero bytes is a decoder that was never prepared.
inline constexpr size_t SQUZ_LINE_DECODER_SIZE = 4096;
// The longest line the decoders serve, in bytes.
inline constexpr ULONG SQUZ_LINE_MAX = 1500;
struct alignas(8) SquzLineDecoder {
    BYTE bytes[SQUZ_LINE_DECODER_SIZE];
};

extern "C" {

// Compresses rows of bytesPerRow bytes into M9. *rowCount holds the rows to
// compress on entry and the rows left uncompressed on return. The first row
// is coded against seedRow (the row before firstRow) or, when NULL, the zero
// row. A row is written only when it ends at or before dstLimit, the first
// byte not to be written; compression stops before the first row that would
// not. Returns the bytes written.
ULONG WINAPI M9_Compress(BYTE* dst, const BYTE* dstLimit, const BYTE* firstRow, const BYTE* seedRow,
                         WORD bytesPerRow, WORD* rowCount, WORD reserved);

// Decodes M9 rows from src (cbSrc bytes) into dst, *rowCount rows of
// bytesPerRow bytes, the first against seedRow or, when NULL, the zero row.
// *rowCount returns the rows not decoded, which are left zero. Returns the
// input bytes of the decoded rows; when rows are left, that is cbSrc if the
// input ended between rows and less if the data are invalid.
ULONG WINAPI M9_Decompress(BYTE* dst, const BYTE* src, ULONG cbSrc, const BYTE* seedRow,
                           WORD bytesPerRow, WORD* rowCount, WORD reserved);

// Appends the LZRW stream of cjCompressIn input bytes at base +
// cjCompressOut, never past base + cjCompressRoom, raises cjCompressOut by
// what it wrote and returns the input bytes consumed. A page begins with
// cjCompressOut 0. When the room runs short it stops after a whole group and
// returns less than cjCompressIn; a call with the same context, the input
// advanced by what was consumed, cjCompressIn lowered by it, and the same or
// a larger room (the base may move with the bytes already written) goes on,
// and the pieces are the stream one call would have written. The context's
// address names the page's compression between calls; a context whose
// cjCompressOut the library did not write itself starts afresh there.
ULONG WINAPI DLL32_FastSquz(const BYTE* input, BYTE* base, SquzContext* context, ULONG reserved);

// The overlay decoders. InitDeLzw and InitDeMode9 take the caller's decoder
// state, a mapped GDI file (either header form) and its size, find the first
// page, and prepare the state to decode it; FALSE when the file is no GDI
// file, is damaged (an offset or length past cbView, no lines, lines longer
// than SQUZ_LINE_MAX bytes) or is not of the decoder's method. Every read
// stays within the cbView bytes of view, which must stay mapped while lines
// are taken. All the decoder keeps lives in the state record, so callers
// with states of their own never disturb each other.
BOOL WINAPI InitDeLzw(SquzLineDecoder* state, const BYTE* view, ULONG cbView);
BOOL WINAPI InitDeMode9(SquzLineDecoder* state, const BYTE* view, ULONG cbView);

// Fills line with the page's next line (cbLine bytes: the line cut or
// padded with zero bytes when the page's bytesPerLine differs). Lines past
// the page's lineCount, or past the end of its data, are blank (zero).
// FALSE, with the line zero, when the state was not prepared for this
// method or the page data are damaged; every later call then answers the same.
BOOL WINAPI GetOneScanLine(SquzLineDecoder* state, BYTE* line, ULONG cbLine);
BOOL WINAPI GetOneLineMode9(SquzLineDecoder* state, BYTE* line, ULONG cbLine);
}

// The entry points as the driver binds them by name.
typedef ULONG(WINAPI* PFN_M9_Compress)(BYTE*, const BYTE*, const BYTE*, const BYTE*, WORD, WORD*,
                                       WORD);
typedef ULONG(WINAPI* PFN_M9_Decompress)(BYTE*, const BYTE*, ULONG, const BYTE*, WORD, WORD*, WORD);
typedef ULONG(WINAPI* PFN_DLL32_FastSquz)(const BYTE*, BYTE*, SquzContext*, ULONG);
typedef BOOL(WINAPI* PFN_InitDecoder)(SquzLineDecoder*, const BYTE*, ULONG);
typedef BOOL(WINAPI* PFN_GetOneLine)(SquzLineDecoder*, BYTE*, ULONG);
