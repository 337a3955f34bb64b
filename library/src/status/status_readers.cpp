// The readers that ask the printer for its status: PJL replies (models 66 to
// 68) and one status byte (models 69 and 70). The caller holds the port.
#include "port.h"
#include "printer_status.h"
#include "process_context.h"
#include "shared_flags.h"

#include <windows.h>

namespace tslib {
namespace {

constexpr uint32_t kRetryReadFlag = 0x68;
// Four "ask again" answers in a row bring the count to 4, so the fifth query starts with the
// flagged read.
constexpr uint32_t kRetriesBeforeFlag = 4;
constexpr uint32_t kSecondReadMs = 500;
constexpr uint32_t kRasterQueryWaitMs = 100;

bool Answered(uint16_t answer) {
    return answer != PJL_NO_REPLY && answer != PJL_ASK_AGAIN;
}

// The starting point of a binary query, so that a failed read does not inherit flags from the
// previous status. statusFourSeen is left out on purpose of the reset: it has to last until the
// status step takes it up.
void ResetFlags(SharedContext& ctx) {
    ctx.statusNeedsNotice = 0;
    ctx.statusPausesJob = 0;
    ctx.statusIsFault = 0;
    ctx.statusMayClear = 1;
}

// The third byte of a packet holds its whole length, so a short or failed write does not compare
// equal.
bool SentWhole(const Packet& packet) {
    return SendPacket(packet) == static_cast<long>(packet[2]);
}

// What a reply says of the job's page number and the printer's code.
void TakeReply(SharedContext& ctx) {
    PjlReplyInfo info = ParsePjlReply(PjlReplyText());
    // The page number is followed only while printerJobType is 0.
    if (ctx.printerJobType == 0) {
        if ((info.flags & PJL_JOB_START) != 0) {
            ctx.currentJob.pageNumber = 1;
        }
        // The number kept is one past the page reported: a reply naming page 4 gives 5. At 0xFFFF
        // it stays put instead of wrapping to 0. When a reply has both a job start and a page, the
        // page wins because it is handled second.
        if ((info.flags & PJL_PAGE_FOUND) != 0 && (info.flags & PJL_JOB_END) == 0) {
            ctx.currentJob.pageNumber =
                static_cast<uint16_t>(info.page < 0xFFFF ? info.page + 1 : info.page);
        }
    }
    // This is how the code reaches MapPjlStatusCode. A reply without a code leaves the earlier one
    // in force.
    if ((info.flags & PJL_CODE_FOUND) != 0) {
        ctx.lastPjlCode = info.code;
    }
}

} // namespace

// Reads a reply, lets TakeReply store its code, and turns that code into a status with its flags.
// The plain read is skipped when the flagged read has already brought an answer.
uint16_t QueryPjlStatus() {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return STATUS_NO_REPLY;
    }
    // Keeps the count below the limit, so raster mode does not reach the flagged read.
    if (ctx->protocolMode == MODE_RASTER) {
        ctx->pjlRetryCount = 0;
    }
    // Text left from an earlier reply must not be parsed as the new one.
    ClearPjlReply();
    uint16_t code = PJL_ASK_AGAIN;
    bool replied = false;
    if (ctx->pjlRetryCount >= kRetriesBeforeFlag) {
        uint16_t answer = ReadPjlReply(kRetryReadFlag);
        WaitPumping(kSecondReadMs);
        replied = Answered(answer);
    }
    if (!replied) {
        const DWORD first = GetTickCount();
        uint16_t answer = ReadPjlReply(0);
        if (answer == PJL_NO_REPLY) {
            // The second read starts no sooner than 500 ms after the first one began: if the first
            // took 120 ms, 380 ms are waited here.
            DWORD elapsed = GetTickCount() - first;
            if (elapsed < kSecondReadMs) {
                WaitQuiet(kSecondReadMs - elapsed);
            }
            answer = ReadPjlReply(0);
        }
        if (answer == PJL_ASK_AGAIN) {
            ++ctx->pjlRetryCount;
        } else if (answer == PJL_NO_REPLY) {
            code = PJL_NO_REPLY;
        } else {
            replied = true;
        }
    }
    if (replied) {
        // A real answer ends a run of "ask again".
        ctx->pjlRetryCount = 0;
        TakeReply(*ctx);
    }
    // After a real reply the code is still PJL_ASK_AGAIN, which makes the mapping use lastPjlCode,
    // just refreshed by TakeReply. After a true "ask again" the same path repeats the previous
    // status. The mapping must run first, since the warning rule may lower the flags it stores.
    return ApplyWarningRule(MapPjlStatusCode(code));
}

uint16_t QueryBinaryStatus() {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return STATUS_NO_REPLY;
    }
    ResetFlags(*ctx);
    uint16_t answer = PJL_NO_REPLY;
    if (SentWhole(Templates().statusQuery)) {
        answer = ReadStatusByte();
    }
    // Must be caught before the table lookup, whose last row also carries 0xFFFF and would report
    // 210.
    if (answer == 0xFFFF) {
        ctx->statusNeedsNotice = 1;
        ctx->statusIsFault = 1;
        return STATUS_NO_REPLY;
    }
    StatusRow row = BinaryStatusRow(answer);
    ctx->statusNeedsNotice = row.notice ? 1 : 0;
    ctx->statusPausesJob = row.pauses ? 1 : 0;
    ctx->statusIsFault = row.fault ? 1 : 0;
    ctx->statusMayClear = row.mayClear ? 1 : 0;
    // Only ever set here, so a 4 seen by one query is still known after a later one reports
    // something else.
    if (row.four) {
        ctx->statusFourSeen = 1;
    }
    return ApplyWarningRule(row.status);
}

// Picks the reader by detected model and stores the result in statusNumber, which the readers
// themselves do not touch.
uint16_t RequeryStatus() {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return STATUS_NO_REPLY;
    }
    uint16_t status = 0;
    if (ctx->detectedModel == 69 || ctx->detectedModel == 70) {
        status = QueryBinaryStatus();
    } else {
        if (ctx->protocolMode == MODE_RASTER) {
            SendPacket(Templates().statusQuery);
            WaitQuiet(kRasterQueryWaitMs);
        }
        status = QueryPjlStatus();
    }
    ctx->statusNumber = status;
    return status;
}

// Returns 1 when the command went out or the model needs none, and 0 when sending failed or there
// is no context.
int ClearUnitError() {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return 0;
    }
    auto& templates = Templates();
    switch (ctx->detectedModel) {
    case 68:
        if (ctx->protocolMode == MODE_RASTER) {
            if (!SentWhole(templates.clearUnitError)) {
                return 0;
            }
            // The reply is read only to take it off the line; its content does not change the
            // result.
            ReadPjlReply(0);
            return 1;
        }
        return SendPjl(PJL_CLEAR_UNIT_ERROR) > 0 ? 1 : 0;
    case 69:
        if (!SentWhole(templates.clearUnitError)) {
            return 0;
        }
        ReadStatusByte();
        return 1;
    case 70:
        return SentWhole(templates.clearUnitError70) ? 1 : 0;
    default:
        return 1;
    }
}

} // namespace tslib
