// The driver's entry point and its function table.
#include "pdev.h"
#include "tsgdi.h"

namespace tsgdi {

// The engine finds a function by its index, so the order of rows is free. It keeps a pointer to
// this array, which therefore has static storage. The rows for copying, stretching, paths, lines
// and text lead to functions that refuse the call.
const DRVFN gadrvfn[] = {
    {INDEX_DrvEnablePDEV, reinterpret_cast<PFN>(DrvEnablePDEV)},
    {INDEX_DrvCompletePDEV, reinterpret_cast<PFN>(DrvCompletePDEV)},
    {INDEX_DrvDisablePDEV, reinterpret_cast<PFN>(DrvDisablePDEV)},
    {INDEX_DrvResetPDEV, reinterpret_cast<PFN>(DrvResetPDEV)},
    {INDEX_DrvEnableSurface, reinterpret_cast<PFN>(DrvEnableSurface)},
    {INDEX_DrvDisableSurface, reinterpret_cast<PFN>(DrvDisableSurface)},
    {INDEX_DrvStartDoc, reinterpret_cast<PFN>(DrvStartDoc)},
    {INDEX_DrvStartPage, reinterpret_cast<PFN>(DrvStartPage)},
    {INDEX_DrvEndDoc, reinterpret_cast<PFN>(DrvEndDoc)},
    {INDEX_DrvStartBanding, reinterpret_cast<PFN>(DrvStartBanding)},
    {INDEX_DrvNextBand, reinterpret_cast<PFN>(DrvNextBand)},
    {INDEX_DrvSendPage, reinterpret_cast<PFN>(DrvSendPage)},
    {INDEX_DrvDitherColor, reinterpret_cast<PFN>(DrvDitherColor)},
    {INDEX_DrvRealizeBrush, reinterpret_cast<PFN>(DrvRealizeBrush)},
    {INDEX_DrvBitBlt, reinterpret_cast<PFN>(DrvBitBlt)},
    {INDEX_DrvCopyBits, reinterpret_cast<PFN>(DrvCopyBits)},
    {INDEX_DrvStretchBlt, reinterpret_cast<PFN>(DrvStretchBlt)},
    {INDEX_DrvEscape, reinterpret_cast<PFN>(DrvEscape)},
    {INDEX_DrvGetGlyphMode, reinterpret_cast<PFN>(DrvGetGlyphMode)},
    {INDEX_DrvStrokePath, reinterpret_cast<PFN>(DrvStrokePath)},
    {INDEX_DrvFillPath, reinterpret_cast<PFN>(DrvFillPath)},
    {INDEX_DrvStrokeAndFillPath, reinterpret_cast<PFN>(DrvStrokeAndFillPath)},
    {INDEX_DrvLineTo, reinterpret_cast<PFN>(DrvLineTo)},
    {INDEX_DrvPaint, reinterpret_cast<PFN>(DrvPaint)},
    {INDEX_DrvTextOut, reinterpret_cast<PFN>(DrvTextOut)},
};
inline constexpr ULONG kFunctionCount = sizeof gadrvfn / sizeof gadrvfn[0];
// Adding or removing a row means changing this number too, which catches an accidental edit of the
// table.
static_assert(kFunctionCount == 25);

} // namespace tsgdi

using namespace tsgdi;

// Fills only as much of the caller's structure as cj covers: 4 bytes give the version, 8 also the
// count, and the full size the table pointer.
extern "C" BOOL APIENTRY DrvEnableDriver(ULONG, ULONG cj, DRVENABLEDATA* pded) {
    if (pded != nullptr) {
        if (cj >= sizeof(ULONG)) {
            pded->iDriverVersion = DDI_DRIVER_VERSION_NT5;
        }
        if (cj >= 2 * sizeof(ULONG)) {
            pded->c = kFunctionCount;
        }
        if (cj >= sizeof(DRVENABLEDATA)) {
            pded->pdrvfn = const_cast<DRVFN*>(gadrvfn);
        }
    }
    // The engine loads the driver once; a second enable keeps its semaphores,
    // so that every process creates them in the same order.
    DriverState& state = Driver();
    // The first handle stands for all four: they are created together, so one test is enough.
    if (state.hDatSemaphore == nullptr) {
        state.hDatSemaphore = EngCreateSemaphore();
        state.hSpoolSemaphore = EngCreateSemaphore();
        state.hnUpSemaphore = EngCreateSemaphore();
        state.hOverlaySemaphore = EngCreateSemaphore();
    }
    // Drops the rows of an earlier load, so the next LoadGdircPaperInfo reads the table afresh.
    // Until then cPapers counts kPaperRows empty rows.
    state.PaperInfo = PAPERINFO{};
    state.PaperInfo.cPapers = kPaperRows;
    state.PaperInfo.pPaper95 = Paper95RLQ;
    return TRUE;
}
