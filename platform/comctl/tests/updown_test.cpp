// The up-down control of COMCTL32.DLL beside its buddy edit, as the property
// pages use it for copies and scale: range and position, the number in the
// buddy, steps by click with UDN_DELTAPOS and WM_VSCROLL to the parent.
#include "commctrl.h"
#include "loaded_comctl.h"
#include "ts_user.h"
#include "winkernel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks an up-down control together with the edit it changes and the parent it reports to. A
// click or arrow key makes the control send UDN_DELTAPOS to PageProc, which logs it and answers
// with g_refuse. If the step is allowed and the position can move, the control rewrites the edit's
// text and sends WM_VSCROLL with the new position; a closing WM_VSCROLL comes in either case. The
// tests compare g_events, the edit's text and the position, and clear the log before each action
// they compare.
std::vector<std::string> g_events;
// While true, PageProc refuses the steps it is asked about.
bool g_refuse = false;

LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NOTIFY: {
        // NMUPDOWN begins with the common notice header, so the code can be read through it for
        // any notice. The fields after the header are used only once the code is UDN_DELTAPOS.
        const auto* nm = reinterpret_cast<const NMUPDOWN*>(lParam);
        if (nm->hdr.code == UDN_DELTAPOS) {
            // iPos is the position before the step: going up from 199 logs "delta 199 1".
            g_events.push_back("delta " + std::to_string(nm->iPos) + " " +
                               std::to_string(nm->iDelta));
            return g_refuse ? TRUE : FALSE;
        }
        return 0;
    }
    case WM_VSCROLL:
        // The position is in the high word and is cast to short so that a negative one keeps its
        // sign. Any code but SB_THUMBPOSITION is logged as "end".
        g_events.push_back((LOWORD(wParam) == SB_THUMBPOSITION ? "thumb " : "end ") +
                           std::to_string(static_cast<short>(HIWORD(wParam))));
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

// Text beyond 31 characters is cut off, far more than the numbers here need.
std::string Text(HWND hwnd) {
    char text[32] = {};
    GetWindowTextA(hwnd, text, sizeof text);
    return text;
}

class UpDownTest : public LoadedComctl {
  protected:
    void SetUp() override {
        LoadedComctl::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        WNDCLASSW wc{};
        wc.lpfnWndProc = PageProc;
        wc.lpszClassName = reinterpret_cast<LPCWSTR>(u"UpDownPage");
        RegisterClassW(&wc);
        page_ = CreateWindowW(
            reinterpret_cast<LPCWSTR>(u"UpDownPage"), reinterpret_cast<LPCWSTR>(u"Copies"),
            WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
        // The edit must be created before the up-down control, because UDS_AUTOBUDDY takes the
        // window preceding the control as its buddy.
        edit_ = CreateWindowW(reinterpret_cast<LPCWSTR>(u"EDIT"), nullptr,
                              WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 80, 20, page_,
                              reinterpret_cast<HMENU>(1818), nullptr, nullptr);
        updown_ =
            CreateWindowW(reinterpret_cast<LPCWSTR>(UPDOWN_CLASSW), nullptr,
                          WS_CHILD | WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT |
                              UDS_ARROWKEYS,
                          0, 0, 16, 20, page_, reinterpret_cast<HMENU>(1819), nullptr, nullptr);
        ASSERT_NE(updown_, nullptr);
        g_events.clear();
        g_refuse = false;
    }
    void TearDown() override {
        // The controls go with their page, while the module that runs the up-down control is still
        // loaded.
        DestroyWindow(page_);
        LoadedComctl::TearDown();
    }
    // The arrows lie one above the other, so a point 2 pixels from the top hits the upper one and
    // a point near the bottom the lower one.
    bool ClickArrow(bool up) {
        RECT rc;
        GetClientRect(updown_, &rc);
        return tsuser::input::Click(updown_, POINT{rc.right / 2, up ? 2 : rc.bottom - 3});
    }
    HWND page_ = nullptr;
    HWND edit_ = nullptr;
    HWND updown_ = nullptr;
};

TEST_F(UpDownTest, SitsAtItsBuddysRightAndShowsThePosition) {
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(updown_, UDM_GETBUDDY, 0, 0)), edit_);
    RECT edit, arrows;
    GetWindowRect(edit_, &edit);
    GetWindowRect(updown_, &arrows);
    EXPECT_EQ(arrows.left, edit.right);
    // UDS_ALIGNRIGHT takes the control's width out of the edit: 80 - 16 leaves 64 for the edit,
    // and together they are 80 again.
    EXPECT_EQ(arrows.right - edit.left, 80) << "the pair keeps the edit's old width";
    EXPECT_EQ(arrows.top, edit.top);
    EXPECT_EQ(arrows.bottom, edit.bottom);

    EXPECT_EQ(SendMessageW(updown_, UDM_GETRANGE, 0, 0), MAKELONG(0, 100)); // Windows' default
    // The low word is the upper limit and the high word the lower one, so this is 1 to 99.
    SendMessageW(updown_, UDM_SETRANGE, 0, MAKELONG(99, 1));
    EXPECT_EQ(SendMessageW(updown_, UDM_GETRANGE, 0, 0), MAKELONG(99, 1));
    SendMessageW(updown_, UDM_SETPOS, 0, MAKELONG(5, 0));
    EXPECT_EQ(Text(edit_), "5");
    SendMessageW(updown_, UDM_SETPOS, 0, MAKELONG(500, 0));
    EXPECT_EQ(Text(edit_), "99") << "kept within the range";

    struct Case {
        const char* typed;
        LRESULT pos;
    };
    // The low word of the reply is the position and the high word the error mark. The cases run in
    // order: both bad entries fall back to the 42 accepted in the first one.
    const Case cases[] = {
        {"42", MAKELONG(42, 0)},
        {"abc", MAKELONG(42, 1)}, // no number: the last position, an error mark
        {"120", MAKELONG(42, 1)}, // outside the range
        {"7", MAKELONG(7, 0)},
    };
    for (const auto& c : cases) {
        SetWindowTextA(edit_, c.typed);
        EXPECT_EQ(SendMessageW(updown_, UDM_GETPOS, 0, 0), c.pos) << c.typed;
    }
}

TEST_F(UpDownTest, AClickStepsWithinTheRangeAndTellsTheParent) {
    SendMessageW(updown_, UDM_SETRANGE, 0, MAKELONG(200, 50));
    SendMessageW(updown_, UDM_SETPOS, 0, MAKELONG(199, 0));
    struct Step {
        const char* what;
        bool up;
        bool refuse;
        std::vector<std::string> events;
        const char* text;
    };
    // Each step starts where the last one ended, beginning at 199 in a range of 50 to 200. At the
    // top the parent is still asked about a delta of 1, but the position can't change, so no
    // "thumb" is logged; a refusal leaves it out as well.
    const Step steps[] = {
        {"up", true, false, {"delta 199 1", "thumb 200", "end 200"}, "200"},
        {"up at the top", true, false, {"delta 200 1", "end 200"}, "200"},
        {"down refused", false, true, {"delta 200 -1", "end 200"}, "200"},
        {"down", false, false, {"delta 200 -1", "thumb 199", "end 199"}, "199"},
    };
    for (const auto& s : steps) {
        g_events.clear();
        g_refuse = s.refuse;
        ASSERT_TRUE(ClickArrow(s.up));
        EXPECT_EQ(g_events, s.events) << s.what;
        EXPECT_EQ(Text(edit_), s.text) << s.what;
    }
    // The buddy's arrow keys step as the arrows do; other keys stay the buddy's.
    g_events.clear();
    // g_refuse is still false from the last step, so these keys are allowed to move the position.
    ASSERT_TRUE(tsuser::input::PressKeys(edit_, {VK_UP}));
    EXPECT_EQ(g_events, (std::vector<std::string>{"delta 199 1", "thumb 200", "end 200"}));
    ASSERT_TRUE(tsuser::input::PressKeys(edit_, {VK_DOWN}));
    EXPECT_EQ(Text(edit_), "199");
    ASSERT_TRUE(tsuser::input::TypeText(edit_, "9"));
    EXPECT_EQ(Text(edit_), "1999");

    // A number typed into the buddy is where the next step starts.
    SetWindowTextA(edit_, "60");
    g_events.clear();
    // The control's own position was 199 before this, so 59 instead of 198 shows that it read the
    // edit first.
    ASSERT_TRUE(ClickArrow(false));
    EXPECT_EQ(Text(edit_), "59");
    EXPECT_EQ(SendMessageW(updown_, UDM_GETPOS, 0, 0), MAKELONG(59, 0));

    // With UDS_WRAP a step past an end goes round.
    SetWindowLongA(updown_, GWL_STYLE, GetWindowLongA(updown_, GWL_STYLE) | UDS_WRAP);
    // 50 is the lower limit, so one step down goes round to the upper limit, 200.
    SendMessageW(updown_, UDM_SETPOS, 0, MAKELONG(50, 0));
    ASSERT_TRUE(ClickArrow(false));
    EXPECT_EQ(Text(edit_), "200");
}

} // namespace
