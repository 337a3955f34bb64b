// The print job session: job start and end of a spooled job and of a direct
// job, the port turn and the entry of every page.
#include "coordination.h"
#include "job_session.h"
#include "legacy.h"
#include "nqtslib.h"
#include "port.h"
#include "printer_status.h"
#include "process_context.h"

#include <windows.h>

#include <cstring>
#include <optional>

namespace tslib {
namespace {

constexpr UINT kBusyMessage = 5503;
constexpr UINT kPowerOffMessage = 5543;
constexpr UINT kPortUnavailableMessage = 5541;
constexpr int kWarningKind = 1; // "DLL Warning"
constexpr uint32_t kBoxStyle = MB_YESNO | MB_ICONEXCLAMATION;
constexpr int16_t kPortNotThere = -1;
// How long the switch between the printer's languages may take before the
// job start or end gives up on it.
constexpr DWORD kLanguageSwitchBoundMs = 60000;
// How long the end of a job waits for a printer that keeps failing.
constexpr DWORD kJobEndFailureBoundMs = 60000;

// Port answers arrive unsigned but carry signed codes: 0xFFFF reads as -1, which is kPortNotThere,
// while 0 and small positive values mean the port is reserved.
bool Negative(uint16_t answer) {
    return static_cast<int16_t>(answer) < 0;
}

// The caller's record is copied first and the fields below are set afterwards, so its own values
// for them do not survive. With a null record the rest of the previous job's record stays in
// place.
void StartJobRecord(SharedContext& ctx, const JobRecord* record) {
    if (record != nullptr) {
        ctx.currentJob = *record;
    }
    ctx.currentJob.recordMark = 1;
    ctx.currentJob.recordVersion = 1;
    ctx.currentJob.status = 0;
    ctx.currentJob.paused = 0;
    ctx.currentJob.raiseWindow = 0;
    ctx.currentJob.pageNumber = 0;
}

// Clears jobSource as well, so a caller that still needs the source of the ending job must read it
// before this call.
void EndJobRecord(SharedContext& ctx) {
    ctx.currentJob.pageNumber = 0;
    ctx.currentJob.jobSource = 0;
    std::memset(ctx.currentJob.title, 0, sizeof ctx.currentJob.title);
    NotifyStatusDisplay(0, 0, 0);
}

// The kept-page block and pageProtect of a new job.
void PreparePageProtect(SharedContext& ctx) {
    ctx.pageProtect = AllocatePageCopyBlock() ? ctx.pageProtectDefault : 1;
}

// Only the direct start passes withModel; for a spooled job portRequest[1] keeps the value it had.
// The request bytes are set before the call they belong to, and byte 261 only between the two
// calls.
void JobStartRequests(SharedContext& ctx, bool withModel) {
    ctx.portRequest[0] = 0; // job mark
    ctx.portReply[MFPL_REPLY_CLEARED] = 0;
    ctx.portRequest[258] = 1;
    if (withModel) {
        ctx.portRequest[1] = static_cast<uint8_t>(ctx.detectedModel);
    }
    PortIoctl(MFPL_IOCTL_JOB_START, ctx.callerPort);
    ctx.portRequest[261] = 4;
    PortIoctl(MFPL_IOCTL_JOB_START2, ctx.callerPort);
}

// Box 5503 and the wait for the job in progress: true when this job may start.
bool WaitForActiveJob(SharedContext& ctx, bool consultControlProgram) {
    if (ReadOwnedFlag(OwnedFlag::JobState) == JOB_IDLE) {
        return true;
    }
    MessageBeep(0);
    if (ShowLibMessage(kBusyMessage, kWarningKind, nullptr, kBoxStyle | MB_SYSTEMMODAL) != IDYES) {
        return false;
    }
    // An idle job state is not enough: the wait also lasts while waitingForPrinter is set. It has
    // no time limit and ends early only on a delete request or, for a spooled job, when the
    // control program's window is gone.
    while (ReadOwnedFlag(OwnedFlag::JobState) != JOB_IDLE || ctx.waitingForPrinter != 0) {
        if (ctx.deleteWhileIdle != 0) {
            return false;
        }
        if (consultControlProgram && RegisteredWindow(PROGRAM_SLOT_CONTROL) == nullptr) {
            return false;
        }
        PumpFor(100);
    }
    return true;
}

// The port reservation of a spooled job with its boxes: true reserved.
bool ReserveForSpooledJob(SharedContext& ctx) {
    // Tries quietly for up to 15 seconds, once a second, before the first box appears. After that
    // each Yes buys another 15 seconds of tries at 100 ms steps.
    uint16_t answer = ReservePort();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to 0x00000100
    // it gives 0x200, or 512 ms.
    for (DWORD start = GetTickCount(); Negative(answer) && GetTickCount() - start < 15000;) {
        PumpFor(1000);
        // In this quiet round a delete request counts only while the last answer was
        // kPortNotThere; other negative answers are tried again. The rounds after a box stop on a
        // delete request whatever the answer.
        if (ctx.deleteRequested != 0 && static_cast<int16_t>(answer) == kPortNotThere) {
            return false;
        }
        answer = ReservePort();
    }
    // No is the default: an unattended run, which takes every box's default,
    // ends the job with its error instead of waiting for a printer for ever;
    // a person who answers Yes waits another round.
    constexpr uint32_t kWaitStyle = kBoxStyle | MB_DEFBUTTON2;
    uint32_t style = kWaitStyle | MB_SYSTEMMODAL;
    while (Negative(answer)) {
        // Chosen anew in each round from the latest answer, so the text can change from one box to
        // the next.
        UINT box = static_cast<int16_t>(answer) == kPortNotThere ? kPowerOffMessage
                                                                 : kPortUnavailableMessage;
        if (ShowLibMessage(box, kWarningKind, nullptr, style) != IDYES) {
            return false;
        }
        // Only the first box is system modal; the later ones drop that flag.
        style = kWaitStyle;
        for (DWORD start = GetTickCount(); Negative(answer) && GetTickCount() - start < 15000;) {
            PumpFor(100);
            if (ctx.deleteRequested != 0) {
                return false;
            }
            answer = ReservePort();
        }
    }
    return true;
}

// Waits without a time limit until the lock is free. Each way out of a job after this point
// therefore has to clear JobLock, as ReleaseDirectJob, DirectEndDoc and SPOOLER_EndDoc do, or the
// next job start would hang here.
void TakeJobLock(SharedContext&) {
    while (ReadOwnedFlag(OwnedFlag::JobLock) != 0) {
        PumpFor(50);
    }
    WriteOwnedFlag(OwnedFlag::JobLock, 1);
}

// Switches model 68 into a language; 1 switched, 2 the job was cancelled,
// 0 the printer did not confirm within the bound.
int SwitchLanguage(uint32_t mode, bool askStatus) {
    // The switch is tried at least once, and the bound is tested only after a failed try. A
    // cancelled job is noticed before the bound, so it gives 2 even when the time is also up.
    for (DWORD start = GetTickCount();;) {
        if (SwitchProtocolMode(mode) != 0) {
            return 1;
        }
        if (askStatus) {
            PrinterStatusStep(0);
        }
        if (IsJobCancelled() != 0) {
            return 2;
        }
        if (GetTickCount() - start >= kLanguageSwitchBoundMs) {
            return 0;
        }
        PumpMessages();
    }
}

// Waits for the printer to finish before a job ends (models 68 to 70).
DWORD WaitForJobEnd(SharedContext& ctx) {
    if (ctx.detectedModel == 68 && ctx.protocolMode == MODE_RASTER) {
        if (WaitPrinterReady(0x10) != 0) {
            if (ctx.statusIsFault != 0) {
                ResetPort();
            }
            if (ctx.reprintPending != 0) {
                ReprintPageCopy();
            }
        }
    } else if (ctx.detectedModel != 69 && ctx.detectedModel != 70) {
        // Model 68 outside MODE_RASTER ends up here too, since it fails the first condition and is
        // neither 69 nor 70. There is no wait and the result is 0, the same as for a finished
        // page.
        return 0;
    }
    DWORD r = static_cast<DWORD>(WaitPageEnd(0));
    // A printer that keeps failing (switched off, no answer) ends the job
    // with the error once the bound has passed.
    FailureBound failing(kJobEndFailureBoundMs);
    // Results 0 and 2 end the wait. Result 3 counts as a failure and is returned once the bound
    // has passed; other results tell the bound that the printer answered, and the wait goes on.
    while (r != 0 && r != 2) {
        if (r != 3) {
            failing.Succeeded();
        } else if (failing.Failed()) {
            return r;
        }
        // A kept page that is still due is printed again before the next wait, so the result of
        // that wait covers it.
        if (ctx.reprintPending != 0) {
            ReprintPageCopy();
        }
        PumpFor(500);
        r = static_cast<DWORD>(WaitPageEnd(0));
    }
    return r;
}

// Undoes a direct start that failed after the port was reserved and JobLock taken. Earlier
// failures go through notStarted in DirectStartDoc, which has less to undo.
void ReleaseDirectJob(SharedContext& ctx) {
    WriteOwnedFlag(OwnedFlag::JobState, JOB_IDLE);
    ctx.activeJobKind = KIND_NONE;
    WriteOwnedFlag(OwnedFlag::JobLock, 0);
    ctx.directJobOpen = 0;
    ReleasePort();
    ctx.portChannel.handle = 0;
    WriteOwnedFlag(OwnedFlag::PortBusy, 0);
}

void PostToStatusDisplay(uint16_t code) {
    HWND display = GetHandle(PROGRAM_SLOT_STATUS_DISPLAY, -1, nullptr);
    if (display != nullptr) {
        PostLibMessage(display, code, 0);
    }
}

void ClearEngineCounters(SharedContext& ctx) {
    ctx.copiesDone = 0;
    ctx.currentSheet = 0;
    ctx.lastSheet = 0;
    ctx.pageRetryDue = 0;
}

} // namespace

DWORD StartPrintPage(const PageCall& page) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return PAGE_NOT_SENT;
    }
    // A page without data or geometry would leave the printer waiting for
    // data that never comes: it is not sent (job files are checked whole by
    // the reader; this guards the direct callers).
    if (page.data == nullptr || page.size == 0 || page.bytesPerLine == 0 || page.lines == 0) {
        return PAGE_NOT_SENT;
    }
    // The mark is up exactly while one of the two paths handles the page. Both come back here to
    // have it cleared, so an early return added between these lines would leave it set.
    ctx->inStartPrint = 1;
    ctx->callerPort = page.port;
    // The path follows configuredModel, which the job start has set, not detectedModel. The result
    // of the chosen path goes back to the caller unchanged.
    DWORD r = ctx->configuredModel == 65 ? PrintPageLegacy(page) : PreparePageData(page);
    ctx->inStartPrint = 0;
    return r;
}

// Marks the port, waits for a running job, reserves the port, takes the lock and identifies the
// printer, in that order. What a failure must undo depends on how far this got: notStarted serves
// up to the reservation, ReleaseDirectJob after it.
DWORD DirectStartDoc(DWORD port, const JobRecord* record) {
    SharedContext& ctx = *Shared();
    ctx.deleteRequested = 0;
    ctx.deleteWhileIdle = 0;
    // Remembers whether this call set PortBusy. A mark that was there already, for example from
    // GetTSPort, belongs to someone else and stays when the start fails.
    bool markedBusy = false;
    if (port != 0 && ReadOwnedFlag(OwnedFlag::PortBusy) == 0) {
        WriteOwnedFlag(OwnedFlag::PortBusy, 1);
        markedBusy = true;
    }
    ctx.directJobOpen = 1;
    auto notStarted = [&] {
        ctx.directJobOpen = 0;
        if (markedBusy) {
            WriteOwnedFlag(OwnedFlag::PortBusy, 0);
        }
        return JOB_NOT_STARTED;
    };
    if (!WaitForActiveJob(ctx, false)) {
        return notStarted();
    }
    ctx.portChannel.handle = port;
    uint16_t answer = ReservePort();
    // A direct job gets about 5 seconds of tries and no box: the caller learns of the failure from
    // the result alone.
    for (DWORD start = GetTickCount(); Negative(answer) && GetTickCount() - start < 5000;) {
        PumpFor(1000);
        answer = ReservePort();
    }
    if (Negative(answer)) {
        // No port: the job is not started (never reported as started without it).
        return notStarted();
    }
    WriteOwnedFlag(OwnedFlag::JobState, JOB_PRINTING);
    TakeJobLock(ctx);
    ctx.activeJobKind = KIND_DIRECT;
    if (int r = IdentifyAtJobStart(); r != 0) {
        ReleaseDirectJob(ctx);
        return static_cast<DWORD>(r);
    }
    // From here on StartPrintPage and GDI_EndDoc choose their path by the model actually found.
    ctx.configuredModel = static_cast<uint16_t>(ctx.detectedModel);
    QuerySetPowerSavR(0, static_cast<INT>(ctx.idleInterval));
    StartJobRecord(ctx, record);
    PreparePageProtect(ctx);
    ClearEngineCounters(ctx);
    if (ctx.detectedModel == 68 && ctx.protocolMode != MODE_RASTER) {
        // Both a cancelled job (2) and a printer that did not confirm in time (0) give up the
        // start here.
        if (SwitchLanguage(MODE_RASTER, false) != 1) {
            ReleaseDirectJob(ctx);
            return JOB_NOT_STARTED;
        }
    }
    ctx.statusFourHandled = 0;
    ctx.warningOncePerJob = 1;
    ctx.warningArmed = 1;
    PostToStatusDisplay(LIBMSG_DIRECTSTART);
    ctx.callerPort = port;
    JobStartRequests(ctx, true);
    return JOB_STARTED;
}

// Can return JOB_NOT_FINISHED with the reservation, the lock and directJobOpen still in place, and
// the caller then calls again. engineReprintDue carries the need for a reprint from one call to
// the next; the job is taken down only after WaitPageEnd gives 0 or 2.
DWORD DirectEndDoc(DWORD port) {
    SharedContext& ctx = *Shared();
    const bool deleting = ReadOwnedFlag(OwnedFlag::JobState) == JOB_DELETING;
    if (ctx.engineReprintDue != 0 && ctx.reprintPending != 0 && !deleting) {
        ctx.reprintInProgress = 1;
        DWORD again = ReprintPageCopy();
        ctx.reprintInProgress = 0;
        // Both reprint flags stay set on this result, so the next call tries the same kept page
        // again. With any other result they are cleared and the end goes on.
        if (again == PAGE_OFFER_AGAIN) {
            return JOB_NOT_FINISHED;
        }
        ctx.reprintPending = 0;
        ctx.engineReprintDue = 0;
    }
    if (ctx.detectedModel == 68 && WaitPrinterReady(0x10) != 0 && ctx.statusIsFault != 0) {
        ResetPort();
    }
    DWORD r = static_cast<DWORD>(WaitPageEnd(0));
    if (r != 0 && r != 2) {
        // Status 201 comes back without a reprint due, so the next call only waits again. After
        // any other status the next call reprints the page, provided reprintPending is set too.
        ctx.engineReprintDue = ctx.statusNumber == 201 ? 0 : 1;
        return JOB_NOT_FINISHED;
    }
    // Read a second time because the job may have been deleted during the waits above; the earlier
    // value served only the reprint decision.
    const bool deleted = ReadOwnedFlag(OwnedFlag::JobState) == JOB_DELETING;
    if (deleted) {
        // A deleted job reports 2 even when the wait gave 0. The further wait below runs with the
        // state already idle, and its result is not used.
        r = 2;
        WriteOwnedFlag(OwnedFlag::JobState, JOB_IDLE);
        WaitPageEnd(0);
    }
    // Taken before activeJobKind is cleared below, as the beep depends on it.
    const bool wasActive = ctx.activeJobKind != KIND_NONE;
    EndJobRecord(ctx);
    ctx.notifiedStatus = 0;
    if (!deleted && wasActive && (ctx.prtJobAckSettings & PRTJOBACK_BEEP_AT_JOB_END) != 0) {
        MessageBeep(0);
    }
    ctx.activeJobKind = KIND_NONE;
    WriteOwnedFlag(OwnedFlag::JobState, JOB_IDLE);
    ctx.resumeRequested = 0;
    ctx.resumeAcknowledge = 0;
    ctx.deleteFromDisplay = 0;
    ClearEngineCounters(ctx);
    ctx.engineReprintDue = 0;
    PostToStatusDisplay(LIBMSG_DIRECTEND);
    ctx.callerPort = port;
    PortIoctl(MFPL_IOCTL_JOB_END, ctx.callerPort);
    ctx.reprintPending = 0;
    FreePageCopy();
    if (ctx.detectedModel == 68 && ctx.protocolMode == MODE_RASTER) {
        // Done while the port is still reserved. The result is ignored, so a printer that does not
        // switch back delays the end by the bound but does not stop the release.
        SwitchLanguage(MODE_PJL, false);
    }
    ReleasePort();
    ctx.portChannel.handle = 0;
    WriteOwnedFlag(OwnedFlag::PortBusy, 0);
    ctx.warningOncePerJob = 0;
    ctx.warningArmed = 1;
    WriteOwnedFlag(OwnedFlag::JobLock, 0);
    ctx.directJobOpen = 0;
    return r;
}

} // namespace tslib

using namespace tslib;

// Waits up to 2.5 seconds for PortBusy to clear and returns 0 without marking if it does not. On
// success the mark stays after the return, and the job end functions clear it; the call itself
// takes at least another second.
extern "C" DWORD WINAPI GetTSPort(void) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return 0;
    }
    for (DWORD start = GetTickCount(); ReadOwnedFlag(OwnedFlag::PortBusy) != 0;) {
        if (GetTickCount() - start >= 2500) {
            return 0;
        }
        Sleep(10);
    }
    WriteOwnedFlag(OwnedFlag::PortBusy, 1);
    Sleep(1000);
    return 1;
}

// Ends a spooled job and also serves SPOOLER_StartDoc as its clean-up once the lock is taken, so
// it must cope with a job that was only partly started. The result is that of WaitForJobEnd: 0, 2,
// or 3 when the printer kept failing.
extern "C" DWORD WINAPI SPOOLER_EndDoc(void) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return JOB_ENDED;
    }
    // Read now because JobState is set to idle before the function is done.
    const bool wasActive = ReadOwnedFlag(OwnedFlag::JobState) != JOB_IDLE;
    if (ctx->configuredModel == 65 && Legacy().jobOpen) {
        LegacyJobEnd(ctx->jobPortHandle);
    }
    DWORD r = WaitForJobEnd(*ctx);
    // Has to come before EndJobRecord, which sets jobSource to 0; after it this condition could
    // not hold and the printer would stay in MODE_RASTER.
    if (ctx->currentJob.jobSource == 3 && ctx->detectedModel == 68 &&
        ctx->protocolMode == MODE_RASTER) {
        SwitchLanguage(MODE_PJL, false);
    }
    EndJobRecord(*ctx);
    if (wasActive && (ctx->prtJobAckSettings & PRTJOBACK_BEEP_AT_JOB_END) != 0) {
        MessageBeep(0);
    }
    ctx->notifiedStatus = 0;
    WriteOwnedFlag(OwnedFlag::JobState, JOB_IDLE);
    ctx->activeJobKind = KIND_NONE;
    ctx->resumeRequested = 0;
    ctx->deleteFromDisplay = 0;
    ctx->warningOncePerJob = 0;
    ctx->warningArmed = 1;
    ctx->callerPort = ctx->jobPortHandle;
    PortIoctl(MFPL_IOCTL_JOB_END, ctx->callerPort);
    ctx->reprintPending = 0;
    FreePageCopy();
    ReleasePort();
    WriteOwnedFlag(OwnedFlag::JobLock, 0);
    ctx->portChannel.handle = 0;
    WriteOwnedFlag(OwnedFlag::PortBusy, 0);
    return r;
}

// Up to the port reservation a failure simply returns; once the lock is taken, each failure goes
// through SPOOLER_EndDoc, which frees the lock and the port again.
extern "C" DWORD WINAPI SPOOLER_StartDoc(JobRecord* record) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr || record == nullptr) {
        return JOB_NOT_STARTED;
    }
    // Clears requests left from an earlier job, so only a deletion made during the waits below
    // stops this start.
    ctx->deleteRequested = 0;
    ctx->deleteWhileIdle = 0;
    if (!WaitForActiveJob(*ctx, true) || !ReserveForSpooledJob(*ctx)) {
        return JOB_NOT_STARTED;
    }
    GetTSPort();
    ctx->jobPortHandle = GetChannelHandle();
    ctx->portChannel.handle = ctx->jobPortHandle;
    ctx->callerPort = ctx->jobPortHandle;
    TakeJobLock(*ctx);
    WriteOwnedFlag(OwnedFlag::JobState, JOB_PRINTING);
    ctx->activeJobKind = KIND_SPOOLED;
    if (int r = IdentifyAtJobStart(); r != 0) {
        SPOOLER_EndDoc();
        return static_cast<DWORD>(r);
    }
    ctx->printerJobType = 0;
    StartJobRecord(*ctx, record);
    // Must follow StartJobRecord, which sets pageNumber to 0.
    if (record->jobSource != 3 && ctx->detectedModel == 68) {
        ctx->currentJob.pageNumber = 1;
    }
    ctx->currentJob.startMark = JOB_START_MARK;
    PreparePageProtect(*ctx);
    if (int r = IdentifyAtJobStart(); r != 0) {
        SPOOLER_EndDoc();
        return static_cast<DWORD>(r);
    }
    // Model 65 is never identified: a printer configured as 65 takes the legacy path.
    ctx->configuredModel =
        GetPrinterType() == 65 ? uint16_t{65} : static_cast<uint16_t>(ctx->detectedModel);
    QuerySetPowerSavR(0, static_cast<INT>(ctx->idleInterval));
    // Only jobs of source 3 are switched, and SPOOLER_EndDoc tests the same source when it
    // switches back. The two conditions have to stay in step.
    if (record->jobSource == 3 && ctx->detectedModel == 68 && ctx->protocolMode != MODE_RASTER) {
        if (SwitchLanguage(MODE_RASTER, true) != 1) {
            SPOOLER_EndDoc();
            return JOB_NOT_STARTED;
        }
    }
    ctx->warningOncePerJob = 1;
    ctx->warningArmed = 1;
    if (ctx->configuredModel == 65) {
        // The legacy path writes its pages to the job's port handle, as a direct job's.
        LegacyJobStart(ctx->jobPortHandle);
        return JOB_STARTED;
    }
    JobStartRequests(*ctx, false);
    PortIoctl(MFPL_IOCTL_JOB_START3, ctx->callerPort);
    return JOB_STARTED;
}

// Model 65 goes straight to the legacy start and skips the waits, reservation and lock of
// DirectStartDoc. The model is read only after GetPrinterType has run.
extern "C" DWORD WINAPI GDI_StartDoc(DWORD port, JobRecord* record) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return JOB_NOT_STARTED;
    }
    GetPrinterType();
    ctx->portRequest[1] = static_cast<uint8_t>(ctx->configuredModel);
    if (ctx->configuredModel == 65) {
        const DWORD r = LegacyJobStart(port);
        // Byte 0 is 1 after a legacy start, whereas JobStartRequests sets it to 0 for the other
        // models.
        ctx->portRequest[0] = 1;
        return r;
    }
    return DirectStartDoc(port, record);
}

extern "C" DWORD WINAPI GDI_EndDoc(DWORD port) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return JOB_ENDED;
    }
    if (ctx->configuredModel == 65) {
        const DWORD r = LegacyJobEnd(port);
        WriteOwnedFlag(OwnedFlag::PortBusy, 0);
        return r;
    }
    DWORD r = DirectEndDoc(port);
    // The port stays marked while the caller is to come back for the rest.
    if (r != JOB_NOT_FINISHED) {
        WriteOwnedFlag(OwnedFlag::PortBusy, 0);
    }
    return r;
}

extern "C" DWORD WINAPI StartPrint(WORD placementA, WORD placementB, const BYTE* data,
                                   WORD bytesPerLine, WORD lines, DWORD size, WORD resolutionCode,
                                   WORD kind, WORD paperCode, WORD sourceCode, WORD copies,
                                   WORD method, DWORD port, DWORD reserved) {
    // The values fill PageCall by position. Many neighbours share the type WORD, so a swapped pair
    // would still compile: keep this list in the order of the struct's fields.
    return StartPrintPage(PageCall{placementA, placementB, data, bytesPerLine, lines, size,
                                   resolutionCode, kind, paperCode, sourceCode, copies, method,
                                   port, reserved});
}

// The reader of this process hands its pages to StartPrint.
namespace {
// The binding happens as a side effect of initialising this constant, whose value is not used. It
// works whatever the order of initialisation between files, because the bound object is created on
// first use.
const bool kBound = [] {
    BindPageTransmission(StartPrintPage);
    return true;
}();
} // namespace
