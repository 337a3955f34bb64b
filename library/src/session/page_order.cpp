// The page order of the open job file: building it at the file's opening,
// the pseudo-pages of its entries, and the pause for turning the paper
// between the two passes of a job printed on both sides by hand.
#include "page_order.h"

#include "coordination.h"
#include "reader.h"
#include "job_session.h"
#include "startup.h"
#include "nqtslib.h"
#include "status.h"
#include "sheet_page.h"

#include <algorithm>

namespace tslib {
namespace {

constexpr uint16_t kTurnStatus = 213;       // turn the paper
constexpr uint16_t kTurnStatusSecond = 218; // turn the paper, second binding
constexpr uint32_t kTurnTickMs = 100;       // between looks at the paused job

} // namespace

void BuildPageOrder(const JobFile&) {
    SharedContext& ctx = *Shared();
    const std::span<uint32_t> order = PageOrderValues();
    ctx.turnPosition = 0;
    if (order.size() < 2) {
        return;
    }
    const PageOrderPlan plan =
        PlanPageOrder(PageOrderInputsOf(ctx.jobHeader, ctx.jobPageCount, ReadDuplexSetting(0)));
    // The block holds the largest order of any row; the end mark stays even if it did not.
    const size_t room = order.size() - 1;
    const size_t count = std::min(plan.entries.size(), room);
    std::copy_n(plan.entries.begin(), count, order.begin() + 1);
    order[count] = ORDER_END;
    ctx.turnPosition = plan.lastFirstPassPage < count ? plan.lastFirstPassPage : 0;
}

DWORD PrintPseudoPage(uint32_t code) {
    SharedContext& ctx = *Shared();
    switch (code) {
    case ORDER_BOOK_UP:
    case ORDER_BOOK_DOWN:
    case ORDER_REPORT_UP:
    case ORDER_REPORT_DOWN:
        return PrintInstructionPage(code);
    case ORDER_BLANK_COPIES:
    case ORDER_BLANK_ONE: {
        ctx.blankPageFlag = 1;
        const DWORD r = PrintBlankPage(code == ORDER_BLANK_ONE ? 1 : ctx.jobHeader.copies);
        // The mark is the blank page's alone, also when the transmission did not take it.
        ctx.blankPageFlag = 0;
        return r;
    }
    case ORDER_COVER:
    case ORDER_TRAILER:
        return PrintEmbeddedPage(code);
    default:
        return 0; // the end mark and the codes not used
    }
}

void CheckPaperTurn() {
    SharedContext& ctx = *Shared();
    const uint32_t turnAfter = TurnAfterPosition(PageOrderValues(), ctx.turnPosition);
    if (turnAfter == 0 || ctx.orderPosition != turnAfter) {
        return;
    }
    ctx.statusPausesJob = 1;
    if (ctx.detectedModel >= 67 && ctx.detectedModel <= 70) {
        ctx.statusNumber =
            (ctx.jobHeader.twoSidedLayout & 0x2) != 0 ? kTurnStatusSecond : kTurnStatus;
    }
    NotifyStatusDisplay(ctx.statusNumber, 1, 1);
    PausePrinter(PROGRAM_SLOT_LIBRARY);
    // The user resumes the job from the control program or the status display.
    while (RegisteredWindow(PROGRAM_SLOT_CONTROL) != nullptr &&
           ReadOwnedFlag(OwnedFlag::JobState) == JOB_PAUSED) {
        WaitPumping(kTurnTickMs);
    }
    NotifyStatusDisplay(0, 0, 0);
}

} // namespace tslib
