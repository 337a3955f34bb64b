// Placing finished pages into the cells of the N-up sheet.
#include "nup_sheet.h"

#include "file_layer.h"
#include "page_road.h"

#include <cstring>

namespace tsgdi {

namespace {

// Extra bytes of the sheet file beyond the sheet itself.
inline constexpr ULONG kNupFileSlack = 68480;

struct Cell {
    ULONG firstLine; // sheet line of the cell's first line
    ULONG half;      // 0 left, 1 right (4-up)
    ULONG edges;     // flNupEdges
};

// Copies the page's n lines of cjLine bytes into the sheet, whose lines are
// perLine cells wide; false when the page or the sheet would be passed.
bool PlaceCell(PDEV* pdev, ULONG n, ULONG perLine, const Cell& cell) {
    const ULONG cjLine = pdev->cjLine > 0 ? static_cast<ULONG>(pdev->cjLine) : 0;
    const ULONGLONG sheetLine = static_cast<ULONGLONG>(cjLine) * perLine;
    if (pdev->pjNupView == nullptr || cjLine == 0 ||
        static_cast<ULONGLONG>(n) * cjLine > pdev->cjPageBits ||
        (static_cast<ULONGLONG>(cell.firstLine) + n) * sheetLine > pdev->cjNupFile) {
        return false;
    }
    pdev->flNupEdges = cell.edges;
    if (pdev->dmPrivate.wNupFrame != 0) {
        DrawFrameBorder(pdev);
    }
    for (ULONG i = 0; i < n; ++i) {
        std::memcpy(pdev->pjNupView + (cell.firstLine + i) * sheetLine + cell.half * cjLine,
                    pdev->pjPageBits + static_cast<size_t>(i) * cjLine, cjLine);
    }
    return true;
}

// Turns the page when its layout is a rotated one; the page's line count.
bool TurnedLines(PDEV* pdev, ULONG* n) {
    if (IsRotatedLayout(pdev)) {
        if (!TurnPage(pdev)) {
            return false;
        }
        *n = static_cast<ULONG>(pdev->cxPage);
    } else {
        *n = static_cast<ULONG>(pdev->cyPage);
    }
    return true;
}

} // namespace

BOOL PrepareNupSheet(PDEV* pdev) {
    const ULONGLONG sheet =
        static_cast<ULONGLONG>(pdev->cxSheet) * pdev->cySheet * pdev->cBitsPerPel / 8 +
        kNupFileSlack;
    if (pdev->cxSheet <= 0 || pdev->cySheet <= 0 || sheet > 0xFFFFFFFFull) {
        return FALSE;
    }
    CloseNupSheetFile(pdev);
    ULONG size = static_cast<ULONG>(sheet);
    ULONG offset = 0;
    if (!MapFileForWrite(&pdev->hNupFile, &pdev->pjNupView, &size, &offset, pdev->wchNupFile)) {
        return FALSE;
    }
    if (size < sheet) {
        CloseNupSheetFile(pdev);
        return FALSE;
    }
    // The file may be longer from an earlier sheet: only what is asked for counts.
    pdev->cjNupFile = static_cast<ULONG>(sheet);
    std::memset(pdev->pjNupView, 0, pdev->cjNupFile);
    pdev->ulNupOffset = 0;
    return TRUE;
}

void CloseNupSheetFile(PDEV* pdev) {
    CloseModule(&pdev->hNupFile, &pdev->pjNupView);
    pdev->cjNupFile = 0;
    pdev->ulNupOffset = 0;
}

LONG Drv2UpNextBand(PDEV* pdev) {
    ULONG n = 0;
    if (!TurnedLines(pdev, &n)) {
        return 0;
    }
    const bool odd = pdev->iPageNumber % 2 == 1;
    Cell cell;
    if (IsRotatedLayout(pdev)) {
        cell = odd ? Cell{n, 0, 0} : Cell{0, 0, 8};
    } else {
        cell = odd ? Cell{0, 0, 0} : Cell{n, 0, 4};
    }
    return PlaceCell(pdev, n, 1, cell) ? 1 : 0;
}

LONG Drv4UpNextBand(PDEV* pdev) {
    ULONG n = 0;
    if (!TurnedLines(pdev, &n)) {
        return 0;
    }
    Cell cell;
    if (IsRotatedLayout(pdev)) {
        const Cell turned[4] = {{0, 1, 9}, {n, 0, 0}, {0, 0, 8}, {n, 1, 1}};
        cell = turned[pdev->iPageNumber % 4];
    } else {
        const Cell upright[4] = {{n, 1, 5}, {0, 0, 0}, {0, 1, 1}, {n, 0, 4}};
        cell = upright[pdev->iPageNumber % 4];
    }
    return PlaceCell(pdev, n, 2, cell) ? 1 : 0;
}

} // namespace tsgdi
