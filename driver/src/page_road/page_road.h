// The end-of-page road of the driver: page preparation, inversion, rotation,
// the 1-up band, and the output buffer of the compressed page.
#pragma once

// With the rest of what the other families use of this family.
#include "compress.h"
#include "job_output.h"
#include "squz.h"

#include "pdev.h"

namespace tsgdi {

// Bytes of the head of a one-page GDI file, ahead of the compressed data.
inline constexpr ULONG kHeadArea = 2944;
// The output buffer's first size, and the step it grows by.
inline constexpr ULONG kOutBufferSize = 0x80000;
inline constexpr ULONG kOutBufferStep = 0x40000;
inline constexpr LONG kTrailerLines = 4;

// A job is spooled when the settings ask for it, the printer is not direct,
// or collated copies are wanted; every other job is direct.
bool IsSpooledJob(const PDEV* pdev);
// The rotated layouts (bands advance along x from the right edge).
bool IsRotatedLayout(const PDEV* pdev);

// Clears the page records unless the document continues one (PDEV_RESET),
// then BuffInit.
BOOL DocInfoInitial(PDEV* pdev);
// Makes the output buffer ready: a pool block of kOutBufferSize bytes, or the
// mapped TSPVMXXX.RAW; FALSE (and PDEV_ABORT) when neither can be had.
BOOL BuffInit(PDEV* pdev);
// Releases the output buffer, wherever it lives.
void FreeOutBuffer(PDEV* pdev);
// Page preparation: directory slot, output geometry, compression state.
BOOL Drv1stBandInit(PDEV* pdev);
// Inverts the page and hands it to the composer of its layout; 1 done.
LONG DrvxUpNextBand(PDEV* pdev);
LONG Drv1UpNextBand(PDEV* pdev);
// Turns a page of a rotated layout into the printer's portrait order, through
// the work buffer; FALSE (and PDEV_ABORT) without one.
BOOL TurnPage(PDEV* pdev);
// Compresses the blank trailer lines after a page or sheet, its M9 rows coded
// against lastRow; entry's lines grow by them. The result of the compression.
LONG CompressTrailer(PDEV* pdev, GdiPageDirEntry& entry, const BYTE* lastRow);
// Emits the sheet still held in the sheet file (DrvResetPDEV); 1 when none.
LONG flushpage(PDEV* pdev);
// The directory slot (1 to 100) of the current page.
ULONG PageDirSlot(const PDEV* pdev, bool oneUp);

// XORs cDwords 32-bit words with 0xFFFFFFFF.
void ReverseIt(BYTE* p, ULONG cDwords);
// Rotations of a W x H 1-bit bitmap (W and H multiples of 8, source rows of
// W / 8 bytes) into dst, every byte of which they write (no clear needed);
// the source is left as it was. BandSurfaceTransform: pixel (x, y) goes to row W-1-x, column y.
// BandSurfaceTransform270: pixel (x, y) goes to row x, column H-1-y, the
// destination starting at byte offset.
void BandSurfaceTransform(BYTE* dst, const BYTE* src, LONG W, LONG H);
void BandSurfaceTransform270(BYTE* dst, const BYTE* src, LONG W, LONG H, ULONG offset);
// The same turns (r270: BandSurfaceTransform270 at offset 0) of the source
// with its bits flipped, in one pass: the inversion and the turn of a page.
void BandSurfaceTransformInverted(BYTE* dst, const BYTE* src, LONG W, LONG H, bool r270);

void CloseLandScapeFile(PDEV* pdev);
void ClosePortraitFile(PDEV* pdev);

} // namespace tsgdi
