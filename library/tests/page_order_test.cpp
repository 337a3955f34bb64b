// The page order of a job by layout, Duplexing, side order and guide pages,
// where the paper is turned, and the sheet count the control program gets.
#include "page_order.h"

#include "gdi_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tslib::PageOrderInputs;
using Order = std::vector<uint32_t>;

constexpr uint32_t E = 10001;  // end mark
constexpr uint32_t BU = 10002; // BOOKUP
constexpr uint32_t BD = 10003; // BOOKDN
constexpr uint32_t RU = 10004; // REPORTUP
constexpr uint32_t RD = 10005; // REPORTDN
constexpr uint32_t B = 10006;  // blank page with the job's copies
constexpr uint32_t S1 = 10007; // one blank page between the passes
constexpr uint32_t CV = 10011; // cover
constexpr uint32_t TR = 10013; // trailer

struct Row {
    const char* what;
    PageOrderInputs in;
    Order order;
    uint32_t turnAfter; // position after which the paper is turned, 0 none
};

PageOrderInputs In(uint32_t pages, uint8_t layout, int duplexing, bool reversed, bool guides,
                   bool guidesAll, bool cover = false, bool trailer = false) {
    PageOrderInputs in;
    in.pages = pages;
    in.layout = layout;
    in.duplexing = duplexing;
    in.reversed = reversed;
    in.guides = guides;
    in.guidesAll = guidesAll;
    in.cover = cover;
    in.trailer = trailer;
    return in;
}

const Row kRows[] = {
    {"P5 L1 D2 guide pages", In(5, 1, 2, false, true, true), {5, 3, 1, BU, S1, 2, 4, B, E}, 4},
    {"P4 L2 D0 no guide pages", In(4, 2, 0, false, false, false), {1, 3, 2, 4, E}, 2},
    {"P6 one-sided reversed, cover and trailer",
     In(6, 0, 2, true, false, false, true, true),
     {TR, 6, 5, 4, 3, 2, 1, CV, E},
     0},
    {"P3 one-sided, cover and trailer",
     In(3, 0, 2, false, true, true, true, true),
     {CV, 1, 2, 3, TR, E},
     0},
    {"P1 two-sided, cover", In(1, 1, 2, false, true, true, true), {CV, 1, E}, 0},
    {"layout 3 gets no sheets", In(4, 3, 2, false, true, true), {3, 1, S1, 2, 4, E}, 2},
    {"layout 4 gets no sheets", In(3, 4, 0, false, true, true), {1, 3, 2, B, S1, E}, 2},
    {"Duplexing 7", In(5, 1, 7, false, true, true), {E}, 0},
    {"Duplexing -1", In(5, 1, -1, false, false, false), {E}, 0},
    // Guide pages without the job's guide option: D 1 and 2 lay down no
    // sheet, so the turn follows the first pass's last page.
    {"P5 L1 D2 guide pages, option clear",
     In(5, 1, 2, false, true, false),
     {5, 3, 1, 2, 4, B, E},
     3},
    {"P4 L1 D1 reversed, option clear", In(4, 1, 1, true, true, false), {3, 1, 2, 4, E}, 2},
    {"P5 L1 D0 reversed guide pages",
     In(5, 1, 0, true, true, true),
     {B, 4, 2, BD, 5, 3, 1, S1, E},
     4},
    {"P3 L2 D0 guide pages", In(3, 2, 0, false, true, true), {1, 3, RD, 2, B, S1, E}, 3},
    {"P4 L2 D1 reversed guide pages", In(4, 2, 1, true, true, true), {RD, 3, 1, 2, 4, S1, E}, 3},
    {"P5 L6 D1 guide pages", In(5, 6, 1, false, true, true), {BD, 1, 3, 5, B, 4, 2, S1, E}, 4},
    {"P3 L1 D2 reversed guide pages", In(3, 1, 2, true, true, true), {1, 3, BU, S1, B, 2, E}, 3},
    {"P5 L5 D3 reversed guide pages",
     In(5, 5, 3, true, true, true),
     {RU, 1, 3, 5, S1, 2, 4, B, E},
     4},
    {"P4 L1 D3 guide pages, option clear",
     In(4, 1, 3, false, true, false),
     {BU, 3, 1, S1, 4, 2, E},
     3},
    {"P5 L5 D3 reversed, option clear",
     In(5, 5, 3, true, true, false),
     {1, 3, 5, S1, 2, 4, B, E},
     3},
};

class PageOrderRows : public ::testing::TestWithParam<Row> {};

TEST_P(PageOrderRows, OrderAndTurn) {
    const Row& row = GetParam();
    const tslib::PageOrderPlan plan = tslib::PlanPageOrder(row.in);
    EXPECT_EQ(plan.entries, row.order);
    Order indexed{0};
    indexed.insert(indexed.end(), plan.entries.begin(), plan.entries.end());
    EXPECT_EQ(tslib::TurnAfterPosition(indexed, plan.lastFirstPassPage), row.turnAfter);
    // The sheet count is what the order prints, cover and trailer aside.
    uint32_t sheets = 0;
    for (uint32_t v : row.order) {
        sheets += v != E && v != CV && v != TR ? 1 : 0;
    }
    EXPECT_EQ(tslib::CountOrderSheets(plan), sheets);
}

INSTANTIATE_TEST_SUITE_P(Table, PageOrderRows, ::testing::ValuesIn(kRows),
                         [](const auto& info) { return std::to_string(info.index); });

TEST(PageOrder, EveryTwoSidedOrderHoldsEachPageOnce) {
    for (int d = 0; d <= 3; ++d) {
        for (uint32_t p = 2; p <= 9; ++p) {
            for (bool s : {false, true}) {
                const auto plan = tslib::PlanPageOrder(In(p, 1, d, s, true, true));
                std::vector<int> seen(p + 1, 0);
                for (uint32_t v : plan.entries) {
                    if (v <= p) {
                        ++seen[v];
                    }
                }
                for (uint32_t page = 1; page <= p; ++page) {
                    EXPECT_EQ(seen[page], 1) << "D " << d << " P " << p << " page " << page;
                }
                EXPECT_EQ(plan.entries.back(), E);
                // The block of the reader holds P + 4 entries.
                EXPECT_LE(plan.entries.size(), p + 4);
            }
        }
    }
}

TEST(PageOrder, HeaderInputs) {
    GdiPageHeader h{};
    h.twoSidedLayout = 0xFF02;
    h.options = GDI_OPT_GUIDE_PAGES | 0x2;
    h.sideOrder = 1;
    const PageOrderInputs in = tslib::PageOrderInputsOf(h, 12000, 3);
    EXPECT_EQ(in.pages, 10000u); // page numbers run up to 10,000
    EXPECT_EQ(in.layout, 2);
    EXPECT_TRUE(in.guides);
    EXPECT_TRUE(in.guidesAll);
    EXPECT_TRUE(in.reversed);
    EXPECT_FALSE(in.cover);
    EXPECT_TRUE(in.trailer);
    EXPECT_EQ(in.duplexing, 3);
    h.twoSidedLayout = 0x0002;
    EXPECT_FALSE(tslib::PageOrderInputsOf(h, 4, 2).guidesAll);
}

} // namespace
