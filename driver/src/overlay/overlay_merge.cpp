// The overlay file: found by its file name in the spool directory, checked
// as outside input, its first page decoded through the compression
// library's line decoders.
#include "overlay_merge.h"

#include "file_layer.h"
#include "string_utils.h"

#include <cstring>

namespace tsgdi {

namespace {

inline constexpr size_t kInitDeLzw = 3;
inline constexpr size_t kInitDeMode9 = 4;
inline constexpr size_t kGetOneLineMode9 = 5;
inline constexpr size_t kGetOneScanLine = 6;

using InitFn = BOOL(WINAPI*)(SquzLineDecoder*, const BYTE*, ULONG);

ULONG U32At(const BYTE* p) {
    ULONG v;
    std::memcpy(&v, p, 4);
    return v;
}

USHORT U16At(const BYTE* p) {
    USHORT v;
    std::memcpy(&v, p, 2);
    return v;
}

// Whether [offset, offset + size) lies inside the file.
bool Inside(const PDEV* pdev, ULONGLONG offset, ULONGLONG size) {
    return offset <= pdev->cjOverlayView && size <= pdev->cjOverlayView - offset;
}

void CloseLocked(PDEV* pdev) {
    CloseModule(&pdev->hOverlayFile, &pdev->pjOverlayView);
    pdev->cjOverlayView = 0;
    pdev->wOverlayMethod = 0;
    std::memset(pdev->ajOverlayDecoder, 0, sizeof pdev->ajOverlayDecoder);
}

// The overlay is a file of the spool directory: only a plain file name is
// taken from the settings, never a path that leads elsewhere.
bool OverlayPath(const PDEV* pdev, WCHAR* path) {
    WCHAR name[kPathChars];
    CopyStringAW(name, pdev->dmPrivate.szOverlayFile, kPathChars);
    const ULONG pos = GetFileNamePos(name);
    const WCHAR* leaf = name[pos] == u'\\' ? name + pos + 1 : name + pos;
    if (leaf[0] == 0 || (leaf[0] == u'.' && (leaf[1] == 0 || (leaf[1] == u'.' && leaf[2] == 0)))) {
        return false;
    }
    for (const WCHAR* c = leaf; *c != 0; ++c) {
        if (*c == u'/' || *c == u':') {
            return false;
        }
    }
    IncludeTsSpoolPath(path, kPathChars, pdev->wchSpoolDir, leaf);
    return true;
}

// Reads the overlay's header and its first directory entry, every offset
// checked against the file; false when the file is no usable GDI file.
bool ReadOverlayRecords(PDEV* pdev) {
    if (!Inside(pdev, 0, GDI_HEADER_SIZE)) {
        return false;
    }
    const BYTE* view = pdev->pjOverlayView;
    std::memcpy(pdev->overlayHeader, view, GDI_HEADER_SIZE);
    ULONG indexOffset;
    if (std::memcmp(view, GDI_MAGIC_NT, 4) == 0) {
        GdiPageHeader h;
        std::memcpy(&h, view, sizeof h);
        indexOffset = h.indexOffset;
        pdev->wOverlayMethod = h.method;
        pdev->wOverlayResolution = h.resolutionCode;
    } else if (std::memcmp(view + GDI_PACKED_MAGIC_OFFSET, GDI_MAGIC_PACKED, 4) == 0) {
        indexOffset = U32At(view + 22);
        pdev->wOverlayMethod = U16At(view + 16);
        pdev->wOverlayResolution = U16At(view + 8);
    } else {
        return false;
    }
    if (!Inside(pdev, indexOffset, 4)) {
        return false;
    }
    const ULONG block = U32At(view + indexOffset);
    if (!Inside(pdev, block, GDI_DIR_ENTRY_SIZE)) {
        return false;
    }
    std::memcpy(&pdev->overlayEntry, view + block, GDI_DIR_ENTRY_SIZE);
    return Inside(pdev, pdev->overlayEntry.dataOffset, pdev->overlayEntry.dataLength);
}

bool InRange(const PDEV* pdev) {
    const PrivateDevmode& priv = pdev->dmPrivate;
    if (priv.wOptions & PDM_OPT_OVERLAY_EVERY_PAGE) {
        return true;
    }
    const ULONG nup = priv.wNup > 1 ? priv.wNup : 1;
    const ULONG sheet = (pdev->ulFlags & PDEV_RESETDONE) ? pdev->cPagesEmitted + 1
                                                         : (pdev->iPageNumber + nup - 1) / nup;
    return sheet >= priv.wOverlayFirst && sheet <= priv.wOverlayLast;
}

// Loads the file when none is loaded and starts its decoder for this page.
void StartOverlayPage(PDEV* pdev) {
    PrivateDevmode& priv = pdev->dmPrivate;
    if (pdev->pjOverlayView == nullptr) {
        WCHAR path[kPathChars];
        if (!OverlayPath(pdev, path)) {
            return;
        }
        if (!LoadResourceFile(&pdev->hOverlayFile, &pdev->pjOverlayView, &pdev->cjOverlayView,
                              path)) {
            pdev->cjOverlayView = 0;
            // In range mode the overlay is not tried again in this document.
            priv.wOverlayFirst = 0;
            priv.wOverlayLast = 0;
            return;
        }
    }
    if (!ReadOverlayRecords(pdev)) {
        CloseLocked(pdev);
        return;
    }
    const size_t init = pdev->wOverlayMethod == GDI_METHOD_LZRW ? kInitDeLzw
                        : pdev->wOverlayMethod == GDI_METHOD_M9 ? kInitDeMode9
                                                                : kSquzEntries;
    if (init < kSquzEntries) {
        auto fn = reinterpret_cast<InitFn>(pdev->pfnSquz[init]);
        auto* state = reinterpret_cast<SquzLineDecoder*>(pdev->ajOverlayDecoder);
        if (fn == nullptr || !fn(state, pdev->pjOverlayView, pdev->cjOverlayView)) {
            CloseLocked(pdev);
            return;
        }
    }
    pdev->ulFlags &= ~PDEV_OVERLAY_PENDING;
}

void MergeLocked(PDEV* pdev) {
    if (!(pdev->dmPrivate.wOptions & PDM_OPT_OVERLAY) || !InRange(pdev)) {
        return;
    }
    if (pdev->ulFlags & PDEV_OVERLAY_PENDING) {
        StartOverlayPage(pdev);
        if (pdev->ulFlags & PDEV_OVERLAY_PENDING) {
            return; // no decoder for this page
        }
    }
    if (pdev->pjOverlayView == nullptr) {
        return;
    }
    const size_t line = pdev->wOverlayMethod == GDI_METHOD_LZRW ? kGetOneScanLine
                        : pdev->wOverlayMethod == GDI_METHOD_M9 ? kGetOneLineMode9
                                                                : kSquzEntries;
    if (line < kSquzEntries) {
        TransferToFitResolution(pdev, reinterpret_cast<OverlayLineFn>(pdev->pfnSquz[line]));
    }
}

} // namespace

void Overlay1Band(PDEV* pdev) {
    HSEMAPHORE sem = Driver().hOverlaySemaphore;
    EngAcquireSemaphore(sem);
    MergeLocked(pdev);
    EngReleaseSemaphore(sem);
}

void CloseOverlayFile(PDEV* pdev) {
    HSEMAPHORE sem = Driver().hOverlaySemaphore;
    EngAcquireSemaphore(sem);
    CloseLocked(pdev);
    EngReleaseSemaphore(sem);
}

} // namespace tsgdi
