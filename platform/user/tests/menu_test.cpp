// Program menus and the system menu: the standard items, their states, what
// a program adds and takes away, and a greyed Close that refuses the close.
#include "temp_root.h"
#include "ts_user.h"

#include <gtest/gtest.h>

namespace {

// Window procedures are plain functions without access to the fixture, so the count lives at file
// level and SetUp sets it back to zero for each test.
int closes = 0;

// Counts WM_CLOSE and still passes it on, because the default handling is what destroys the
// window. The count tells a close that never arrived from one that was delivered.
LRESULT CALLBACK PlainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CLOSE) {
        ++closes;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

class MenuTest : public TempRootTest {
  protected:
    void SetUp() override {
        TempRootTest::SetUp();
        closes = 0;
        WNDCLASSA wc{};
        wc.lpfnWndProc = PlainProc;
        wc.lpszClassName = "MenuTestClass";
        RegisterClassA(&wc);
        hwnd_ = CreateWindowA("MenuTestClass", "Menu Test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                              300, 200, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(hwnd_, nullptr);
    }
    void TearDown() override {
        if (IsWindow(hwnd_)) {
            DestroyWindow(hwnd_);
        }
        // The class goes after the window, since a class that still has windows cannot be
        // unregistered. The next SetUp registers the name again.
        UnregisterClassA("MenuTestClass", nullptr);
        TempRootTest::TearDown();
    }
    // Reads the flag from the window table instead of the menu, so it shows what other processes
    // would see. A window missing from the table records a failure, so the false returned then
    // cannot pass for a greyed Close.
    bool CloseEnabledInTable() {
        for (const auto& w : tsuser::Windows()) {
            if (w.id == tsuser::WindowId(hwnd_)) {
                return w.closeEnabled;
            }
        }
        ADD_FAILURE() << "window not in the table";
        return false;
    }
    HWND hwnd_ = nullptr;
};

TEST_F(MenuTest, SystemMenuHasTheStandardItemsAndTakesTheProgramsChanges) {
    HMENU menu = GetSystemMenu(hwnd_, FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetSystemMenu(hwnd_, FALSE), menu) << "one system menu per window";
    // The 0 is the separator before Close, for which GetMenuItemID returns 0.
    const UINT standard[] = {SC_RESTORE, SC_MOVE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, 0, SC_CLOSE};
    ASSERT_EQ(GetMenuItemCount(menu), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(GetMenuItemID(menu, i), standard[i]) << i;
    }
    // EnableMenuItem returns the state before the call. The first greying of SC_SIZE therefore
    // gives MF_ENABLED and the second MF_GRAYED, while an unknown id gives -1.
    EXPECT_EQ(EnableMenuItem(menu, SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(menu, SC_SIZE, MF_BYCOMMAND | MF_GRAYED), MF_GRAYED);
    EXPECT_EQ(EnableMenuItem(menu, 4242, MF_BYCOMMAND | MF_GRAYED), -1);
    ASSERT_TRUE(AppendMenuA(menu, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenuA(menu, MF_STRING, 1100, "&Version..."));
    ASSERT_EQ(GetMenuItemCount(menu), 9);
    // Positions count from 0: the standard items hold 0 to 6, the added separator 7 and the new
    // string item 8.
    EXPECT_EQ(GetMenuItemID(menu, 8), 1100u);
    EXPECT_EQ(GetMenuState(menu, 7, MF_BYPOSITION), static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND), static_cast<UINT>(MF_GRAYED));
    char text[32] = {};
    // The returned length counts the ampersand but not the terminating null: 1 + 7 + 3 = 11.
    EXPECT_EQ(GetMenuStringA(menu, 1100, text, sizeof text, MF_BYCOMMAND), 11);
    EXPECT_STREQ(text, "&Version...");

    // A greyed Maximize refuses the command; Minimize still works.
    SendMessageA(hwnd_, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    SendMessageA(hwnd_, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(hwnd_));

    EXPECT_TRUE(RemoveMenu(menu, 1100, MF_BYCOMMAND));
    // Item 1100 stood behind the separator, so removing it first leaves the separator at position
    // 7.
    EXPECT_TRUE(DeleteMenu(menu, 7, MF_BYPOSITION));
    EXPECT_FALSE(DeleteMenu(menu, 1100, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuItemCount(menu), 7);
    // With TRUE the call restores the standard menu and returns null. The next check still uses
    // the handle fetched earlier.
    EXPECT_EQ(GetSystemMenu(hwnd_, TRUE), nullptr);
    EXPECT_EQ(GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND), static_cast<UINT>(MF_ENABLED))
        << "reverted to the standard menu";
}

TEST_F(MenuTest, GreyedCloseRefusesTheCloseBoxUntilItIsEnabledAgain) {
    HMENU menu = GetSystemMenu(hwnd_, FALSE);
    EXPECT_TRUE(CloseEnabledInTable());
    EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    EXPECT_FALSE(CloseEnabledInTable()) << "every process sees the greyed Close";

    std::string error;
    // The call reports success even though the close is refused, so the refusal has to be read
    // from the count and the living window.
    ASSERT_TRUE(tsuser::input::SystemCommand(hwnd_, SC_CLOSE, &error)) << error;
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(IsWindow(hwnd_));

    EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    EXPECT_TRUE(CloseEnabledInTable());
    ASSERT_TRUE(tsuser::input::SystemCommand(hwnd_, SC_CLOSE, &error)) << error;
    // The enabled Close reaches PlainProc once and the default handling destroys the window.
    // TearDown therefore tests IsWindow before destroying it.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(IsWindow(hwnd_));
}

TEST_F(MenuTest, ProgramMenusNestAndGoWithTheirPopups) {
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    ASSERT_TRUE(AppendMenuA(popup, MF_STRING | MF_CHECKED, 40001, "Item"));
    ASSERT_TRUE(AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "&File"));
    EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1)) << "a popup has no id";
    // Like EnableMenuItem, this returns the previous state, here the check mark set when the item
    // was appended.
    EXPECT_EQ(CheckMenuItem(popup, 40001, MF_BYCOMMAND | MF_UNCHECKED),
              static_cast<DWORD>(MF_CHECKED));
    // A menu owns the popups attached to it, so destroying the bar is enough. Both handles are
    // dead afterwards, which the -1 count and the failing second destroy show.
    EXPECT_TRUE(DestroyMenu(bar));
    EXPECT_EQ(GetMenuItemCount(popup), -1) << "the popup went with its menu";
    EXPECT_FALSE(DestroyMenu(bar));
}

} // namespace
