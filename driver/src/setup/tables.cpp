// The driver's static tables and its driver-wide state.
#include "pdev.h"

namespace tsgdi {

// The first column runs from 64 to 71 without a gap; the last two rows are all zeros.
const TsPrinterRow TsPrinterInfo[kPrinterRows] = {
    {64, 3, 0, 0, 0, 0}, {65, 3, 0, 92, 15, 0}, {66, 2, 1, 0, 0, 0}, {67, 2, 1, 0, 0, 0},
    {68, 2, 0, 0, 0, 0}, {69, 2, 0, 0, 0, 0},   {70, 2, 0, 0, 0, 0}, {71, 3, 0, 92, 15, 0},
    {0, 0, 0, 0, 0, 0},  {0, 0, 0, 0, 0, 0},
};

// Placement values at 300 dpi; the page output reads values 0, 7, 8, 11 and 12.
const Paper95Row Paper95RLQ[kPaperRows] = {
    {1, 0, 0, 0, 0, 0, 0, 40, 40, 0, 0, 216, 40},
    {5, 0, 0, 0, 0, 0, 0, 36, 51, 0, 0, 348, 650},
    {9, 0, 0, 0, 0, 0, 0, 56, 40, 0, 0, 58, 124},
    {13, 0, 0, 0, 0, 0, 0, 65, 42, 0, 0, 348, 100},
    {7, 0, 0, 0, 0, 0, 0, 27, 42, 0, 0, 348, 175},
    {11, 0, 0, 0, 0, 0, 0, 48, 40, 0, 0, 348, 56},
    {37, 0, 0, 0, 0, 0, 0, 53, 49, 0, 0, 348, 625},
    {20, 0, 0, 0, 0, 0, 0, 48, 45, 0, 0, 348, 970},
    {27, 0, 0, 0, 0, 0, 0, 60, 56, 0, 0, 348, 750},
    {28, 0, 0, 0, 0, 0, 0, 48, 44, 0, 0, 348, 106},
    {256, 0, 0, 0, 0, 0, 0, 348, 56, 0, 0, 348, 100},
};

// The state is built on the first call, and every caller gets a reference to that same object, so
// a change made through one is seen by the others.
DriverState& Driver() {
    static DriverState state;
    return state;
}

// NULL is rejected before any field is read. Any other pointer must lead to readable memory,
// because both signatures are fetched through it, and one mismatch is enough for FALSE.
BOOL bValidatePDEV(const PDEV* pdev) {
    return pdev != nullptr && pdev->dwSignature == kPdevSignature &&
                   pdev->dwSignatureEnd == kPdevSignature
               ? TRUE
               : FALSE;
}

} // namespace tsgdi
