// SetErrorMode: the process's error mode. Nothing here ever shows a critical
// error box, so the mode is only kept and handed back.
#include "winkernel.h"

#include <atomic>

namespace {

std::atomic<UINT> errorMode{0};

} // namespace

UINT WINAPI SetErrorMode(UINT mode) {
    return errorMode.exchange(mode);
}

UINT WINAPI GetErrorMode() {
    return errorMode.load();
}
