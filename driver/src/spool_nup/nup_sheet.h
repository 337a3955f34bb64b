// N-up sheets: two or four finished pages placed into the cells of a sheet
// kept in the mapped TSNUPXXX.RAW, the frame border, and the sheet's output.
#pragma once

#include "pdev.h"

namespace tsgdi {

// Maps a fresh, zeroed sheet file; FALSE when it cannot be mapped.
BOOL PrepareNupSheet(PDEV* pdev);
void CloseNupSheetFile(PDEV* pdev);
// Places the finished page (inverted, in the printer's sense) into its cell
// of a 2-up or 4-up sheet; 1 done, 0 when the page does not fit the sheet.
LONG Drv2UpNextBand(PDEV* pdev);
LONG Drv4UpNextBand(PDEV* pdev);
// Emits the sheet: 1 emitted (also when aborted: nothing is done), 0 when
// compression failed, or the result of GDIStartPrint. The sheet file is
// unmapped afterwards.
LONG GDILayoutStartPrint(PDEV* pdev);
// Whether a sheet holds pages not yet emitted.
inline bool NupSheetPending(const PDEV* pdev) {
    return pdev->pjNupView != nullptr;
}

// Draws the frame on the page bitmap, leaving out the edges of flNupEdges
// (1 left, 2 right, 4 top, 8 bottom); a 1-up page gets all four.
void DrawFrameBorder(PDEV* pdev);

} // namespace tsgdi
