/*
 * Keeps the last error code separately for each thread, starting at 0.
 */
#include "winkernel.h"

namespace {
thread_local DWORD t_lastError = 0;
}

DWORD WINAPI GetLastError() {
    return t_lastError;
}

void WINAPI SetLastError(DWORD code) {
    t_lastError = code;
}
