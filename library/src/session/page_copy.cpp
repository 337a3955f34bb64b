// The kept copy of the last page sent, for sending it again after a printer
// error, and the page setup saved around that resend.
#include "job_session.h"
#include "pages_in_printer.h"
#include "port.h"
#include "status.h"
#include "startup.h"
#include "coordination.h"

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

// Sends again what the printer lost, and only that: a kept page that came
// out (the printer holds fewer pages than were sent after it) is never sent
// twice. The pages go in their order, the kept page among them.
DWORD ReprintPageCopy() {
    SharedContext& ctx = *Shared();
    if (PagesMayBeLost()) {
        NotePagesHeld(PagesHeld());
    }
    if (!LostPagesWaiting()) {
        return PAGE_DONE;
    }
    const DWORD r = SendLostPagesAgain();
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
