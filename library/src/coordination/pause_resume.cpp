// Pause, resume and delete of the current job, asked by one program, with
// the code-500 notice to the other.
#include "coordination.h"
#include "nqtslib.h"
#include "packets.h"
#include "port.h"
#include "port_turn.h"
#include "printer_status.h"
#include "process_context.h"
#include "shared_flags.h"

namespace tslib {

namespace {

constexpr uint32_t kWhoControl = PROGRAM_SLOT_CONTROL;            // 0
constexpr uint32_t kWhoDisplay = PROGRAM_SLOT_STATUS_DISPLAY;     // 3
constexpr uint32_t kWhoDirectCaller = PROGRAM_SLOT_DIRECT_CALLER; // 5
constexpr uint32_t kWhoLibrary = PROGRAM_SLOT_LIBRARY;            // 9

constexpr uint32_t kPrinting = 1;
constexpr uint32_t kDeleting = 2;
constexpr uint32_t kPaused = 3;
constexpr uint32_t kSpooledJob = 1;
constexpr uint32_t kDirectJob = 2;

constexpr uint16_t kWaitsForOperator = 16;

void NotifySlot(uint32_t slot, uint32_t value) {
    if (HWND window = RegisteredWindow(slot)) {
        SendLibMessage(window, LIBMSG_PRINTERSTATE, value);
    }
}

// Who tells whom of a pause or a resume.
void NotifyOtherProgram(uint32_t who, uint32_t value) {
    uint32_t kind = LoadFlag(Shared()->activeJobKind);
    switch (who) {
    case kWhoLibrary:
        NotifySlot(PROGRAM_SLOT_STATUS_DISPLAY, value);
        if (kind == kSpooledJob) {
            NotifySlot(PROGRAM_SLOT_CONTROL, value);
        }
        break;
    case kWhoControl:
        if (kind != kDirectJob) {
            NotifySlot(PROGRAM_SLOT_STATUS_DISPLAY, value);
        }
        break;
    case kWhoDisplay:
        if (kind != kDirectJob) {
            NotifySlot(PROGRAM_SLOT_CONTROL, value);
        }
        break;
    default:
        break;
    }
}

// The control program acts on spooled jobs only; the display and the library on any.
bool MayChangeJob(uint32_t who, uint32_t kind) {
    return who == kWhoLibrary || who == kWhoDisplay || (who == kWhoControl && kind == kSpooledJob);
}

} // namespace

void ClearPendingCondition() {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return;
    }
    if (ctx->configuredModel == 0) {
        GetPrinterType();
    }
    uint16_t model = ctx->configuredModel;
    bool binary = model == 69 || model == 70;
    // A conversation with the printer of its own: the port is reserved and
    // marked busy for the query and the answer, and given back after.
    PortTurn turn;
    if (turn.Reserve() != 0) {
        return;
    }
    turn.MarkBusy();
    uint16_t status = binary ? QueryBinaryStatus() : QueryPjlStatus();
    if (status == kWaitsForOperator && (model == 66 || (model >= 68 && model <= 70))) {
        SendPacket(Templates().answerSixteen);
    }
}

} // namespace tslib

using namespace tslib;

// A pause or a resume changes only a job in the matching state, so that a job
// being deleted stays deleted whoever pauses or resumes meanwhile.
extern "C" void WINAPI PausePrinter(DWORD who) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return;
    }
    uint32_t state = ReadOwnedFlag(OwnedFlag::JobState);
    if (state == kPrinting && MayChangeJob(who, LoadFlag(ctx->activeJobKind))) {
        StoreFlag(ctx->resumeRequested, 0);
        WriteOwnedFlag(OwnedFlag::JobState, kPaused);
        ctx->currentJob.paused = 1;
    }
    NotifyOtherProgram(who, LIBMSG_STATE_PAUSED);
}

extern "C" void WINAPI ResumePrinter(DWORD who) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return;
    }
    if (who == kWhoControl || who == kWhoDisplay) {
        StoreFlag(ctx->resumeRequested, 1);
        StoreFlag(ctx->resumeAcknowledge, 1);
    }
    uint32_t state = ReadOwnedFlag(OwnedFlag::JobState);
    if (state == kPaused && MayChangeJob(who, LoadFlag(ctx->activeJobKind))) {
        WriteOwnedFlag(OwnedFlag::JobState, kPrinting);
        ctx->currentJob.paused = 0;
    }
    NotifyOtherProgram(who, LIBMSG_STATE_RESUMED);
}

extern "C" void WINAPI DeletePrintJob(DWORD who) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return;
    }
    StoreFlag(ctx->deleteRequested, 1);
    ReadOwnedFlag(OwnedFlag::JobState); // a job whose process ended is no job
    uint32_t kind = LoadFlag(ctx->activeJobKind);
    switch (who) {
    case kWhoControl:
        if (kind == kSpooledJob) {
            WriteOwnedFlag(OwnedFlag::JobState, kDeleting);
            NotifySlot(PROGRAM_SLOT_STATUS_DISPLAY, LIBMSG_STATE_DELETED);
            ClearPendingCondition();
        } else {
            StoreFlag(ctx->deleteWhileIdle, 1);
        }
        break;
    case kWhoDisplay:
        if (kind != 0) {
            WriteOwnedFlag(OwnedFlag::JobState, kDeleting);
        }
        StoreFlag(ctx->deleteFromDisplay, 1);
        if (kind == kSpooledJob) {
            NotifySlot(PROGRAM_SLOT_CONTROL, LIBMSG_STATE_DELETED);
        }
        break;
    case kWhoDirectCaller:
        if (kind == kDirectJob) {
            WriteOwnedFlag(OwnedFlag::JobState, kDeleting);
        } else {
            StoreFlag(ctx->deleteWhileIdle, 1);
        }
        ClearPendingCondition();
        break;
    default:
        ClearPendingCondition();
        break;
    }
}
