/*
 * Checks the window geometry and font choices that depend on screen size. The cases sit on both
 * sides of each step in the tables, so a comparison changed from "less than" to "at most" shows up
 * as a failure. No window is opened: sizes and rectangles are passed in as plain numbers.
 */
#include "window_sizes.h"

#include <gtest/gtest.h>

#include <string>

namespace nqtest {
namespace {

TEST(WindowSizes, EachRowOfTheTable) {
    struct Case {
        int screenWidth, screenHeight;
        WindowSizes sizes;
    };
    // The two size pairs step at different widths. The initial size grows at 800 and again at
    // 1000, while the minimum grows only at 801, so a screen exactly 800 wide pairs the larger
    // initial size with the small minimum.
    const Case cases[] = {
        {640, 480, {600, 402, 288, 402}}, // 402 fits: not cut
        {799, 600, {600, 402, 288, 402}},
        {800, 600, {680, 560, 288, 402}},
        {801, 600, {680, 560, 370, 482}},
        {900, 700, {680, 560, 370, 482}},
        {999, 700, {680, 560, 370, 482}},
        {1000, 768, {900, 560, 370, 482}},
        {1024, 768, {900, 560, 370, 482}},
        {1024, 400, {900, 400, 370, 400}}, // a low screen cuts every height
        {640, 350, {600, 350, 288, 350}},
    };
    for (const Case& c : cases) {
        const WindowSizes s = ChooseWindowSizes(c.screenWidth, c.screenHeight);
        const std::string at = std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight);
        EXPECT_EQ(s.initialWidth, c.sizes.initialWidth) << at;
        EXPECT_EQ(s.initialHeight, c.sizes.initialHeight) << at;
        EXPECT_EQ(s.minimumWidth, c.sizes.minimumWidth) << at;
        EXPECT_EQ(s.minimumHeight, c.sizes.minimumHeight) << at;
    }
}

TEST(WindowSizes, AResizeBelowTheMinimumIsPulledBack) {
    const WindowSizes s = ChooseWindowSizes(1024, 768);
    struct Case {
        RECT window;
        std::optional<RECT> expected;
    };
    // An empty result means the window may stay as it is. Otherwise the short side grows from the
    // left or top edge, and the rectangle shifts back if it would leave the screen: in the last
    // case 900 + 370 passes 1024, so left becomes 1024 - 370 = 654, and top 768 - 482 = 286.
    const Case cases[] = {
        {{62, 104, 962, 664}, std::nullopt},
        {{100, 100, 470, 582}, std::nullopt}, // exactly the minimum
        {{100, 100, 300, 700}, RECT{100, 100, 470, 700}},
        {{100, 100, 600, 200}, RECT{100, 100, 600, 582}},
        {{900, 500, 950, 550}, RECT{654, 286, 1024, 768}}, // no further right or down
    };
    for (const Case& c : cases) {
        const auto got = PullBackToMinimum(c.window, s, 1024, 768);
        // Stops the test on a mismatch, so the optional is not dereferenced when empty.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.window.left;
        if (got) {
            EXPECT_EQ(got->left, c.expected->left);
            EXPECT_EQ(got->top, c.expected->top);
            EXPECT_EQ(got->right, c.expected->right);
            EXPECT_EQ(got->bottom, c.expected->bottom);
        }
    }
}

TEST(PickScreenFont, FirstRowTheWindowIsWideEnoughFor) {
    struct Case {
        int screenWidth, windowWidth;
        int height, width, weight;
        const char* face;
    };
    // Screen width picks the group of rows, then window width picks within it. On a 1024 screen
    // 621 still gets the 8-wide font, 620 the 6-wide and 458 the smaller one, which also serves a
    // window width of 0.
    const Case cases[] = {
        {1024, 900, 16, 8, 600, "Helvetica"}, {1024, 621, 16, 8, 600, "Helvetica"},
        {1024, 620, 16, 6, 600, "Helvetica"}, {1024, 459, 16, 6, 600, "Helvetica"},
        {1024, 458, 12, 5, 400, "Helvetica"}, {1280, 370, 12, 5, 400, "Helvetica"},
        {1024, 0, 12, 5, 400, "Helvetica"},   {1023, 443, 10, 3, 600, "MS Sans Serif"},
        {800, 442, 10, 5, 600, "Helvetica"},  {800, 393, 10, 5, 600, "Helvetica"},
        {800, 392, 10, 3, 400, "Helvetica"},  {799, 436, 10, 3, 600, "MS Sans Serif"},
        {640, 435, 10, 5, 400, "Helvetica"},  {640, 371, 10, 5, 400, "Helvetica"},
        {640, 370, 10, 3, 400, "Helvetica"},
    };
    for (const Case& c : cases) {
        const ScreenFont f = PickScreenFont(c.screenWidth, c.windowWidth);
        const std::string at = std::to_string(c.screenWidth) + "/" + std::to_string(c.windowWidth);
        EXPECT_EQ(f.height, c.height) << at;
        EXPECT_EQ(f.width, c.width) << at;
        EXPECT_EQ(f.weight, c.weight) << at;
        EXPECT_STREQ(f.face, c.face) << at;
    }
}

} // namespace
} // namespace nqtest
