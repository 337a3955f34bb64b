// The page order of a job file: which pages, instruction sheets, blank,
// cover and trailer pages print in which order, and where the paper is
// turned between the two passes of a job printed on both sides by hand.
#pragma once

#include "gdi_file.h"

#include <cstdint>
#include <span>
#include <vector>

namespace tslib {

// Pseudo-page codes of the order (page numbers run from 1 to 10,000).
inline constexpr uint32_t ORDER_BOOK_UP = 10002;
inline constexpr uint32_t ORDER_BOOK_DOWN = 10003;
inline constexpr uint32_t ORDER_REPORT_UP = 10004;
inline constexpr uint32_t ORDER_REPORT_DOWN = 10005;
inline constexpr uint32_t ORDER_BLANK_COPIES = 10006; // fills an odd page count
inline constexpr uint32_t ORDER_BLANK_ONE = 10007;    // separates the two passes
inline constexpr uint32_t ORDER_COVER = 10011;
inline constexpr uint32_t ORDER_TRAILER = 10013;

struct PageOrderInputs {
    uint32_t pages = 0;     // P
    uint8_t layout = 0;     // L: 0 one-sided; 1, 2, 5, 6 two-sided
    bool guides = false;    // G: guide pages wanted
    bool guidesAll = false; // Gx: guide pages and the job's guide option
    bool reversed = false;  // S: the side order
    bool cover = false;
    bool trailer = false;
    int duplexing = 2; // D: [PrinterStyle] Duplexing
};

struct PageOrderPlan {
    std::vector<uint32_t> entries; // position 1 first, the end mark last
    // Position of the last real page of the first pass, 0 when the order has no turn.
    uint32_t lastFirstPassPage = 0;
};

PageOrderInputs PageOrderInputsOf(const GdiPageHeader& header, uint32_t pages, int duplexing);
PageOrderPlan PlanPageOrder(const PageOrderInputs& in);

// The position after which the paper is turned: the last real page of the
// first pass, or the instruction sheet right after it. order is indexed by
// position (index 0 unused). 0 when there is no turn.
uint32_t TurnAfterPosition(std::span<const uint32_t> order, uint32_t lastFirstPassPage);

// The sheets the order prints, cover and trailer pages not counted.
uint32_t CountOrderSheets(const PageOrderPlan& plan);

bool IsInstructionSheet(uint32_t code);

} // namespace tslib
