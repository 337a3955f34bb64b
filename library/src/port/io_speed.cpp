/*
 * Times runs of driver requests with the tick counter, turns the milliseconds into a speed value
 * and stores it as a table index in the INI file. LoadIoSpeed reuses a stored index that fits the
 * table; otherwise it calls CalibrateIoSpeed and writes both results back. The measurement has two
 * stages: a coarse class from the faster of two runs, then a correction from a third run that gets
 * the class index as its input. Results travel through ioSpeed and ioSpeedSecond of the shared
 * context, and without that context both entry points return at once.
 */
#include "io_speed.h"

#include "nqgdi_ini.h"
#include "port.h"
#include "process_context.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace tslib {
namespace {

constexpr int kTimingRequests = 100;

// Milliseconds for a run of timing requests with the given input word.
uint32_t TimeTimingRun(uint32_t input) {
    DWORD start = GetTickCount();
    for (int i = 0; i < kTimingRequests; ++i) {
        uint32_t output = 0;
        uint32_t returned = 0;
        DirectIoctl(MFPL_IOCTL_TIMING, input, &output, &returned);
    }
    // Unsigned subtraction keeps the result right when the tick count wraps past zero during the
    // run.
    return GetTickCount() - start;
}

// A wait on the tick count that does not pump messages.
void WaitWithoutPumping(DWORD ms) {
    DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        Sleep(10);
    }
}

// The limits fall from slow to fast, so the first one reached decides: 200 ms misses 290 and 210,
// reaches 180 and gives 5.
uint16_t ClassOf(uint32_t t) {
    if (t >= 290) {
        return 2;
    }
    if (t >= 210) {
        return 3;
    }
    if (t >= 180) {
        return 5;
    }
    if (t >= 150) {
        return 6;
    }
    if (t >= 130) {
        return 7;
    }
    return 8;
}

uint32_t ClassIndex(uint16_t speedClass) {
    switch (speedClass) {
    case 2:
        return 0;
    case 3:
        return 1;
    case 5:
        return 2;
    case 6:
        return 3;
    case 7:
        return 4;
    default:
        return 5;
    }
}

// A second time from 280 to 420 confirms the class; outside it the speed moves to a neighbour, so
// class 6 becomes 7 at 250 ms and 5 at 450 ms. Class 8 can also jump two steps, to 10 below 240
// ms.
uint16_t Refine(uint16_t speedClass, uint32_t t2) {
    switch (speedClass) {
    case 2:
        return t2 < 280 ? 3 : 2;
    case 3:
        return t2 < 280 ? 5 : 3;
    case 5:
        return t2 < 280 ? 6 : t2 > 420 ? 3 : 5;
    case 6:
        return t2 < 280 ? 7 : t2 > 420 ? 5 : 6;
    case 7:
        return t2 < 280 ? 8 : t2 > 420 ? 6 : 7;
    default:
        return t2 < 240 ? 10 : t2 < 280 ? 9 : t2 > 420 ? 7 : 8;
    }
}

uint16_t SecondOf(uint16_t speed) {
    if (speed < 5) {
        return 2;
    }
    if (speed < 7) {
        return 3;
    }
    if (speed < 9) {
        return 5;
    }
    if (speed < 11) {
        return 6;
    }
    return 7;
}

BOOL WriteSpeedIndex(const char* key, uint16_t speed, const char* iniPath) {
    // SPEED_NONE is written as -1, which LoadIoSpeed turns back into SPEED_NONE.
    int index = speed == SPEED_NONE ? -1 : IndexOfSpeed(speed);
    std::string text = std::to_string(index);
    return WritePrivateProfileStringA(nqgdi_ini::Options::Section, key, text.c_str(), iniPath);
}

} // namespace

std::optional<uint16_t> SpeedOfIndex(int index) {
    if (index < 0 || index >= static_cast<int>(std::size(SPEED_TABLE))) {
        return std::nullopt;
    }
    return SPEED_TABLE[index];
}

int IndexOfSpeed(uint16_t speed) {
    auto* found = std::find(std::begin(SPEED_TABLE), std::end(SPEED_TABLE), speed);
    return found == std::end(SPEED_TABLE) ? -1 : static_cast<int>(found - std::begin(SPEED_TABLE));
}

void CalibrateIoSpeed() {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return;
    }
    uint32_t first = TimeTimingRun(0);
    uint32_t second = TimeTimingRun(0);
    // The smaller time counts, so a delay that hit one run does not lower the class.
    uint16_t speed = ClassOf(std::min(first, second));
    speed = Refine(speed, TimeTimingRun(ClassIndex(speed)));
    ctx->ioSpeed = speed;
    ctx->ioSpeedSecond = SecondOf(speed);

    WaitWithoutPumping(500);
    // The initialise value stays on the control register for about 100 ms before the resting value
    // for the model replaces it.
    WritePortControl(REGISTER_CONTROL, CONTROL_INITIALISE);
    WaitWithoutPumping(100);
    WritePortControl(REGISTER_CONTROL, ctx->detectedModel == 68 ? CONTROL_SELECT_IN : CONTROL_IDLE);
    WaitWithoutPumping(500);
}

void LoadIoSpeed() {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return;
    }
    const char* section = nqgdi_ini::Options::Section;
    int index = static_cast<int>(
        GetPrivateProfileIntA(section, nqgdi_ini::Options::IOSPEED, -1, ctx->iniPath));
    int second = static_cast<int>(
        GetPrivateProfileIntA(section, nqgdi_ini::Options::Q48IOSPEED, -1, ctx->iniPath));
    auto speed = SpeedOfIndex(index);
    // A value outside the speed table is no measurement: measure again.
    if (speed && second <= 9) {
        ctx->ioSpeed = *speed;
        // A negative second index is accepted as no value; otherwise it is 0 to 9 here, so the
        // lookup cannot come back empty.
        ctx->ioSpeedSecond = second >= 0 ? *SpeedOfIndex(second) : SPEED_NONE;
        return;
    }
    CalibrateIoSpeed();
    WriteSpeedIndex(nqgdi_ini::Options::IOSPEED, ctx->ioSpeed, ctx->iniPath);
    WriteSpeedIndex(nqgdi_ini::Options::Q48IOSPEED, ctx->ioSpeedSecond, ctx->iniPath);
}

} // namespace tslib
