// The language of model 68 (PJL when idle, the raster language for pages)
// and the reset of a port whose printer stopped answering.
#include "coordination.h"
#include "nqtslib.h"
#include "port.h"
#include "printer_status.h"
#include "process_context.h"
#include "shared_flags.h"

#include <windows.h>

namespace tslib {
namespace {

constexpr uint8_t kIdleMask = 0xF8;
// Of the five bits kept by the mask, not busy, acknowledge, selected and no error must be set and
// paper end clear: 0x80 + 0x40 + 0x10 + 0x08.
constexpr uint8_t kIdleReady = 0xD8;
constexpr uint8_t kSwitchingMask = 0xA0;
constexpr uint8_t kSwitching = 0x20; // busy, with the paper-end bit set
constexpr uint32_t kSwitchBoundMs = 6000;
constexpr uint32_t kResetBusyBoundMs = 3000;
constexpr uint32_t kInitialiseMs = 100;
constexpr uint32_t kRestartMs = 5000;
constexpr uint32_t kDeleting = 2;

// Dereferences without a test, so the public functions check Shared() before they reach a helper
// that uses it.
SharedContext& Ctx() {
    return *Shared();
}

uint8_t PortStatus() {
    return ReadPortStatus(REGISTER_STATUS);
}

// Keeps the shared record and the port library's mode in step.
void SetMode(uint32_t mode) {
    Ctx().protocolMode = mode;
    SetPortMode(mode);
}

// Waits while the printer is busy switching; false when it did not finish in
// time (or the job was cancelled, when that counts).
bool WaitSwitched(uint32_t boundMs, bool untilCancelled, bool pumping) {
    const DWORD start = GetTickCount();
    // The status is tested before the time, so a printer that is not switching returns true at
    // once, even with a bound of 0.
    while ((PortStatus() & kSwitchingMask) == kSwitching) {
        if (GetTickCount() - start >= boundMs || (untilCancelled && IsJobCancelled() != 0)) {
            return false;
        }
        if (pumping) {
            WaitPumping(10);
        } else {
            WaitQuiet(10);
        }
    }
    return true;
}

// The language the printer answers in decides.
int CheckMode(uint32_t requested) {
    int heard = ProbeProtocolMode();
    if (heard < 0) {
        return 0;
    }
    // The mode heard is adopted even when it is not the one requested; silence leaves the recorded
    // mode as it was.
    SetMode(static_cast<uint32_t>(heard));
    return static_cast<uint32_t>(heard) == requested ? 1 : 0;
}

int EnterRaster() {
    const uint32_t entryMode = Ctx().protocolMode;
    // This wait has no time limit: it ends when the printer is idle or the job is cancelled. Each
    // round takes one status step and then about a second in 10 ms slices, so a cancel is noticed
    // quickly.
    while ((PortStatus() & kIdleMask) != kIdleReady) {
        StatusStepGeneric();
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 1000) {
            WaitPumping(10);
            if (IsJobCancelled() != 0) {
                SetMode(MODE_PJL);
                return 0;
            }
        }
    }
    if (SendPjl(PJL_ENTER_RASTER) <= 0) {
        return CheckMode(MODE_RASTER);
    }
    // The shared mode changes before the wait, the library's mode only after the switch is
    // confirmed. A timeout or cancel restores the old value first and then asks the printer.
    Ctx().protocolMode = MODE_RASTER;
    WaitQuiet(100);
    if (!WaitSwitched(kSwitchBoundMs, true, false)) {
        Ctx().protocolMode = entryMode;
        return CheckMode(MODE_RASTER);
    }
    SetPortMode(MODE_RASTER);
    return 1;
}

int LeaveRaster() {
    if (WaitPrinterReady(STATUS_SELECTED) != 0 && Ctx().statusIsFault != 0) {
        ResetPort();
    }
    WaitQuiet(100);
    const Packet& leave = Templates().leaveRaster;
    // Once the packet is taken whole, PJL is assumed even if the wait below runs out; only a short
    // send leads to a probe.
    if (SendPacket(leave) == static_cast<long>(leave[2])) {
        Ctx().protocolMode = MODE_PJL;
        WaitQuiet(100);
        WaitSwitched(kSwitchBoundMs, false, false);
        SetPortMode(MODE_PJL);
        return 1;
    }
    WaitQuiet(300);
    return CheckMode(MODE_PJL);
}

int SwitchModeOf(uint32_t model, uint32_t mode) {
    // Other models have no language to switch, which counts as success.
    if (model != 68) {
        return 1;
    }
    return mode == MODE_RASTER ? EnterRaster() : LeaveRaster();
}

} // namespace

int SwitchProtocolMode(uint32_t mode) {
    if (Shared() == nullptr) {
        return 0;
    }
    return SwitchModeOf(Ctx().detectedModel, mode);
}

int ProbeProtocolMode() {
    if (Shared() == nullptr) {
        return -1;
    }
    // Cleared first so that text from an earlier reply is not left in the buffer.
    ClearPjlReply();
    // PJL is tried first, by listening twice without sending. Only after that silence is a status
    // packet sent, and an answer to it means the raster language.
    if (ReadPjlReply(0) != PJL_NO_REPLY) {
        return MODE_PJL;
    }
    WaitPumping(500);
    if (ReadPjlReply(0) != PJL_NO_REPLY) {
        return MODE_PJL;
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt > 0) {
            WaitPumping(500);
        }
        SendPacket(Templates().statusQuery);
        WaitQuiet(100);
        if (ReadPjlReply(0) != PJL_NO_REPLY) {
            return MODE_RASTER;
        }
    }
    return -1;
}

int ResetPort() {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return 0;
    }
    // Saved because SetMode further down overwrites protocolMode before the raster language is
    // entered again.
    const uint32_t remembered = ctx->protocolMode;
    // The configured model guides the reset only; it is not taken for an
    // identified one, so that a job start still identifies the printer.
    const uint32_t model = ctx->detectedModel != 0 ? ctx->detectedModel : GetPrinterType();
    // Evaluated at each return, so a deletion that began during the waits is still reported as 2;
    // 0 does not tell whether the printer recovered.
    auto result = [] { return ReadOwnedFlag(OwnedFlag::JobState) == kDeleting ? 2 : 0; };
    if (model == 68) {
        int heard = ProbeProtocolMode();
        if (heard == 1 || heard == 2) {
            // A printer that answers in the expected language needs no reset. If it answers in the
            // other one, a switch is tried, and only when that fails do the control lines below
            // come into play.
            if (static_cast<uint32_t>(heard) == ctx->protocolMode) {
                return result();
            }
            WaitPumping(500);
            if (SwitchModeOf(model, ctx->protocolMode) != 0) {
                return result();
            }
        }
    }
    WritePortControl(REGISTER_CONTROL, CONTROL_SELECT_IN);
    if (model == 68) {
        WritePortControl(REGISTER_CONTROL, CONTROL_INITIALISE);
        WritePortControl(REGISTER_CONTROL, CONTROL_SELECT_IN);
        WaitPumping(500);
        // A timeout is not an error here; the reset goes on and assumes PJL either way.
        WaitSwitched(kResetBusyBoundMs, false, true);
        SetMode(MODE_PJL); // the reset printer speaks PJL
    } else {
        WritePortControl(REGISTER_CONTROL, CONTROL_INITIALISE);
        WaitQuiet(kInitialiseMs);
        WritePortControl(REGISTER_CONTROL, CONTROL_IDLE);
        const DWORD start = GetTickCount();
        // Gives the printer up to 5 seconds to restart, cut short when the job is being deleted.
        while (GetTickCount() - start < kRestartMs &&
               ReadOwnedFlag(OwnedFlag::JobState) != kDeleting) {
            WaitPumping(10);
        }
    }
    if (model == 68) {
        if ((PortStatus() & kIdleMask) != kIdleReady) {
            StatusStepGeneric();
        }
        // A reset in the middle of raster work has to return to raster, or the following page data
        // would reach a printer that expects PJL.
        if (remembered == MODE_RASTER) {
            SetMode(MODE_PJL);
            SwitchModeOf(model, MODE_RASTER);
        }
    }
    return result();
}

} // namespace tslib
