/*
 * Reads strings from module resources and gives access to whole files through the engine's module
 * calls. A file is loaded and mapped by LoadResourceFile or MapFileForWrite, its bytes are moved
 * by GetModuleData or WriteModuleData, and CloseModule ends the mapping. Handle and view travel as
 * a pair owned by the caller, and closing clears them.
 */
#include "file_layer.h"

#include "string_utils.h"

#include <cstring>

namespace tsgdi {

ULONG LoadStringFromResourceFile(HANDLE hModule, ULONG id, WCHAR* dst, ULONG cchDst) {
    if (dst == nullptr || cchDst == 0) {
        return 0;
    }
    dst[0] = 0;
    ULONG size = 0;
    // Strings are stored in blocks of 16 numbered from 1: id 805 is in block 51, at position 5.
    auto* block = static_cast<const BYTE*>(
        EngFindResource(hModule, static_cast<int>(id / 16 + 1), RT_STRING, &size));
    if (block == nullptr) {
        return 0;
    }
    // Step over the counted strings before the wanted one, inside the block.
    ULONG at = 0;
    for (ULONG i = 0; i < id % 16; ++i) {
        if (at + 2 > size) {
            return 0;
        }
        ULONG len = block[at] | block[at + 1] << 8;
        // Each string is a 16-bit character count followed by that many two-byte characters; an
        // empty one takes just its count.
        at += 2 + 2 * len;
    }
    if (at + 2 > size) {
        return 0;
    }
    ULONG len = block[at] | block[at + 1] << 8;
    at += 2;
    if (at + 2ull * len > size) {
        return 0;
    }
    // Longer strings are cut to leave room for the NUL. cchDst is at least 1 here, so the
    // subtraction cannot wrap.
    ULONG n = len < cchDst - 1 ? len : cchDst - 1;
    for (ULONG i = 0; i < n; ++i) {
        dst[i] = static_cast<WCHAR>(block[at + 2 * i] | block[at + 2 * i + 1] << 8);
    }
    dst[n] = 0;
    return n;
}

// Clearing the handle makes a second call harmless. ppView may be null when the caller has no
// view.
void CloseModule(HANDLE* phModule, BYTE** ppView) {
    if (*phModule != nullptr) {
        EngFreeModule(*phModule);
    }
    *phModule = nullptr;
    if (ppView != nullptr) {
        *ppView = nullptr;
    }
}

BOOL LoadResourceFile(HANDLE* phModule, BYTE** ppView, ULONG* pcbSize, const WCHAR* path) {
    *ppView = nullptr;
    *pcbSize = 0;
    *phModule = EngLoadModule(const_cast<WCHAR*>(path));
    if (*phModule == nullptr) {
        return FALSE;
    }
    *ppView = static_cast<BYTE*>(EngMapModule(*phModule, pcbSize));
    if (*ppView == nullptr) {
        CloseModule(phModule, ppView);
        *pcbSize = 0;
        return FALSE;
    }
    return TRUE;
}

// The module is released whether or not the copy succeeds, so the view is gone afterwards. The
// caller owns the new block. cb has to lie within the view, whose size is not a parameter here.
BOOL GetModuleData(BYTE** ppCopy, BYTE** ppView, HANDLE* phModule, ULONG cb) {
    *ppCopy = nullptr;
    if (cb != 0 && *ppView != nullptr) {
        *ppCopy = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, cb, kPoolTag));
        if (*ppCopy != nullptr) {
            std::memcpy(*ppCopy, *ppView, cb);
        }
    }
    CloseModule(phModule, ppView);
    return *ppCopy != nullptr ? TRUE : FALSE;
}

BOOL MapFileForWrite(HANDLE* phModule, BYTE** ppView, ULONG* pcbSize, ULONG* pOffset,
                     const WCHAR* path) {
    *ppView = nullptr;
    *pOffset = 0;
    *phModule = EngLoadModuleForWrite(const_cast<WCHAR*>(path), *pcbSize);
    if (*phModule == nullptr) {
        return FALSE;
    }
    // A separate variable keeps the requested size in *pcbSize if mapping fails.
    ULONG mapped = 0;
    *ppView = static_cast<BYTE*>(EngMapModule(*phModule, &mapped));
    if (*ppView == nullptr) {
        CloseModule(phModule, ppView);
        return FALSE;
    }
    *pcbSize = mapped;
    return TRUE;
}

BOOL WriteModuleData(BYTE** ppView, const BYTE* pSrc, HANDLE* phModule, ULONG cb, ULONG offset,
                     ULONG cbView) {
    if (cb == 0) {
        CloseModule(phModule, ppView);
        return TRUE;
    }
    // Comparing cb with the space left avoids a sum that could wrap: with a view of 100 and offset
    // 90, cb 20 exceeds 10 and nothing is copied.
    if (*ppView != nullptr && pSrc != nullptr && offset <= cbView && cb <= cbView - offset) {
        std::memcpy(*ppView + offset, pSrc, cb);
    }
    return TRUE;
}

void DataFilePath(const PDEV* pdev, const WCHAR* dir, ULONG id, WCHAR* out, ULONG cchOut) {
    WCHAR name[256];
    LoadStringFromResourceFile(pdev->hModule, id, name, 256);
    IncludeTsSpoolPath(out, cchOut, dir, name);
}

} // namespace tsgdi
