// Frame and slide lists read from a compiled resource module.
#include "compiled_module.h"
#include "frame_list.h"
#include "slide_list.h"

#include <gtest/gtest.h>

namespace {

// The lists probe where reading ends: 8000 has an entry after its zero, 8002 starts with the zero,
// 9056 has a whole pair after it, 9057 ends in half a pair, and 9058 has half a pair before the
// zero.
constexpr const char* kSource = R"(
RCDATA 8000 { 306, 307, 308, 0, 999 }
RCDATA 8001 { 310 }
RCDATA 8002 { 0 }
RCDATA 9056 { 4101, 9201, 4102, 9202, 0, 4103, 9203 }
RCDATA 9057 { 4101, 9201, 4102 }
RCDATA 9058 { 4101, 9201, 4102, 0 }
)";

class ListsTest : public ::testing::Test {
  protected:
    CompiledModule resources_{kSource, "nqtpsd_lists"};
    // Declared after resources_, because members are initialised in order and the handle comes
    // from there.
    HMODULE module_ = resources_.Handle();
};

TEST_F(ListsTest, FrameListStopsAtZeroAndStartsAtFrameZero) {
    FrameList frames;
    ASSERT_EQ(frames.Load(module_, 8000), 1);
    EXPECT_EQ(frames.Count(), 3);
    EXPECT_EQ(frames.Step(), 306);
    EXPECT_EQ(frames.Step(), 307);
    EXPECT_EQ(frames.Step(), 308);
    EXPECT_EQ(frames.Step(), 306);
    // A successful load starts again at the first frame, and a list of one frame repeats it.
    ASSERT_EQ(frames.Load(module_, 8001), 1);
    EXPECT_EQ(frames.Step(), 310);
    EXPECT_EQ(frames.Step(), 310);
}

// A missing id, a null module and a negative id all return 0 and leave the three frames in place.
// List 8002 is different: it loads with success but is empty, so it replaces them and Step returns
// 0.
TEST_F(ListsTest, AFailedLoadKeepsTheListAndAnEmptyListStepsToNothing) {
    FrameList frames;
    ASSERT_EQ(frames.Load(module_, 8000), 1);
    EXPECT_EQ(frames.Load(module_, 8999), 0);
    EXPECT_EQ(frames.Load(nullptr, 8000), 0);
    EXPECT_EQ(frames.Load(module_, -1), 0);
    EXPECT_EQ(frames.Count(), 3);
    ASSERT_EQ(frames.Load(module_, 8002), 1);
    EXPECT_EQ(frames.Count(), 0);
    EXPECT_EQ(frames.Step(), 0);
    FrameList never;
    EXPECT_EQ(never.Step(), 0);
}

// 9056 counts two pairs, as the zero cuts off 4103; the other two count one, as 4102 has no text.
TEST_F(ListsTest, SlideListKeepsCompletePairsUpToTheFirstZero) {
    struct Case {
        int id;
        int count;
    } const cases[] = {{9056, 2}, {9057, 1}, {9058, 1}};
    for (const Case& c : cases) {
        SlideList slides;
        ASSERT_EQ(slides.Load(module_, c.id), 1) << c.id;
        EXPECT_EQ(slides.Count(), c.count) << c.id;
        const Slide first = slides.Next();
        EXPECT_EQ(first.bitmap, 4101) << c.id;
        EXPECT_EQ(first.text, 9201) << c.id;
    }
}

// With two slides a fresh list stands on the second: Back gives 4101, then wraps to 4102; Next
// wraps to 4101, then gives 4102 with text 9202.
TEST_F(ListsTest, SlideListStepsBothWaysAround) {
    SlideList slides;
    ASSERT_EQ(slides.Load(module_, 9056), 1);
    EXPECT_EQ(slides.Back().bitmap, 4101); // from the last slide one back
    EXPECT_EQ(slides.Back().bitmap, 4102);
    EXPECT_EQ(slides.Next().bitmap, 4101);
    EXPECT_EQ(slides.Next().text, 9202);
    EXPECT_EQ(slides.Load(module_, 1), 0);
    EXPECT_EQ(slides.Count(), 2);
}

} // namespace
