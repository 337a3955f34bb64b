// The module's entry: pinned in the process at attach, the paper-table
// cache cleared then and freed at detach.
#include "paper_tables.h"
#include "process_state.h"

using namespace nqgdiui;

extern "C" {

BOOL WINAPI DllInitialize(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        ThisModule() = module;
        // Loaded once more by its own full path, so it is never unloaded
        // while a sheet or the cache may still point into it.
        WCHAR path[MAX_PATH];
        const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
        if (n > 0 && n < MAX_PATH)
            LoadLibraryW(path);
        FreePaperTableCache();
    } else if (reason == DLL_PROCESS_DETACH) {
        FreePaperTableCache();
    }
    return TRUE;
}

BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID context) {
    return DllInitialize(module, reason, context);
}

} // extern "C"
