// The order builder as a pure function of the job's header and the
// Duplexing setting.
#include "page_order.h"
#include "reader.h"

#include <algorithm>

namespace tslib {
namespace {

// Builds the ordered list of pages and pseudo-pages a job prints, closed by ORDER_END.
// PlanPageOrder lists one-sided jobs and jobs of fewer than two pages itself and leaves the rest
// to TwoSided, which calls the writer's steps in print order. The writer appends to one plan, so
// the order of calls is the order of sheets. Turn records the entry count at that moment, so it
// has to follow the last page of the first pass directly. Finish moves the plan out and must be
// the last call.
class OrderWriter {
  public:
    // Keeps a reference, so the inputs must outlive the writer. The odd-page count is rounded up:
    // 5 pages give 3 odd and 2 even ones.
    explicit OrderWriter(const PageOrderInputs& in)
        : in_(in), firstPass_((in.pages + 1) / 2), up_(SheetOf(in.layout, true)),
          down_(SheetOf(in.layout, false)) {}

    // Odd pages ascending or descending: the first-pass count of them.
    void Odd(bool descending) {
        // The highest odd page: 5 pages give 5, 3, 1 descending, and so do 6 pages.
        const uint32_t top = in_.pages % 2 == 1 ? in_.pages : in_.pages - 1;
        for (uint32_t i = 0; i < firstPass_; ++i) {
            Add(descending ? top - 2 * i : 1 + 2 * i);
        }
    }
    void Even(bool descending) {
        const uint32_t top = in_.pages % 2 == 0 ? in_.pages : in_.pages - 1;
        for (uint32_t i = 0; i < in_.pages - firstPass_; ++i) {
            Add(descending ? top - 2 * i : 2 + 2 * i);
        }
    }
    void Blank() {
        if (in_.pages % 2 == 1) {
            Add(ORDER_BLANK_COPIES);
        }
    }
    void Up(bool when) { AddSheet(when, up_); }
    void Down(bool when) { AddSheet(when, down_); }
    void Separator(bool when) {
        if (when) {
            Add(ORDER_BLANK_ONE);
        }
    }
    // The first pass ends here.
    void Turn() { plan_.lastFirstPassPage = static_cast<uint32_t>(plan_.entries.size()); }
    void Add(uint32_t v) { plan_.entries.push_back(v); }

    PageOrderPlan Finish() {
        plan_.entries.push_back(ORDER_END);
        return std::move(plan_);
    }

  private:
    static uint32_t SheetOf(uint8_t layout, bool up) {
        switch (layout) {
        case 1:
        case 6:
            return up ? ORDER_BOOK_UP : ORDER_BOOK_DOWN;
        case 2:
        case 5:
            return up ? ORDER_REPORT_UP : ORDER_REPORT_DOWN;
        default:
            return 0; // other layouts get no sheet
        }
    }
    void AddSheet(bool when, uint32_t sheet) {
        // A sheet of 0 is SheetOf's answer for a layout without one and must not become an entry.
        if (when && sheet != 0) {
            Add(sheet);
        }
    }

    const PageOrderInputs& in_;
    const uint32_t firstPass_;
    const uint32_t up_;
    const uint32_t down_;
    PageOrderPlan plan_;
};

// The two passes of a two-sided order by Duplexing and side order; Turn()
// marks the end of the first pass.
void TwoSided(OrderWriter& w, const PageOrderInputs& in) {
    const bool g = in.guides;
    const bool gx = in.guidesAll;
    const bool s = in.reversed;
    switch (in.duplexing) {
    case 0:
        // With 5 pages and guides this gives blank, 4, 2, the turn at position 3, sheet, 5, 3, 1,
        // separator. Only this branch puts the even pages in the first pass.
        if (s) {
            w.Blank();
            w.Even(true);
            w.Turn();
            w.Down(g);
            w.Odd(true);
        } else {
            w.Odd(false);
            w.Turn();
            w.Down(g);
            w.Even(false);
            w.Blank();
        }
        w.Separator(g);
        break;
    case 1:
        // This sheet precedes the first pass and so counts in the turn position: 4 pages
        // unreversed give sheet, 1, 3 and a turn at 3.
        w.Down(gx);
        if (s) {
            w.Odd(true);
            w.Turn();
            w.Even(false);
            w.Blank();
        } else {
            w.Odd(false);
            w.Turn();
            w.Blank();
            w.Even(true);
        }
        w.Separator(gx);
        break;
    case 2:
        w.Odd(!s);
        w.Turn();
        w.Up(gx);
        w.Separator(gx);
        if (s) {
            w.Blank();
            w.Even(true);
        } else {
            w.Even(false);
            w.Blank();
        }
        break;
    case 3:
        w.Up(s ? gx : g);
        w.Odd(!s);
        w.Turn();
        w.Separator(g);
        if (s) {
            w.Even(false);
            w.Blank();
        } else {
            w.Blank();
            w.Even(true);
        }
        break;
    default:
        break; // a Duplexing value outside 0 to 3 prints nothing
    }
}

} // namespace

bool IsInstructionSheet(uint32_t code) {
    return code >= ORDER_BOOK_UP && code <= ORDER_REPORT_DOWN;
}

PageOrderInputs PageOrderInputsOf(const GdiPageHeader& header, uint32_t pages, int duplexing) {
    PageOrderInputs in;
    in.pages = std::min<uint32_t>(pages, ORDER_PAGE_LIMIT);
    in.layout = static_cast<uint8_t>(header.twoSidedLayout & 0xFF);
    // A layout word of 0x0102 means layout 2 with guides.
    in.guides = (header.twoSidedLayout >> 8) != 0;
    in.guidesAll = in.guides && (header.options & GDI_OPT_GUIDE_PAGES) != 0;
    in.reversed = header.sideOrder != 0;
    in.cover = (header.options & 0x1) != 0;
    in.trailer = (header.options & 0x2) != 0;
    in.duplexing = duplexing;
    return in;
}

PageOrderPlan PlanPageOrder(const PageOrderInputs& in) {
    OrderWriter w(in);
    // A one-page job with a two-sided layout also comes here. It has no turn, so lastFirstPassPage
    // stays 0.
    if (in.layout == 0 || in.pages < 2) {
        std::vector<uint32_t> entries;
        if (in.cover) {
            entries.push_back(ORDER_COVER);
        }
        for (uint32_t p = 1; p <= in.pages; ++p) {
            entries.push_back(p);
        }
        if (in.trailer) {
            entries.push_back(ORDER_TRAILER);
        }
        // Cover and trailer are reversed along with the pages: cover, 1, 2, trailer becomes
        // trailer, 2, 1, cover.
        if (in.layout == 0 && in.reversed) {
            std::reverse(entries.begin(), entries.end());
        }
        for (uint32_t v : entries) {
            w.Add(v);
        }
        return w.Finish();
    }
    TwoSided(w, in);
    PageOrderPlan plan = w.Finish();
    if (plan.entries.size() == 1) {
        plan.lastFirstPassPage = 0; // only the end mark
    }
    return plan;
}

uint32_t TurnAfterPosition(std::span<const uint32_t> order, uint32_t lastFirstPassPage) {
    if (lastFirstPassPage == 0) {
        return 0;
    }
    // Index 0 of order is unused, so a position is an index here. With 3, 1 and a sheet at
    // positions 1 to 3 and a last page at 2, order[3] is the sheet and the answer is 3.
    const size_t next = size_t{lastFirstPassPage} + 1;
    return next < order.size() && IsInstructionSheet(order[next]) ? lastFirstPassPage + 1
                                                                  : lastFirstPassPage;
}

uint32_t CountOrderSheets(const PageOrderPlan& plan) {
    return static_cast<uint32_t>(
        std::count_if(plan.entries.begin(), plan.entries.end(), [](uint32_t v) {
            return v != ORDER_END && v != ORDER_COVER && v != ORDER_TRAILER;
        }));
}

} // namespace tslib
