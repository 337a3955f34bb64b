// The tab control of COMCTL32.DLL as a property sheet uses it: tabs as items,
// a change of tab by click or arrow key asked (TCN_SELCHANGING, refusable)
// and told (TCN_SELCHANGE), TCM_SETCURSEL silent, the display area, drawn tabs.
#include "commctrl.h"
#include "loaded_comctl.h"
#include "ts_user.h"
#include "window_picture.h"
#include "winkernel.h"
#include "wingdi.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives a tab control inside a real parent window and compares what the parent is told with what
// the control reports. A click or key goes to the control, which sends WM_NOTIFY to HostProc;
// HostProc logs the notice in g_events and answers with g_refuse. A window procedure has no
// fixture object at hand, so these globals carry the state between it and the tests. They must be
// reset before each action whose notices are compared.
std::vector<std::string> g_events; // "changing 1", "change 2": the notices and the tab then
// The answer HostProc gives to TCN_SELCHANGING; true keeps the present tab.
bool g_refuse = false;
HWND g_tab = nullptr;

// The selection is read while the notice is being handled, which shows when the control switches.
// Going from tab 0 to tab 2 logs "changing 0", as the old tab is still selected, and then "change
// 2".
LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY) {
        const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
        auto current = std::to_string(SendMessageW(nm->hwndFrom, TCM_GETCURSEL, 0, 0));
        if (nm->code == TCN_SELCHANGING) {
            g_events.push_back("changing " + current);
            // TRUE refuses the change, and no TCN_SELCHANGE follows it.
            return g_refuse ? TRUE : FALSE;
        }
        if (nm->code == TCN_SELCHANGE) {
            g_events.push_back("change " + current);
        }
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

class TabTest : public LoadedComctl {
  protected:
    void SetUp() override {
        LoadedComctl::SetUp();
        // A failed ASSERT only returns from the base SetUp, so without this check the code would
        // go on to create controls with no module loaded.
        if (HasFatalFailure()) {
            return;
        }
        WNDCLASSW wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = reinterpret_cast<LPCWSTR>(u"TabHost");
        // A class brush may be a system colour index plus one; the one keeps index 0 apart from a
        // null brush.
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
        RegisterClassW(&wc);
        host_ = CreateWindowW(reinterpret_cast<LPCWSTR>(u"TabHost"),
                              reinterpret_cast<LPCWSTR>(u"Tabs"), WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              0, 0, 400, 240, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(host_, nullptr);
        g_tab = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(WC_TABCONTROLW), nullptr,
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP, 8, 8, 360, 180, host_,
                                reinterpret_cast<HMENU>(12320), nullptr, nullptr);
        ASSERT_NE(g_tab, nullptr);
        const char16_t* labels[] = {u"Paper", u"Options", u"Quality"};
        for (int i = 0; i < 3; ++i) {
            TCITEMW item{};
            item.mask = TCIF_TEXT | TCIF_PARAM;
            item.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(labels[i]));
            // The values 100, 101 and 102 identify the tabs even after a deletion has moved their
            // indices.
            item.lParam = 100 + i;
            ASSERT_EQ(SendMessageW(g_tab, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item)), i);
        }
        // Whatever was logged during creation is dropped, so that a test sees just the notices it
        // causes.
        g_events.clear();
        g_refuse = false;
    }
    void TearDown() override {
        // Destroying the parent destroys the tab control with it. This must come before the base
        // TearDown frees the module holding the control's code.
        DestroyWindow(host_);
        LoadedComctl::TearDown();
    }
    // The result is in the control's client coordinates, as the hit test and the simulated click
    // expect.
    POINT Middle(int index) {
        RECT rc{};
        EXPECT_TRUE(SendMessageW(g_tab, TCM_GETITEMRECT, index, reinterpret_cast<LPARAM>(&rc)));
        return POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    }
    HWND host_ = nullptr;
};

TEST_F(TabTest, ItemsKeepTheirTextsAndValues) {
    EXPECT_EQ(SendMessageW(g_tab, TCM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageW(g_tab, TCM_GETCURSEL, 0, 0), 0); // the first tab is selected
    char text[4] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT | TCIF_PARAM;
    item.pszText = text;
    // The size includes the terminating null, so 4 leaves room for three letters of "Options".
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(SendMessageW(g_tab, TCM_GETITEMA, 1, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(text, "Opt"); // cut to the buffer
    EXPECT_EQ(item.lParam, 101);
    EXPECT_FALSE(SendMessageW(g_tab, TCM_GETITEMA, 3, reinterpret_cast<LPARAM>(&item)));

    // Tabs lie side by side along the top; the display area is below them.
    RECT first{}, second{};
    SendMessageW(g_tab, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    SendMessageW(g_tab, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
    EXPECT_EQ(first.right, second.left);
    // FALSE turns a window rectangle into its display area and TRUE does the reverse, so the
    // second call must bring back top 0 and right 360.
    RECT area{0, 0, 360, 180};
    SendMessageW(g_tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_GT(area.top, first.bottom);
    SendMessageW(g_tab, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, 360);

    TCHITTESTINFO hit{Middle(2), 0};
    EXPECT_EQ(SendMessageW(g_tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), 2);
    EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_ONITEMLABEL));
    // This point is inside the 360 by 180 control but far below the row of tabs.
    hit.pt = POINT{350, 100};
    EXPECT_EQ(SendMessageW(g_tab, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)), -1);
    EXPECT_EQ(hit.flags, static_cast<UINT>(TCHT_NOWHERE));

    // Once tab 0 is gone, the tab with value 101 moves from index 1 to index 0.
    ASSERT_TRUE(SendMessageW(g_tab, TCM_DELETEITEM, 0, 0));
    EXPECT_EQ(SendMessageW(g_tab, TCM_GETITEMCOUNT, 0, 0), 2);
    item.cchTextMax = sizeof text;
    SendMessageW(g_tab, TCM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    EXPECT_EQ(item.lParam, 101);
}

TEST_F(TabTest, AClickOrAnArrowKeyAsksTheParentAndTellsIt) {
    struct Step {
        const char* what;
        bool refuse;
        int click; // the tab clicked, or -1 for the Right key
        std::vector<std::string> events;
        int current;
    };
    // The steps share one control, so each starts from the tab the last one left and their order
    // matters. The selection goes from 0 to 2, stays at 2 for the click on the current tab and for
    // the refusal, then goes to 0 and, by the Right key, to 1.
    const Step steps[] = {
        {"click on the third tab", false, 2, {"changing 0", "change 2"}, 2},
        {"click on the current tab", false, 2, {}, 2},
        {"the parent keeps the tab", true, 0, {"changing 2"}, 2},
        {"click on the first tab", false, 0, {"changing 2", "change 0"}, 0},
        {"Right key", false, -1, {"changing 0", "change 1"}, 1},
    };
    for (const auto& s : steps) {
        g_events.clear();
        g_refuse = s.refuse;
        if (s.click >= 0) {
            ASSERT_TRUE(tsuser::input::Click(g_tab, Middle(s.click)));
        } else {
            ASSERT_TRUE(tsuser::input::PressKeys(g_tab, {VK_RIGHT}));
        }
        EXPECT_EQ(g_events, s.events) << s.what;
        EXPECT_EQ(SendMessageW(g_tab, TCM_GETCURSEL, 0, 0), s.current) << s.what;
    }
    g_events.clear();
    // The steps above end on tab 1, hence the reply. Index 7 doesn't exist: the reply is -1 and
    // tab 2 stays selected, as the last check shows.
    EXPECT_EQ(SendMessageW(g_tab, TCM_SETCURSEL, 2, 0), 1); // the previous tab
    EXPECT_EQ(SendMessageW(g_tab, TCM_SETCURSEL, 7, 0), -1);
    EXPECT_TRUE(g_events.empty()) << "TCM_SETCURSEL tells nobody";
    EXPECT_EQ(SendMessageW(g_tab, TCM_GETCURSEL, 0, 0), 2);
}

TEST_F(TabTest, TheTabsAreDrawnWithTheirLabels) {
    // With the middle tab selected, the picture holds both a selected tab and unselected ones on
    // either side.
    SendMessageW(g_tab, TCM_SETCURSEL, 1, 0);
    auto picture = testsupport::ShootWindow(host_, root_ / "tabs.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    POINT origin{0, 0};
    ClientToScreen(g_tab, &origin);
    RECT window;
    GetWindowRect(host_, &window);
    // Takes a rectangle in the tab control's client coordinates. The picture starts at the corner
    // of the host window, frame included, so each point is moved by the distance from there to the
    // control's client origin. The margins of 3 columns and 2 rows keep the tab borders out of the
    // count.
    auto dark = [&](const RECT& r) {
        int n = 0;
        for (int y = r.top + 2; y < r.bottom - 2; ++y) {
            for (int x = r.left + 3; x < r.right - 3; ++x) {
                uint32_t c = picture.At(origin.x - window.left + x, origin.y - window.top + y);
                n += (c & 0xFF) < 96 && ((c >> 8) & 0xFF) < 96 && ((c >> 16) & 0xFF) < 96;
            }
        }
        return n;
    };
    for (int i = 0; i < 3; ++i) {
        RECT rc{};
        SendMessageW(g_tab, TCM_GETITEMRECT, i, reinterpret_cast<LPARAM>(&rc));
        EXPECT_GT(dark(rc), 15) << "the label of tab " << i;
    }
    // The same check on the display area must find nothing, which also shows that dark pixels in
    // the tabs come from the tabs themselves.
    RECT area{0, 0, 360, 180};
    SendMessageW(g_tab, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    EXPECT_EQ(dark(area), 0) << "the display area is empty";
}

} // namespace
