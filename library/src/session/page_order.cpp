// The page order of an open job file. This is the one-sided order; the
// two-sided orders, the instruction sheets, blank pages, cover and trailer
// pages and the pause for turning the paper join at the places marked below.
#include "gdi_reader.h"

#include "process_context.h"

#include <algorithm>

namespace tslib {

void BuildPageOrder(const JobFile&) {
    SharedContext& ctx = *Shared();
    const std::span<uint32_t> order = PageOrderValues();
    ctx.turnPosition = 0;
    if (order.empty()) {
        return;
    }
    const uint32_t pages =
        std::min<uint32_t>(ctx.jobPageCount, static_cast<uint32_t>(order.size()) - 2);
    // Two-sided layouts get their own orders here; until then every layout
    // prints as a one-sided job, each page once.
    for (uint32_t i = 1; i <= pages; ++i) {
        order[i] = i;
    }
    if (ctx.jobHeader.sideOrder != 0) {
        std::reverse(order.begin() + 1, order.begin() + 1 + pages);
    }
    order[pages + 1] = ORDER_END;
}

DWORD PrintPseudoPage(uint32_t) {
    // The end mark, and every sheet code while no sheet printer is here: the job ends.
    return 0;
}

void CheckPaperTurn() {
    // A one-sided order has no turn.
}

} // namespace tslib
