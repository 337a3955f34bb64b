// The page surface: the 1-bit page bitmap in pool memory, or in the mapped
// page file TSPTXXX.RAW when the pool refuses it.
#include "file_layer.h"
#include "pdev.h"
#include "squz.h"
#include "tsgdi.h"

#include <cstring>

namespace tsgdi {

namespace {

// Rounds up to a multiple of 32: 2550 becomes 2560, and 2560 stays.
LONG Round32(LONG v) {
    return (v + 31) & ~31;
}

// Works in 64 bits and gives 0 when the size does not fit a ULONG; callers take 0 as a bitmap that
// cannot be had.
ULONG BitmapBytes(const PDEV* pdev) {
    ULONGLONG bytes = static_cast<ULONGLONG>(pdev->cxBitmap) * pdev->cBitsPerPel / 8 *
                      static_cast<ULONGLONG>(pdev->cyBitmap);
    return bytes > 0xFFFFFFFFull ? 0 : static_cast<ULONG>(bytes);
}

void ClosePrintingFile(PDEV* pdev) {
    CloseModule(&pdev->hPageFile, &pdev->pjPageFileView);
}

} // namespace

// Maps the page file with room for the whole page bitmap (both pages of a
// 4-up sheet) and zero-fills it.
BOOL OpenPrintingFile(PDEV* pdev) {
    ClosePrintingFile(pdev);
    ULONG size = BitmapBytes(pdev);
    // The view must hold whichever is larger, the bitmap or cjPageBits, so DrvEnableSurface sets
    // both sizes before it comes here.
    if (size < pdev->cjPageBits) {
        size = pdev->cjPageBits;
    }
    ULONG offset = 0;
    if (size == 0 || !MapFileForWrite(&pdev->hPageFile, &pdev->pjPageFileView, &size, &offset,
                                      pdev->wchPageFile)) {
        // The abort flag outlasts this call; GDILayoutStartPrint, for one, then returns without
        // emitting a sheet.
        pdev->ulFlags |= PDEV_ABORT;
        return FALSE;
    }
    std::memset(pdev->pjPageFileView, 0, size);
    return TRUE;
}

void CloseLandScapeFile(PDEV* pdev) {
    CloseModule(&pdev->hRotateFile, &pdev->pjRotateFileView);
}

} // namespace tsgdi

using namespace tsgdi;

namespace {

// With PDEV_PAGEFILE set, pjPageBits is just another pointer to the file view, so it is unmapped
// and must not go to EngFreeMem. Clearing the flag and the pointer makes a second call harmless.
void FreePageBits(PDEV* pdev) {
    if (pdev->ulFlags & PDEV_PAGEFILE) {
        CloseModule(&pdev->hPageFile, &pdev->pjPageFileView);
        pdev->ulFlags &= ~PDEV_PAGEFILE;
    } else if (pdev->pjPageBits != nullptr) {
        EngFreeMem(pdev->pjPageBits);
    }
    pdev->pjPageBits = nullptr;
}

void FreeBuffer(BYTE*& p) {
    if (p != nullptr) {
        EngFreeMem(p);
    }
    p = nullptr;
}

} // namespace

extern "C" HSURF APIENTRY DrvEnableSurface(DHPDEV dhpdev) {
    auto* pdev = reinterpret_cast<PDEV*>(dhpdev);
    if (!bValidatePDEV(pdev)) {
        return nullptr;
    }
    const PrivateDevmode& priv = pdev->dmPrivate;
    LoadSquz(pdev);
    // The low bits hold wNup and 0x80 marks bLsOrientation: 4-up with it set gives 0x84, 2-up
    // without it gives 2.
    pdev->iLayout = priv.wNup | (priv.bLsOrientation ? 0x80u : 0u);
    pdev->cyBand = pdev->cyPage;

    pdev->cxBitmap = Round32(pdev->cxPage);
    pdev->cyBitmap = Round32(pdev->cyPage);
    bool fourUp = priv.wNup == 4;
    // These layouts turn the page and need a second buffer for it. A turned 4-up doubles the
    // bitmap's height, an upright one its width.
    if (pdev->iLayout == 2 || pdev->iLayout == 0x81 || pdev->iLayout == 0x84) {
        if (fourUp) {
            pdev->cyBitmap *= 2;
        }
        // One bit per pixel of a single page: 2560 by 3300 pixels takes 320 * 3328 = 1064960
        // bytes.
        ULONGLONG work = static_cast<ULONGLONG>(pdev->cxBitmap / 8) * Round32(pdev->cyPage);
        pdev->pjRotateBits =
            work > 0 && work <= 0xFFFFFFFFull
                ? static_cast<BYTE*>(EngAllocMem(0, static_cast<ULONG>(work), kPoolTag))
                : nullptr;
        if (pdev->pjRotateBits == nullptr) {
            // Failing here is not fatal: the flag records that turning has to use a file instead
            // of pool memory.
            pdev->ulFlags |= PDEV_ROTATE_FILE;
        }
    } else if (fourUp) {
        pdev->cxBitmap *= 2;
    }

    pdev->lDelta = pdev->cxPage * pdev->cBitsPerPel / 8;
    // Counts one page without the 4-up doubling. PlaceCell and DrawFrameBorder use it as the limit
    // for the lines they touch.
    pdev->cjPageBits = static_cast<ULONG>(static_cast<ULONGLONG>(Round32(pdev->cxPage)) *
                                          Round32(pdev->cyPage) * pdev->cBitsPerPel / 8);

    ULONG bytes = BitmapBytes(pdev);
    pdev->pjPageBits =
        bytes != 0 ? static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, bytes, kPoolTag)) : nullptr;
    if (pdev->pjPageBits == nullptr) {
        // A size of 0 skips the file as well, since it could not be mapped either.
        if (bytes != 0 && OpenPrintingFile(pdev)) {
            pdev->pjPageBits = pdev->pjPageFileView;
            pdev->ulFlags |= PDEV_PAGEFILE;
        } else {
            FreeBuffer(pdev->pjRotateBits);
            pdev->ulFlags &= ~PDEV_ROTATE_FILE;
            EngSetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
    }

    SIZEL size{Round32(pdev->cxPage), Round32(pdev->cyPage)};
    // The bitmap is laid over pjPageBits, so drawing lands there directly. The memory stays the
    // driver's: deleting the surface does not free it.
    HSURF hsurf = reinterpret_cast<HSURF>(EngCreateBitmap(size, pdev->lDelta, pdev->iBitmapFormat,
                                                          pdev->lDelta > 0 ? BMF_TOPDOWN : 0,
                                                          pdev->pjPageBits));
    // A bitmap that cannot be associated is deleted and then handled like one that was never
    // created, so both failures share the clean-up below.
    if (hsurf != nullptr && !EngAssociateSurface(hsurf, pdev->hdev, pdev->flHooks)) {
        EngDeleteSurface(hsurf);
        hsurf = nullptr;
    }
    if (hsurf == nullptr) {
        // Nothing of a surface that does not exist stays allocated.
        FreePageBits(pdev);
        FreeBuffer(pdev->pjRotateBits);
        pdev->ulFlags &= ~PDEV_ROTATE_FILE;
        return nullptr;
    }
    pdev->hsurf = hsurf;
    return hsurf;
}

extern "C" VOID APIENTRY DrvDisableSurface(DHPDEV dhpdev) {
    auto* pdev = reinterpret_cast<PDEV*>(dhpdev);
    if (!bValidatePDEV(pdev)) {
        return;
    }
    FreePageBits(pdev);
    FreeBuffer(pdev->pjRotateBits);
    FreeBuffer(pdev->pjGrayBuf);
    // The recorded size goes to 0 together with the pointer, so it never describes a buffer that
    // is gone.
    pdev->cjGrayBuf = 0;
    FreeBuffer(pdev->pjWorkBits);
    pdev->cjWorkBits = 0;
    if (pdev->ulFlags & PDEV_ROTATE_FILE) {
        CloseLandScapeFile(pdev);
        pdev->ulFlags &= ~PDEV_ROTATE_FILE;
    }
    if (pdev->hsurf != nullptr) {
        EngDeleteSurface(pdev->hsurf);
    }
    pdev->hsurf = nullptr;
}
