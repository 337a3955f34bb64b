// The status steps and waits of a job: the printer's status between and
// during pages, pauses on conditions that need the operator, the wait for a
// ready printer and the wait for printed pages to leave it.
#include "coordination.h"
#include "nqtslib.h"
#include "session.h"
#include "port.h"
#include "printer_status.h"
#include "startup.h"

#include <windows.h>

namespace tslib {

// The legacy model's status step; absent until the legacy page path is linked in.
[[gnu::weak]] int LegacyStatusStep();

namespace {

constexpr uint32_t kDeleting = 2;
constexpr uint32_t kPaused = 3;
constexpr uint32_t kSpooledJob = 1;
constexpr uint16_t kWaitsForOperator = 16;
constexpr uint16_t kOperatorCall = 201;
// Not a printer status: StatusStepPjl returns it to tell its caller that it handled the status
// without waiting.
constexpr uint16_t kStepGivesBack = 100;

constexpr uint32_t kPausedPollMs = 600;
constexpr uint32_t kPjlClearWaitMs = 4000;
constexpr uint32_t kFourPollMs = 300;
constexpr uint32_t kFourBoundMs = 30000; // a printer that keeps reporting 4
constexpr uint32_t kReadyBoundMs = 15000;
constexpr uint32_t kPageEndBoundMs = 20000;
constexpr uint32_t kPageEndPollMs = 1000;
// Three pages held are still accepted; a count of four ends the wait as a fault.
constexpr int kPagesHeldLimit = 3;
constexpr uint32_t kTsInfoSettleMs = 600;
constexpr uint32_t kTsInfoSecondReadMs = 500;
// Reaching the seventh round fails whatever was read in it, so six rounds can yield a reply.
constexpr int kTsInfoRounds = 7;

// The context must exist: there is no null check here, unlike in PrinterStatusStep.
SharedContext& Ctx() {
    return *Shared();
}

uint32_t JobState() {
    return ReadOwnedFlag(OwnedFlag::JobState);
}

bool Raster68() {
    return Ctx().detectedModel == 68 && Ctx().protocolMode == MODE_RASTER;
}

bool Pjl68() {
    return Ctx().detectedModel == 68 && Ctx().protocolMode != MODE_RASTER;
}

// A spooled job whose control program is gone: nobody can resume it.
bool SpooledWithoutControl() {
    return LoadFlag(Ctx().activeJobKind) == kSpooledJob &&
           RegisteredWindow(PROGRAM_SLOT_CONTROL) == nullptr;
}

// Statuses other than these two expect no answer, so nothing is sent for them.
void AnswerOperator(uint16_t status) {
    if (status == kOperatorCall) {
        SendPacket(Templates().answerTwoHundredOne);
    } else if (status == kWaitsForOperator) {
        SendPacket(Templates().answerSixteen);
    }
}

// What a status step says to a wait: 3 a fault, 0 a warning, 1 otherwise.
int Attention(uint16_t status) {
    // The fault flag comes from the query just made and is tested first, so it outweighs a warning
    // number.
    if (Ctx().statusIsFault != 0) {
        return 3;
    }
    return IsWarning(status) ? 0 : 1;
}

bool SentWhole(const Packet& packet) {
    return SendPacket(packet) == static_cast<long>(packet[2]);
}

// The paused wait of the generic step: until the operator or the printer ends it.
void WaitWhilePaused(uint32_t stateBefore) {
    SharedContext& ctx = Ctx();
    while (JobState() == kPaused) {
        // Without this way out the job would wait for a resume that cannot come. The status is set
        // to 0 so that the step reports nothing to its caller.
        if (SpooledWithoutControl()) {
            ctx.statusNumber = 0;
            break;
        }
        PumpMessages();
        WaitPumping(kPausedPollMs);
        if (Raster68() && QueryTsInfo(0x25) > 0) {
            // The printer says it can go on; no answer is not such a word.
            ResumePrinter(PROGRAM_SLOT_LIBRARY);
        }
        // The pause can last long, so requests left by ClearProcessUnitError are served within it.
        if (LoadFlag(ctx.clearUnitErrorRequested) != 0) {
            ClearUnitError();
            StoreFlag(ctx.clearUnitErrorRequested, 0);
        }
        // In this mode the printer is asked in every round, even for conditions whose row says
        // they may not clear, such as 201.
        if (Pjl68()) {
            ctx.statusMayClear = 1;
        }
        // For a condition that does not clear by itself, asking again is skipped, and the loop
        // waits for the job state to change.
        if (ctx.statusMayClear != 0) {
            uint16_t status = RequeryStatus();
            if (Pjl68()) {
                // Comes on top of the 600 ms above, so a round in this mode takes at least 4.6
                // seconds.
                WaitPumping(kPjlClearWaitMs);
            }
            // Only a change is shown, so the display does not get the same notice in every round.
            if (status != ctx.notifiedStatus) {
                NotifyStatusDisplay(status, static_cast<uint8_t>(ctx.statusNeedsNotice), 1);
                PumpMessages();
            }
            // A cleared condition ends the pause the library began, also when
            // no status display took the notices (notifiedStatus then never moved).
            if ((status == 0 || status == 1) && stateBefore != kPaused && JobState() == kPaused) {
                ResumePrinter(PROGRAM_SLOT_LIBRARY);
            }
        }
    }
}

} // namespace

// The step is chosen by the configured model, whereas the steps and waits below go by the detected
// one.
uint16_t PrinterStatusStep(uint32_t) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return STATUS_NO_REPLY;
    }
    switch (ctx->configuredModel) {
    case 65:
        // A weak function that was not linked has a null address, so the test is real; the step
        // then reports 1.
        return LegacyStatusStep != nullptr ? static_cast<uint16_t>(LegacyStatusStep()) : 1;
    case 66:
    case 67:
        return StatusStepPjl();
    default:
        return StatusStepGeneric();
    }
}

// The step for models 66 and 67. It reports each new status once, pauses if the status asks for
// it, and then stays here until the pause is over.
uint16_t StatusStepPjl() {
    SharedContext& ctx = Ctx();
    uint16_t status = QueryPjlStatus();
    ctx.statusNumber = status;
    if (status == 0) {
        // Tells the display that the condition is gone; the flag test below then normally ends the
        // step.
        NotifyStatusDisplay(0, 0, 0);
    } else if (ctx.printerJobType == 1) {
        if (ctx.statusPausesJob != 0) {
            NotifyStatusDisplay(status, 1, 1);
            PausePrinter(PROGRAM_SLOT_LIBRARY);
        }
        // For this job type the pause is begun but not waited for: the caller gets 100 back at
        // once.
        NotifyStatusDisplay(status, 1, 1);
        return kStepGivesBack;
    } else if (ctx.printerJobType == 2) {
        return kStepGivesBack;
    }
    if (ctx.statusNeedsNotice == 0 || JobState() == kDeleting) {
        return status;
    }
    // A status already reported does not pause the job again. It is sent once more only when no
    // handle is found for the display.
    if (status == ctx.notifiedStatus) {
        if (GetHandle(PROGRAM_SLOT_STATUS_DISPLAY, -1, nullptr) == nullptr) {
            NotifyStatusDisplay(status, 1, 1);
        }
        return status;
    }
    NotifyStatusDisplay(status, 1, 1);
    if (ctx.statusPausesJob == 0) {
        return status;
    }
    PausePrinter(PROGRAM_SLOT_LIBRARY);
    NotifyStatusDisplay(status, 0, 0);
    while (JobState() == kPaused) {
        if (SpooledWithoutControl()) {
            ctx.statusNumber = 0;
            break;
        }
        WaitPumping(kPausedPollMs);
    }
    // Uses the local status, as the wait may have set statusNumber to 0. The answer goes out only
    // after the pause, since it tells the printer that the operator has acted.
    AnswerOperator(status);
    if (JobState() == kDeleting) {
        NotifyStatusDisplay(status, 0, 0);
    }
    return status;
}

// The step for the other models. It sets the control lines, asks for the status, handles notice
// and pause, and then works through a status 4 before returning.
uint16_t StatusStepGeneric() {
    SharedContext& ctx = Ctx();
    uint32_t model = ctx.detectedModel;
    // The lines must suit the model before the query is sent.
    WritePortControl(REGISTER_CONTROL,
                     model == 69 || model == 70 ? CONTROL_IDLE : CONTROL_SELECT_IN);
    uint16_t status = RequeryStatus();
    if (status == 0) {
        NotifyStatusDisplay(0, 0, 0);
        PumpMessages();
    }
    // These are notified again even when unchanged, and with the pause flag set they also pause
    // again.
    bool always =
        status == 185 || status == 198 || status == STATUS_FOUR || status == STATUS_NO_REPLY;
    if (ctx.statusNeedsNotice != 0 && (status != ctx.notifiedStatus || always)) {
        NotifyStatusDisplay(status, 1, 1);
        PumpMessages();
        if (ctx.statusPausesJob != 0) {
            // Read before PausePrinter changes it, so WaitWhilePaused can tell a pause begun here
            // from one the operator had already made.
            uint32_t stateBefore = JobState();
            PausePrinter(PROGRAM_SLOT_LIBRARY);
            WaitWhilePaused(stateBefore);
            PumpMessages();
        }
    }
    // The flag is tested rather than the status, so a 4 that came and went during the pause is
    // handled too.
    if (ctx.statusFourSeen != 0) {
        ctx.statusFourSeen = 0;
        ctx.statusFourHandled = 1;
        SendPacket(Templates().afterStatusFour);
        const DWORD start = GetTickCount();
        do {
            WaitQuiet(kFourPollMs);
            PumpMessages();
            RequeryStatus();
            // The query sets the flag again for as long as 4 is reported; left set, it would make
            // the next step start this handling over.
            ctx.statusFourSeen = 0;
        } while (ctx.statusNumber == STATUS_FOUR && GetTickCount() - start < kFourBoundMs &&
                 IsJobCancelled() == 0);
    }
    // The pause and the loop above may have replaced the first answer, so the stored number is
    // returned and not the local one.
    return ctx.statusNumber;
}

// Returns 0 when the printer is ready or only warns, 3 on a fault or after 15 seconds, and 1 for
// any other status.
int WaitPrinterReady(uint8_t mask) {
    SharedContext& ctx = Ctx();
    // A mask of 0 asks for no error only; otherwise the model's line must be up.
    const uint8_t watched = ctx.detectedModel == 68 ? STATUS_SELECTED : STATUS_ACK;
    // With wanted at 0 the line test below holds for every value, so the first reading without an
    // error ends the wait.
    const uint8_t wanted = mask != 0 ? watched : 0;
    const DWORD start = GetTickCount();
    uint8_t status = 0;
    for (;;) {
        status = ReadPortStatus(REGISTER_STATUS);
        // The bit is set while there is no error; once it drops, waiting is pointless and the
        // status step finds out why.
        if ((status & STATUS_NO_ERROR) == 0) {
            break;
        }
        if ((status & wanted) == wanted) {
            return 0;
        }
        if (GetTickCount() - start >= kReadyBoundMs) {
            return 3;
        }
        WaitPumping(10);
    }
    PumpMessages();
    uint16_t reported = StatusStepGeneric();
    if (reported > 0 && ctx.statusIsFault != 0) {
        return 3;
    }
    return IsWarning(reported) ? 0 : 1;
}

// Waits until the printer holds no more than maximumPages. Returns 0 when that is reached or a
// mere warning came up, 1 for another status, 2 when the job was cancelled and 3 on a fault, a
// missing count or the time limit.
int WaitPageEnd(int maximumPages) {
    SharedContext& ctx = Ctx();
    const DWORD start = GetTickCount();
    if (IsJobCancelled() != 0) {
        return 2;
    }
    for (;;) {
        int count = -1;
        if (ctx.detectedModel == 68) {
            count = QueryTsInfo(0x1F);
        } else if (SentWhole(Templates().pageCountQuery)) {
            uint16_t answer = ReadStatusByte();
            // A read that failed tells nothing of the pages held.
            count = answer == 0xFFFF ? -1 : static_cast<int16_t>(answer);
        }
        if (count < 0) {
            // Cancelling can itself cost the reply, so a missing count is a fault only if the job
            // still stands.
            return IsJobCancelled() != 0 ? 2 : 3;
        }
        NotePagesHeld(count);
        if (GetTickCount() - start > kPageEndBoundMs || count > kPagesHeldLimit) {
            return 3;
        }
        WaitPumping(kPageEndPollMs);
        if (IsJobCancelled() != 0) {
            return 2;
        }
        uint16_t status = StatusStepGeneric();
        // Looked at before the page count, so a problem is reported even when few enough pages are
        // left. Status 198 without the fault flag gives 0 and lets the job go on.
        if (status > 0) {
            return Attention(status);
        }
        // With a maximum of 1, a count of 2 goes round again and a count of 1 ends the wait.
        if (count <= maximumPages) {
            return 0;
        }
        if (IsJobCancelled() != 0) {
            return 2;
        }
    }
}

// Sends a three-byte query and reads the number on the line after the reply's header. Failures
// give -1, so callers can tell them from a count of 0.
int QueryTsInfo(uint8_t command) {
    Packet packet{PACKET_LEAD, command, 3};
    if (!SentWhole(packet)) {
        return -1;
    }
    bool replied = false;
    for (int round = 1; round <= kTsInfoRounds && !replied; ++round) {
        WaitQuiet(kTsInfoSettleMs);
        ClearPjlReply();
        uint16_t answer = ReadPjlReply(0);
        if (answer == PJL_NO_REPLY) {
            // Silence gets one more read after half a second and then ends the query, while "ask
            // again" below sends the packet anew.
            WaitPumping(kTsInfoSecondReadMs);
            answer = ReadPjlReply(0);
            if (answer == PJL_NO_REPLY) {
                return -1;
            }
        }
        if (round == kTsInfoRounds) {
            return -1;
        }
        if (answer == PJL_ASK_AGAIN) {
            if (!SentWhole(packet)) {
                return -1;
            }
            continue;
        }
        replied = true;
    }
    if (!replied) {
        return -1;
    }
    std::string_view reply = PjlReplyText();
    constexpr std::string_view kHeader = "@PJL TSINFO";
    if (reply.substr(0, kHeader.size()) != kHeader) {
        return -1;
    }
    size_t lineEnd = reply.find('\n', kHeader.size());
    if (lineEnd == std::string_view::npos) {
        return -1;
    }
    std::string_view number = reply.substr(lineEnd + 1);
    // Without a line feed or form feed the search yields npos and the whole rest is taken. A
    // second line of "12" followed by a form feed leaves just "12".
    number = number.substr(0, number.find_first_of("\n\f"));
    return ParseReplyNumber(number, 0x7FFF, 0);
}

} // namespace tslib
