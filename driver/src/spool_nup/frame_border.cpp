// The frame border around a page or the cell of an N-up sheet.
#include "nup_sheet.h"

#include <cstring>

namespace tsgdi {

void DrawFrameBorder(PDEV* pdev) {
    const PrivateDevmode& priv = pdev->dmPrivate;
    const bool nup = priv.wNup == 2 || priv.wNup == 4;
    const ULONG edges = nup ? pdev->flNupEdges : 0;
    const ULONG w = priv.wResolution >= 600 ? 2 : 1;
    // Lines of the page as it lies in the bitmap: turned pages have cxPage.
    const bool turned = priv.wNup == 2 ? !priv.bLsOrientation : priv.bLsOrientation != 0;
    const LONG count = turned ? pdev->cxPage : pdev->cyPage;
    const ULONG bytes = pdev->cxLine > 0 ? static_cast<ULONG>(pdev->cxLine) / 8 : 0;
    if (count <= static_cast<LONG>(w) || bytes == 0 ||
        static_cast<ULONGLONG>(count) * bytes > pdev->cjPageBits) {
        return;
    }
    BYTE* bits = pdev->pjPageBits;
    for (LONG y = 0; y < count; ++y) {
        BYTE* line = bits + static_cast<size_t>(y) * bytes;
        if (!(edges & 1)) {
            line[0] |= w == 2 ? 0xC0 : 0x80;
        }
        if (!(edges & 2)) {
            line[bytes - 1] |= w == 2 ? 0x03 : 0x01;
        }
    }
    if (pdev->iBand == 1 && !(edges & 4)) {
        std::memset(bits, 0xFF, w * bytes);
    }
    if (pdev->iBand == pdev->cBands && !(edges & 8)) {
        std::memset(bits + static_cast<size_t>(count - static_cast<LONG>(w)) * bytes, 0xFF,
                    w * bytes);
    }
}

} // namespace tsgdi
