// The overlay merge: the first page of an overlay GDI file ORed onto every
// page (or the pages of a range) just before it is compressed, its lines
// converted to the page's resolution.
#pragma once

#include "pdev.h"

// The compression library's line decoder state (kOverlayDecoderBytes bytes).
struct SquzLineDecoder;

namespace tsgdi {

// Merges the overlay onto the page bitmap for the current band or N-up chunk
// (cLines lines of cjLine bytes from pjPageBits); loads the overlay file and
// starts its decoder at the start of a page. Takes the overlay semaphore.
void Overlay1Band(PDEV* pdev);
// Unloads the overlay file. Takes the overlay semaphore.
void CloseOverlayFile(PDEV* pdev);

// A decoder of the compression library: the next overlay line into line.
using OverlayLineFn = BOOL(WINAPI*)(SquzLineDecoder* state, BYTE* line, ULONG cbLine);

// Chooses the converter for the overlay's and the page's resolution codes
// and merges cLines page lines; FALSE when the pair has no converter or the
// overlay line is longer than kOverlayLineMax.
BOOL TransferToFitResolution(PDEV* pdev, OverlayLineFn getLine);

// The page's resolution code from wResolution (300, 600, 1260, 630); -1 for
// any other value.
LONG PageResolutionCode(USHORT wResolution);

// Vertical modes of the converters: one output line per overlay line, two
// output lines per overlay line, one output line per two overlay lines.
enum OverlayMode : ULONG { kModeOneToOne = 1, kModeDouble = 2, kModeHalve = 3 };

void ProcSameRes(PDEV* pdev, OverlayLineFn getLine, ULONG mode);
void Proc300To600(PDEV* pdev, OverlayLineFn getLine, ULONG mode);
void Proc300To1200(PDEV* pdev, OverlayLineFn getLine, ULONG mode);
void Proc1200To600(PDEV* pdev, OverlayLineFn getLine, ULONG mode);
void Proc1200To300(PDEV* pdev, OverlayLineFn getLine, ULONG mode);
inline void Proc600To300(PDEV* pdev, OverlayLineFn getLine, ULONG mode) {
    Proc1200To600(pdev, getLine, mode);
}
inline void Proc600To1200(PDEV* pdev, OverlayLineFn getLine, ULONG mode) {
    Proc300To600(pdev, getLine, mode);
}

// ORs n 32-bit words of src into dst (neither needs to be aligned).
void OverlayIt(BYTE* dst, const BYTE* src, ULONG n);

// One source pixel becomes the second of a pair: index a 4-bit group.
extern const BYTE Bit1To2Map[16];
// One source pixel becomes the fourth of a group of four: index a 2-bit group.
extern const BYTE Bit1To4Map[4];

} // namespace tsgdi
