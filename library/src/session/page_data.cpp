// The page data transfer: the data-start packet, the control lines around the
// one write of the page.
#include "coordination.h"
#include "job_session.h"
#include "port.h"
#include "printer_status.h"
#include "process_context.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace tslib {
namespace {

constexpr uint8_t kControlBeforeData68 = 14;
constexpr uint8_t kControlBeforeData = 12;
constexpr uint8_t kControlAfterData68 = 12;
constexpr uint8_t kControlAfterData = 4;
constexpr DWORD kSelectedClearBoundMs = 10000;

// The port library is bound by the reservation that comes before any page.
bool WritePage(uint32_t port, std::span<const uint8_t> data) {
    const PFN_TsPortWriteFile write = Process().port.writeFile;
    if (write == nullptr) {
        return false;
    }
    DWORD written = 0;
    return write(port, data.data(), static_cast<DWORD>(data.size()), &written) != FALSE &&
           written == data.size();
}

} // namespace

int SendPageData(std::span<const uint8_t> data) {
    SharedContext& ctx = *Shared();
    const Packet& start = Templates().dataStart;
    const size_t length = std::min<size_t>(start[2], start.size());
    std::memcpy(ctx.portRequest + MFPL_REQ_DATA, start.data(), length);
    ctx.portRequest[MFPL_REQ_COUNT] = 3;
    ctx.portRequest[260] = 2;
    PortIoctl(MFPL_IOCTL_BEFORE_PAGE, ctx.callerPort);
    if (SendPacket(start) != static_cast<long>(length)) {
        return 3;
    }
    uint8_t control = kControlBeforeData;
    if (ctx.detectedModel == 68) {
        for (DWORD since = GetTickCount();
             (ReadPortStatus(REGISTER_STATUS) & STATUS_SELECTED) != 0;) {
            if (GetTickCount() - since >= kSelectedClearBoundMs) {
                return 3;
            }
            Sleep(1);
        }
        control = kControlBeforeData68;
    } else if (int w = WaitPrinterReady(0x40); w != 0) {
        return w;
    }
    WritePortControl(REGISTER_CONTROL, control);
    // A page the port did not take whole is not reported as sent.
    const bool written = WritePage(ctx.callerPort, data);
    if (ctx.detectedModel == 68) {
        WritePortControl(REGISTER_CONTROL, kControlAfterData68);
    } else {
        if (int w = WaitPrinterReady(0); w != 0) {
            return w;
        }
        WritePortControl(REGISTER_CONTROL, kControlAfterData);
    }
    if (!written) {
        return 3;
    }
    return IsJobCancelled() > 0 ? 2 : 0;
}

} // namespace tslib
