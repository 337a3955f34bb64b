/*
 * Loads the compression library into a device record, resolves its entry points by name into
 * pfnSquz, and unloads it again. LoadSquz calls GetSquzProcAddr as soon as it has a handle. The
 * slots of pfnSquz follow the order of kSquzNames, and a null hSquz marks the library as not
 * loaded.
 */
#include "squz.h"

#include "file_layer.h"
#include "string_utils.h"

namespace tsgdi {

namespace {

const char* const kSquzNames[kSquzEntries] = {"M9_Compress",   "M9_Decompress", "DLL32_FastSquz",
                                              "InitDeLzw",     "InitDeMode9",   "GetOneLineMode9",
                                              "GetOneScanLine"};

} // namespace

BOOL GetSquzProcAddr(PDEV* pdev) {
    for (size_t i = 0; i < kSquzEntries; ++i) {
        pdev->pfnSquz[i] =
            pdev->hSquz != nullptr
                ? EngFindImageProcAddress(pdev->hSquz, const_cast<char*>(kSquzNames[i]))
                : nullptr;
    }
    return pdev->hSquz != nullptr ? TRUE : FALSE;
}

BOOL LoadSquz(PDEV* pdev) {
    // Loading again would overwrite the handle, and UnloadDLL could then release only one of the
    // two loads.
    if (pdev->hSquz != nullptr) {
        return TRUE;
    }
    WCHAR name[256];
    if (LoadStringFromResourceFile(pdev->hModule, IDS_SQUZ_DLL, name, 256) == 0) {
        return FALSE;
    }
    pdev->hSquz = EngLoadImage(name);
    if (pdev->hSquz == nullptr) {
        WCHAR path[kPathChars];
        IncludeTsSpoolPath(path, kPathChars, pdev->wchDataDir, name);
        pdev->hSquz = EngLoadImage(path);
    }
    if (pdev->hSquz == nullptr) {
        return TRUE; // the document starts; no page can be compressed
    }
    return GetSquzProcAddr(pdev);
}

void UnloadDLL(PDEV* pdev) {
    if (pdev->hSquz != nullptr) {
        EngUnloadImage(pdev->hSquz);
    }
    pdev->hSquz = nullptr;
    for (auto& pfn : pdev->pfnSquz) {
        pfn = nullptr;
    }
}

} // namespace tsgdi
