// The library's short waits: tick-count loops, with or without pumping.
#include "coordination.h"
#include "printer_status.h"

#include <windows.h>

#include <algorithm>

namespace tslib {
namespace {

constexpr DWORD kPumpStepMs = 10;

} // namespace

// Pumps before looking at the time, so a wait of 0 still handles messages once. A wait of 25 ms
// sleeps about 10, 10 and 5.
void WaitPumping(uint32_t ms) {
    const DWORD start = GetTickCount();
    for (;;) {
        PumpMessages();
        DWORD elapsed = GetTickCount() - start;
        if (elapsed >= ms) {
            return;
        }
        Sleep(std::min<DWORD>(kPumpStepMs, ms - elapsed));
    }
}

// For places where no message may be handled meanwhile. The loop makes up for a sleep that ends
// early.
void WaitQuiet(uint32_t ms) {
    const DWORD start = GetTickCount();
    for (DWORD elapsed = 0; elapsed < ms; elapsed = GetTickCount() - start) {
        Sleep(ms - elapsed);
    }
}

} // namespace tslib
