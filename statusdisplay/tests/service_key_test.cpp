// The service key: which key events count, when it works, and the hook on
// this thread's own input.
#include "compiled_module.h"
#include "recording_view.h"
#include "service_key_hook.h"
#include "ts_user.h"

#include <gtest/gtest.h>

namespace {

// Tests the service key in three layers: the pure check of one key event, the list of states in
// which the key works, and the installed hook fed with real key presses on a window of this
// thread. In the hook tests a poll first gives the engine a status, then a key press may lead to
// the question, the clearing call and the failure box. Counters in the fixture show how far each
// press got.
TEST(ServiceKey, OnlyAFirstPressWithBothModifiersDownCounts) {
    struct Case {
        // These are GetAsyncKeyState values: 0x8000 means the key is down now, 0x0001 that it was
        // pressed earlier. So 0x8001 counts and 0x0001 alone does not.
        SHORT ctrl, shift;
        WPARAM vk;
        // Laid out like the lParam of a key message: bit 30 is set if the key was already down,
        // bit 31 when it is released. 0x403B0001 has the first, 0xC03B0001 both.
        uint32_t data;
        bool counts;
    } const cases[] = {
        {SHORT(0x8000), SHORT(0x8000), VK_F1, 0x003B0001, true},
        {SHORT(0x8001), SHORT(0x8000), VK_F1, 0x003B0001, true},
        {0x0001, SHORT(0x8000), VK_F1, 0x003B0001, false},        // Ctrl only pressed earlier
        {SHORT(0x8000), 0x0001, VK_F1, 0x003B0001, false},        // Shift only pressed earlier
        {SHORT(0x8000), SHORT(0x8000), VK_F1, 0x403B0001, false}, // held down: repeat
        {SHORT(0x8000), SHORT(0x8000), VK_F1, 0xC03B0001, false}, // going up
        {SHORT(0x8000), SHORT(0x8000), VK_F2, 0x003C0001, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsServiceKeyPress(c.ctrl, c.shift, c.vk, c.data), c.counts)
            << std::hex << c.ctrl << " " << c.shift << " " << c.data;
}

TEST(ServiceKey, WorksOnlyInItsStates) {
    for (int s = 0; s <= 255; ++s)
        EXPECT_EQ(ServiceKeyAllowed(s), s == 0 || s == 1 || s == 198 || s == 217) << s;
}

LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class ServiceKeyHookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WNDCLASSA wc{};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "ServiceKeyWindow";
        RegisterClassA(&wc);
        hwnd_ = CreateWindowA("ServiceKeyWindow", "Status", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              100, 100, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd_, nullptr);
        // Reading a key clears its "pressed since the last call" bit, so presses from an earlier
        // test leave nothing behind.
        for (int vk = 0; vk < 256; ++vk)
            GetAsyncKeyState(vk);
        StatusLibrary lib;
        // The callbacks read the fixture's fields when called, so a test can change status_ or
        // clearAnswer_ after the engine is built.
        lib.queryPrinterStatus = [this] { return status_; };
        lib.clearProcessUnitError = [this] {
            ++clears_;
            return clearAnswer_;
        };
        engine_ = std::make_unique<StatusEngine>(view_, lib, nullptr, true, false);
        ServiceBoxes boxes;
        boxes.askClear = [this] {
            ++questions_;
            // The engine must report the box as up while the question is open.
            EXPECT_TRUE(engine_->ServiceBoxUp());
            return answerYes_;
        };
        boxes.tellFailed = [this] { ++failures_; };
        ASSERT_TRUE(InstallServiceKeyHook(*engine_, boxes, nullptr));
    }
    void TearDown() override {
        // The hook works on engine_, so it goes before the fixture's members are destroyed.
        RemoveServiceKeyHook();
        DestroyWindow(hwnd_);
    }
    void PollShows(uint16_t status) {
        status_ = status;
        engine_->OnTimer(TIMER_POLL);
    }

    CompiledModule root_{"RCDATA 1 { 0 }", "nqtpsd_hook"};
    HWND hwnd_ = nullptr;
    RecordingView view_;
    std::unique_ptr<StatusEngine> engine_;
    uint16_t status_ = 0;
    uint32_t clearAnswer_ = 1;
    bool answerYes_ = true;
    int questions_ = 0, clears_ = 0, failures_ = 0;
};

TEST_F(ServiceKeyHookTest, AsksAfterAPollOfReadyAndClearsOnYes) {
    PollShows(0);
    ASSERT_TRUE(tsuser::input::PressKeys(hwnd_, {VK_CONTROL, VK_SHIFT, VK_F1}));
    EXPECT_EQ(questions_, 1);
    EXPECT_EQ(clears_, 1);
    EXPECT_EQ(failures_, 0);
    EXPECT_FALSE(engine_->ServiceBoxUp());
    // An answer of 0 from the clearing call means failure and brings up the failure box.
    clearAnswer_ = 0;
    ASSERT_TRUE(tsuser::input::PressKeys(hwnd_, {VK_CONTROL, VK_SHIFT, VK_F1}));
    EXPECT_EQ(failures_, 1);
    // With the answer no, the question count rises to 3 while clears_ stays at 2.
    answerYes_ = false;
    ASSERT_TRUE(tsuser::input::PressKeys(hwnd_, {VK_CONTROL, VK_SHIFT, VK_F1}));
    EXPECT_EQ(questions_, 3);
    EXPECT_EQ(clears_, 2);
}

TEST_F(ServiceKeyHookTest, DoesNothingAfterAPollOfNoReply) {
    PollShows(209);
    ASSERT_TRUE(tsuser::input::PressKeys(hwnd_, {VK_CONTROL, VK_SHIFT, VK_F1}));
    EXPECT_EQ(questions_, 0);
}

TEST_F(ServiceKeyHookTest, AModifierReleasedBeforeF1DoesNotCount) {
    PollShows(0);
    ASSERT_TRUE(tsuser::input::PressKeys(hwnd_, {VK_CONTROL}));
    // Ctrl belongs to the earlier call and is up again here, so F1 arrives with Shift alone.
    ASSERT_TRUE(tsuser::input::PressKeys(hwnd_, {VK_SHIFT, VK_F1}));
    EXPECT_EQ(questions_, 0);
}

} // namespace
