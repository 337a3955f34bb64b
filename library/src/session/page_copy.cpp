// The kept copy of the last page sent, for sending it again after a printer
// error, and the page setup saved around that resend.
#include "job_session.h"
#include "port.h"
#include "printer_status.h"
#include "process_context.h"
#include "tagged_block.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace tslib {
namespace {

// This process's kept page and the templates saved around a resend.
struct PageCopyState {
    TaggedBlock block;
    PacketTemplates savedTemplates;
};

PageCopyState& State() {
    static PageCopyState* state = new PageCopyState;
    return *state;
}

void Put(uint16_t& word, const Packet& packet, size_t at) {
    word = static_cast<uint16_t>(packet[at] | packet[at + 1] << 8);
}

} // namespace

bool AllocatePageCopyBlock() {
    SharedContext& ctx = *Shared();
    PageCopyState& state = State();
    if (!state.block && !state.block.Allocate(PAGE_COPY_CAPACITY)) {
        ctx.reprintBlock = 0;
        ctx.reprintCapacity = 0;
        return false;
    }
    ctx.reprintBlock = 1; // the block itself is this process's
    ctx.reprintData = 1;
    ctx.reprintCapacity = PAGE_COPY_CAPACITY;
    return true;
}

int KeepPageCopy(const PageCall& page) {
    SharedContext& ctx = *Shared();
    if (page.size > PAGE_COPY_CAPACITY || page.data == nullptr || !AllocatePageCopyBlock()) {
        return 0;
    }
    std::memcpy(State().block.data(), page.data, page.size);
    ctx.reprintPage = ReprintPage{static_cast<int16_t>(page.placementA),
                                  static_cast<int16_t>(page.placementB),
                                  page.bytesPerLine,
                                  page.lines,
                                  page.size,
                                  page.resolutionCode,
                                  page.paperCode,
                                  page.sourceCode,
                                  0};
    return 1;
}

DWORD ReprintPageCopy() {
    SharedContext& ctx = *Shared();
    PageCopyState& state = State();
    if (!state.block || ctx.reprintPage.size > state.block.size()) {
        return PAGE_DONE;
    }
    if (ctx.configuredModel == 66) {
        uint8_t reply[1] = {0xFF};
        const Packet& query = Templates().pageCountQuery;
        SendPacketWithReply(std::span<const uint8_t>(query.data(), query[2]), reply);
        if (ReadPacketReply(reply) > 0 && reply[0] == 0) {
            return PAGE_DONE;
        }
    }
    // Models 69 and 70 tell how many pages they hold: a kept page still in the
    // printer (a paper-out, a cover opened) was not lost and is not sent twice.
    if ((ctx.detectedModel == 69 || ctx.detectedModel == 70) && PagesHeld() > 0) {
        return PAGE_DONE;
    }
    // The page in progress keeps its own entry state across the nested page.
    const uint32_t inStartPrint = ctx.inStartPrint;
    const uint32_t waiting = ctx.waitingForPrinter;
    const uint32_t callerPort = ctx.callerPort;
    const ReprintPage& kept = ctx.reprintPage;
    DWORD r = StartPrintPage(
        PageCall{static_cast<uint16_t>(kept.placementA), static_cast<uint16_t>(kept.placementB),
                 state.block.data(), kept.bytesPerLine, kept.lines, kept.size, kept.resolutionCode,
                 PAGE_KEPT_COPY, kept.paperCode, kept.sourceCode, 1, 0, callerPort, 0});
    ctx.inStartPrint = inStartPrint;
    ctx.waitingForPrinter = waiting;
    ctx.callerPort = callerPort;
    if (ctx.detectedModel == 68) {
        if (WaitPrinterReady(0x10) != 0 && ctx.statusIsFault != 0) {
            ResetPort();
        }
    } else if (WaitPrinterReady(0x40) != 0) {
        ResetPort();
    }
    return r;
}

void FreePageCopy() {
    State().block.Free();
    if (SharedContext* ctx = Shared()) {
        ctx->reprintBlock = 0;
        ctx->reprintData = 0;
        ctx->reprintCapacity = 0;
    }
}

// The whole page-setup group is saved, not only the words the shared record
// shows, so that the page after a resend goes out with its own setup.
void SavePageSetup() {
    SharedContext& ctx = *Shared();
    const PacketTemplates& t = Templates();
    State().savedTemplates = t;
    Put(ctx.enginePacket[0], t.packet23, 3);
    Put(ctx.enginePacket[1], t.packet16, 3);
    ctx.enginePacket[2] = t.packet16[5];
    ctx.enginePacket[3] = t.paper[3];
    ctx.enginePacket[4] = t.paperSource[3];
    Put(ctx.enginePacket[5], t.placementA, 3);
    Put(ctx.enginePacket[6], t.placementB, 3);
    Put(ctx.enginePacket[7], t.bytesPerLine, 3);
}

void RestorePageSetup() {
    Templates() = State().savedTemplates;
}

} // namespace tslib
