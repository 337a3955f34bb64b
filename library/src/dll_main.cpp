// The library's entry point in NQTSLIB.DLL.
#include "nqtslib.h"

#include "startup.h"

// Hands process attach and detach to the startup code; AttachProcess's result decides the load,
// and thread notices do nothing.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    switch (reason) {
    case DLL_PROCESS_ATTACH:
        return tslib::AttachProcess(instance);
    case DLL_PROCESS_DETACH:
        tslib::DetachProcess();
        return TRUE;
    default:
        return TRUE;
    }
}
