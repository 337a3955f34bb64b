// The legacy model's job start and end.
#include "legacy.h"

#include "session.h"
#include "port.h"
#include "status.h"
#include "startup.h"

#include <windows.h>

namespace tslib {
namespace {

constexpr uint8_t kJobStartCommand = 185;
constexpr DWORD kFinishWaitMs = 3000;
constexpr DWORD kFinishFirstReadMs = 1000;
constexpr uint32_t kFinishPollMs = 100;

} // namespace

DWORD LegacyJobStart(uint32_t port) {
    SharedContext& ctx = *Shared();
    LegacyState& legacy = Legacy();
    legacy = LegacyState{};
    legacy.portHandle = port;
    ctx.callerPort = port;
    // The job talks to the printer: its port is reserved until the job end
    // (a job that already holds it nests).
    ctx.portChannel.handle = port;
    if (static_cast<int16_t>(ReservePort()) < 0) {
        return JOB_NOT_STARTED;
    }
    ctx.portRequest[0] = 1;
    ctx.portRequest[0x102] = 1;
    ctx.portReply[MFPL_REPLY_CLEARED] = 0;
    PortIoctl(MFPL_IOCTL_JOB_START, port);
    ctx.portRequest[0x105] = 4;
    PortIoctl(MFPL_IOCTL_JOB_START2, port);
    SendLegacyByte(kJobStartCommand);
    legacy.jobOpen = true;
    return 1;
}

DWORD LegacyJobEnd(uint32_t port) {
    SharedContext& ctx = *Shared();
    LegacyState& legacy = Legacy();
    legacy.portHandle = port;
    ctx.callerPort = port;
    // While the printer reports no error and still prints, wait (3 s at most).
    uint8_t status = 0xFF;
    for (const DWORD start = GetTickCount();
         (status & STATUS_NO_ERROR) != 0 && (status & STATUS_ACK) != 0;) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= kFinishWaitMs) {
            break;
        }
        if (elapsed >= kFinishFirstReadMs) {
            status = ReadPortStatus(REGISTER_STATUS);
        }
        WaitPumping(kFinishPollMs);
    }
    // The legacy path keeps no page copy, so nothing is sent again here.
    WaitLegacyReady(0);
    SendLegacyRegister(0x6E, 0x27);
    FreePageCopy();
    PortIoctl(MFPL_IOCTL_JOB_END, port);
    if (legacy.jobOpen) {
        ReleasePort();
    }
    legacy = LegacyState{};
    return 1;
}

} // namespace tslib
