// A stand-in NQTSLIB.DLL for the tests of the default binding: its
// PortMonitorSpoolAJob answers with both arguments packed into the result.
#include "wintypes.h"

extern "C" DWORD WINAPI PortMonitorSpoolAJob(WORD number, WORD source) {
    return (DWORD{number} << 16) | source;
}
