// A conversation's reservation and turn flags.
#include "port_turn.h"

#include "coordination.h"
#include "port.h"
#include "printer_status.h"
#include "process_context.h"

#include <nqmfpl.h>
#include <windows.h>

namespace tslib {
namespace {

constexpr DWORD kReserveRetryMs = 100;

} // namespace

uint16_t PortTurn::Reserve() {
    // One object adds at most one nesting level, which the single ReleasePort in End balances.
    if (reserved_) {
        return 0;
    }
    uint16_t result = ReservePort();
    reserved_ = result == 0;
    return result;
}

bool PortTurn::ReserveWithin(uint32_t ms) {
    const DWORD start = GetTickCount();
    // The first attempt comes before the time check, so a limit of 0 still tries once. The wait
    // can overrun the limit by about one retry pause.
    while (Reserve() != 0) {
        if (GetTickCount() - start >= ms) {
            return false;
        }
        WaitPumping(kReserveRetryMs);
    }
    return true;
}

void PortTurn::MarkBusy() {
    // setBusy_ records that this object raised the flag; one that was already set is left alone
    // here and in End.
    if (!setBusy_ && ReadOwnedFlag(OwnedFlag::PortBusy) == 0) {
        WriteOwnedFlag(OwnedFlag::PortBusy, 1);
        setBusy_ = true;
    }
}

void PortTurn::TakeJobLock() {
    if (!tookJobLock_ && ReadOwnedFlag(OwnedFlag::JobLock) == 0) {
        WriteOwnedFlag(OwnedFlag::JobLock, 1);
        tookJobLock_ = true;
    }
}

// Each mark is cleared once it is given back, so an explicit call followed by the destructor
// releases nothing twice.
void PortTurn::End() {
    if (reserved_) {
        ReleasePort();
        reserved_ = false;
    }
    if (tookJobLock_) {
        WriteOwnedFlag(OwnedFlag::JobLock, 0);
        tookJobLock_ = false;
    }
    if (setBusy_) {
        WriteOwnedFlag(OwnedFlag::PortBusy, 0);
        setBusy_ = false;
    }
}

uint16_t RefusedStatus(uint16_t result) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return STATUS_NO_REPLY;
    }
    ctx->statusNeedsNotice = 1;
    ctx->statusIsFault = 1;
    // The port library's refusals differ from one port library to the next:
    // what counts is whether somebody else holds the channel.
    uint8_t holder = WhoHoldsChannel();
    bool heldByOther = holder != 0 && holder != MFPL_NO_OWNER;
    bool noLibrary = Process().port.resvPortH == nullptr;
    // PORT_UNAVAILABLE with no holder gives STATUS_NO_REPLY; with a foreign holder, or for another
    // result from a bound library, it is STATUS_READY.
    ctx->statusNumber =
        noLibrary || (result == PORT_UNAVAILABLE && !heldByOther) ? STATUS_NO_REPLY : STATUS_READY;
    ctx->notifiedStatus = ctx->statusNumber;
    return ctx->statusNumber;
}

} // namespace tslib
