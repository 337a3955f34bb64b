// The status exports: the status display's poll, the port monitor's poll
// during a direct job, the job's state, the unit-error request and the
// paper-information word.
#include "coordination.h"
#include "nqtslib.h"
#include "port.h"
#include "port_turn.h"
#include "printer_status.h"
#include "process_context.h"
#include "shared_flags.h"

#include <windows.h>

#include <cstring>

namespace tslib {
namespace {

constexpr uint32_t kWaitingBoundMs = 3000; // another query of this library runs
// In raster mode the status query packet goes out first and the reply is read after this pause.
constexpr uint32_t kRasterQueryWaitMs = 100;
constexpr uint32_t kPjlSettleMs = 600;
constexpr uint16_t kWaitsForOperator = 16;
constexpr uint16_t kOperatorCall = 201;

// These two models answer with one status byte; the others here go through the PJL reader.
bool BinaryModel(uint32_t model) {
    return model == 69 || model == 70;
}

void ClearUnitErrorWhenAsked(SharedContext& ctx) {
    if (LoadFlag(ctx.clearUnitErrorRequested) != 0) {
        // The result is not looked at and the request is dropped either way, so one request gives
        // one attempt. Both polls call this after their query and before the turn ends, while the
        // port is still theirs.
        ClearUnitError();
        StoreFlag(ctx.clearUnitErrorRequested, 0);
    }
}

// Waits a while for another status query of this library to finish; false
// when it is still running.
bool WaitForOtherQuery(SharedContext& ctx) {
    PumpMessages();
    const DWORD start = GetTickCount();
    while (LoadFlag(ctx.waitingForPrinter) != 0) {
        // Unsigned subtraction keeps the elapsed time right even when the tick count wraps to 0
        // during the wait.
        if (GetTickCount() - start >= kWaitingBoundMs) {
            return false;
        }
        WaitPumping(10);
    }
    return true;
}

} // namespace
} // namespace tslib

using namespace tslib;

// Takes the port, asks the printer and stores the answer in statusNumber. Where the port or the
// printer is in use, the caller gets the last stored number instead, so a poll does not disturb a
// job.
extern "C" WORD WINAPI QueryPrinterStatus(void) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return STATUS_NO_REPLY;
    }
    // Tested before a turn is reserved: when this flag is set, the stored number has to do.
    if (ReadOwnedFlag(OwnedFlag::PortBusy) != 0) {
        return ctx->statusNumber;
    }
    PortTurn turn;
    if (uint16_t result = turn.Reserve(); result != 0) {
        return RefusedStatus(result);
    }
    turn.MarkBusy();
    turn.TakeJobLock();
    // Looked at after the turn and the job lock were asked for, so a job that began in the
    // meantime still shows.
    if (LoadFlag(ctx->activeJobKind) != 0 || LoadFlag(ctx->waitingForPrinter) != 0) {
        return ctx->statusNumber; // the turn gives back what it took
    }
    if (!WaitForOtherQuery(*ctx)) {
        return ctx->statusNumber;
    }
    // Marks the query as running for other pollers. It stays set through the unit-error clearing
    // below, which also talks to the printer.
    StoreFlag(ctx->waitingForPrinter, 1);
    ctx->portChannel.handle = GetChannelHandle();
    uint32_t model = DetectPrinterModel();
    if (model == 0) {
        ctx->detectedModel = GetPrinterType();
    }
    if (BinaryModel(ctx->detectedModel)) {
        ctx->statusNumber = QueryBinaryStatus();
    } else {
        // QueryPjlStatus sends no status packet itself, so raster mode needs it sent here, with
        // time for the reply to form.
        if (ctx->protocolMode == MODE_RASTER) {
            SendPacket(Templates().statusQuery);
            WaitQuiet(kRasterQueryWaitMs);
        }
        ctx->statusNumber = QueryPjlStatus();
    }
    ClearUnitErrorWhenAsked(*ctx);
    StoreFlag(ctx->waitingForPrinter, 0);
    turn.End();
    return ctx->statusNumber;
}

// A nonzero port is a channel the caller already holds: it is adopted and marked busy without a
// reservation. With 0 the function has to reserve the port itself, and falls back to the stored
// status when the port is busy.
extern "C" WORD WINAPI PMQueryPrinterStatus(DWORD port) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return STATUS_NO_REPLY;
    }
    PortTurn turn;
    if (port != 0) {
        ctx->portChannel.handle = port;
        turn.MarkBusy();
    } else {
        if (ReadOwnedFlag(OwnedFlag::PortBusy) != 0) {
            return ctx->statusNumber;
        }
        if (uint16_t result = turn.Reserve(); result != 0) {
            return RefusedStatus(result);
        }
        turn.MarkBusy();
    }
    // The operator's resume is acknowledged to the printer once the port is ours.
    if (LoadFlag(ctx->resumeAcknowledge) != 0) {
        // The answer is chosen by the status of the previous poll, so this has to come before the
        // queries below overwrite statusNumber. For any other number nothing is sent, but the flag
        // is still cleared.
        if (ctx->statusNumber == kOperatorCall) {
            SendPacket(Templates().answerTwoHundredOne);
        } else if (ctx->statusNumber == kWaitsForOperator) {
            SendPacket(Templates().answerSixteen);
        }
        StoreFlag(ctx->resumeAcknowledge, 0);
    }
    if (ctx->detectedModel == 0) {
        ctx->detectedModel = GetPrinterType();
    }
    if (BinaryModel(ctx->detectedModel)) {
        // The status is asked for twice with the control lines set to idle in between. The second
        // answer is the one kept, and the notice, pause and fault flags belong to it too.
        ctx->statusNumber = QueryBinaryStatus();
        WritePortControl(REGISTER_CONTROL, CONTROL_IDLE);
        ctx->statusNumber = QueryBinaryStatus();
    } else {
        WaitQuiet(kPjlSettleMs);
        if (ctx->protocolMode == MODE_RASTER) {
            SendPacket(Templates().statusQuery);
            WaitQuiet(kRasterQueryWaitMs);
        }
        ctx->statusNumber = QueryPjlStatus();
        // Status 1 gets another settling time before the port is given up.
        if (ctx->statusNumber == 1) {
            WaitQuiet(kPjlSettleMs);
        }
    }
    ClearUnitErrorWhenAsked(*ctx);
    // The turn ends before the display is notified or the job paused, so neither happens inside
    // it.
    turn.End();
    uint32_t state = ReadOwnedFlag(OwnedFlag::JobState);
    // A job being deleted (2) or already paused (3) gets no notice and no second pause from here.
    if (state != 3 && state != 2 && ctx->statusNeedsNotice != 0) {
        if (GetHandle(PROGRAM_SLOT_STATUS_DISPLAY, -1, nullptr) == nullptr) {
            NotifyStatusDisplay(ctx->statusNumber, 1, 1);
        }
        // The acknowledge flag was cleared above, so if it is set now the operator resumed during
        // the query, and a pause would undo that.
        if (ctx->statusPausesJob != 0 && LoadFlag(ctx->resumeAcknowledge) == 0) {
            PausePrinter(PROGRAM_SLOT_LIBRARY);
        }
    }
    return ctx->statusNumber;
}

// Returns the job kind in the high word and the job state in the low word: kind 1 in state 3 gives
// 0x00010003. The record may be null when only the word is wanted; without a context the result is
// 0 and the record is left as it was.
extern "C" DWORD WINAPI QueryJobStatus(JobRecord* record) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return 0;
    }
    if (record != nullptr) {
        std::memcpy(record, &ctx->currentJob, sizeof(JobRecord));
    }
    uint32_t state = ReadOwnedFlag(OwnedFlag::JobState);
    return (LoadFlag(ctx->activeJobKind) << 16) | (state & 0xFFFF);
}

// Only leaves a request. The clearing needs the port, so the next poll, or the paused wait of a
// job, carries it out.
extern "C" DWORD WINAPI ClearProcessUnitError(void) {
    if (SharedContext* ctx = Shared()) {
        StoreFlag(ctx->clearUnitErrorRequested, 1);
    }
    return 1;
}

// The word is kept for the programs; a read hands back the word in store and
// reaches the port only to learn whether it may.
extern "C" BOOL WINAPI GetPaperInfo(DWORD* word, BOOL set) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr || word == nullptr) {
        return FALSE;
    }
    if (set != 0) {
        ctx->paperInfoWord = *word;
        return TRUE;
    }
    *word = ctx->paperInfoWord;
    // The word has already been handed out at this point, so the result speaks only of the port,
    // and the caller has the word even on FALSE.
    if (ReadOwnedFlag(OwnedFlag::PortBusy) != 0) {
        return TRUE;
    }
    PortTurn turn;
    // The reservation is a probe: the turn goes out of scope with the return.
    return turn.Reserve() == 0 ? TRUE : FALSE;
}

// Reads the same word that GetPaperInfo stores, without touching the port; 0 also stands for a
// missing context.
extern "C" DWORD WINAPI GetCapability(void) {
    SharedContext* ctx = Shared();
    return ctx != nullptr ? ctx->paperInfoWord : 0;
}
