// Dialogs from templates in this process: bad templates, dialog units, the
// dialog procedure's results, the dialog keys and the item calls.
#include "compiler.h"
#include "temp_root.h"
#include "ts_user.h"
#include "window_picture.h"
#include "winkernel.h"
#include "winres.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

namespace {

// Template 100 has its tab stops at 10, 11, IDOK and IDCANCEL, in that order. The radio buttons 12
// and 13 form one group, which ends where IDOK carries WS_GROUP. Template 101 names a class that
// is not registered, so it fails while its control is being made. The hole in icon 320 lies at
// columns 1 and 2 of row 1; icon 321 has none.
constexpr const char* kTemplates =
    "DIALOG 100 0, 0, 160, 80 {\n"
    "  STYLE WS_POPUP | WS_CAPTION | DS_MODALFRAME\n"
    "  CAPTION \"Keys\"\n"
    "  FONT 8, \"MS Sans Serif\"\n"
    "  CONTROL \"\", 10, \"EDIT\", WS_BORDER | WS_TABSTOP, 8, 8, 60, 12\n"
    "  CONTROL \"Check\", 11, \"BUTTON\", BS_AUTOCHECKBOX | WS_TABSTOP, 8, 24, 60, 10\n"
    "  CONTROL \"One\", 12, \"BUTTON\", BS_AUTORADIOBUTTON | WS_GROUP, 80, 8, 60, 10\n"
    "  CONTROL \"Two\", 13, \"BUTTON\", BS_AUTORADIOBUTTON, 80, 20, 60, 10\n"
    "  CONTROL \"OK\", IDOK, \"BUTTON\", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 20, 60, 50, 14\n"
    "  CONTROL \"Cancel\", IDCANCEL, \"BUTTON\", WS_TABSTOP, 90, 60, 50, 14\n"
    "}\n"
    "MENU 200 {\n"
    "  POPUP \"&File\" { MENUITEM \"E&xit\", 57665 }\n"
    "  POPUP \"&Help\" { MENUITEM \"&About\", 57664 }\n"
    "}\n"
    "ICON 320 { COLOR \"r\" 0xFF0000 TRANSPARENT \" \" ROW \"rrrr\" ROW \"r  r\" ROW \"rrrr\" }\n"
    "ICON 321 { COLOR \"b\" 0x0000FF ROW \"bbbb\" ROW \"bbbb\" ROW \"bbbb\" }\n"
    "DIALOG 102 0, 0, 100, 40 {\n"
    "  STYLE WS_POPUP | WS_CAPTION\n"
    "  CAPTION \"Icons\"\n"
    "  FONT 8, \"MS Sans Serif\"\n"
    "  CONTROL 320, 20, \"STATIC\", SS_ICON, 8, 8, 20, 20\n"
    "}\n"
    "DIALOG 101 0, 0, 100, 40 {\n"
    "  CAPTION \"Odd\"\n"
    "  CONTROL \"\", 10, \"NOSUCHCLASS\", 0, 8, 8, 60, 12\n"
    "}\n";

// The raw wParam of each WM_COMMAND, with the control id in the low word and the notification code
// in the high word.
std::vector<UINT> g_commands;
HWND g_initFocus = nullptr;
LPARAM g_initParam = 0;

// Returns TRUE for what it handles and FALSE to leave the message to the dialog manager. For
// WM_INITDIALOG, TRUE asks the manager to set the focus to the control passed in wParam.
INT_PTR CALLBACK KeysProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_INITDIALOG:
        g_initFocus = reinterpret_cast<HWND>(wParam);
        g_initParam = lParam;
        // A value derived from the parameter shows that the extra bytes can be stored during
        // WM_INITDIALOG: 21 becomes 42.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam * 2);
        return TRUE;
    case WM_COMMAND:
        g_commands.push_back(static_cast<UINT>(wParam));
        return TRUE;
    case WM_USER + 5:
        // The procedure's own return value says just whether the message was handled, so the
        // result for the sender goes through DWLP_MSGRESULT, which counts when TRUE is returned.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, 1234);
        return TRUE;
    default:
        return FALSE;
    }
}

// Each test gets a freshly written and loaded DLGS.DLL. The module is freed before the base class
// tears down, and each test destroys the dialogs it made.
class DialogTest : public TempRootTest {
  protected:
    void SetUp() override {
        TempRootTest::SetUp();
        g_commands.clear();
        WriteModule(kTemplates, "DLGS.DLL");
        module_ = LoadLibraryA("C:\\DLGS.DLL");
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        FreeLibrary(module_);
        TempRootTest::TearDown();
    }
    HMODULE module_ = nullptr;
};

TEST_F(DialogTest, BadTemplatesFailClearlyAndLeaveNoWindow) {
    struct Case {
        int id;
        DWORD error;
    };
    const Case cases[] = {
        {999, ERROR_RESOURCE_NAME_NOT_FOUND}, // no such template
        {101, 1407},                          // ERROR_CANNOT_FIND_WND_CLASS
    };
    // The two calls report failure differently, nullptr from the modeless one and -1 from the
    // modal one. The last error is reset before each, so the first call's code cannot satisfy the
    // check on the second. The empty window list shows that a dialog begun for template 101 was
    // taken down again.
    for (const auto& c : cases) {
        SetLastError(0);
        EXPECT_EQ(CreateDialogParamA(module_, MAKEINTRESOURCEA(c.id), nullptr, KeysProc, 0),
                  nullptr);
        EXPECT_EQ(GetLastError(), c.error) << c.id;
        SetLastError(0);
        EXPECT_EQ(DialogBoxParamA(module_, MAKEINTRESOURCEA(c.id), nullptr, KeysProc, 0), -1);
        EXPECT_EQ(GetLastError(), c.error) << c.id;
        EXPECT_TRUE(tsuser::Windows().empty()) << c.id;
    }
}

TEST_F(DialogTest, ModuleWithADamagedTemplateIsRefusedWhole) {
    // Three bytes are too short for a dialog template's header. The damage is found when the
    // module is loaded, not when the dialog is created.
    tsrc::Compiler compiler;
    compiler.Writer().Add(tsres::ResId::Int(5), tsres::ResId::Int(102),
                          {std::byte{1}, std::byte{2}, std::byte{3}});
    auto bytes = compiler.Finish();
    std::ofstream(root_ / "C" / "BAD.DLL", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    EXPECT_EQ(LoadLibraryA("C:\\BAD.DLL"), nullptr);
    EXPECT_EQ(CreateDialogParamA(nullptr, MAKEINTRESOURCEA(102), nullptr, KeysProc, 0), nullptr);
    EXPECT_TRUE(tsuser::Windows().empty());
}

TEST_F(DialogTest, ControlsSitInDialogUnitsOfTheTemplateFont) {
    HWND dialog = CreateDialogParamA(module_, MAKEINTRESOURCEA(100), nullptr, KeysProc, 7);
    ASSERT_NE(dialog, nullptr);
    // The template's size describes the client area, so mapping the same 160 by 80 units must give
    // the client rectangle exactly.
    RECT units{0, 0, 160, 80};
    ASSERT_TRUE(MapDialogRect(dialog, &units));
    RECT client;
    GetClientRect(dialog, &client);
    EXPECT_EQ(client.right, units.right);
    EXPECT_EQ(client.bottom, units.bottom);
    // The base units come from the font: a pixel or so either side of 6 by 13.
    EXPECT_NEAR(units.right, 160 * 6 / 4, 40);
    EXPECT_NEAR(units.bottom, 80 * 13 / 8, 20);

    // The OK button's place from the template as edges: 20 + 50 gives 70 and 60 + 14 gives 74. At
    // a base width of 6 its left edge maps to pixel 30.
    RECT ok{20, 60, 70, 74};
    MapDialogRect(dialog, &ok);
    RECT actual;
    GetWindowRect(GetDlgItem(dialog, IDOK), &actual);
    // GetWindowRect answers in screen coordinates, so the client origin is taken off before
    // comparing with the mapped rectangle.
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    EXPECT_EQ(actual.left - origin.x, ok.left);
    EXPECT_EQ(actual.top - origin.y, ok.top);
    EXPECT_EQ(actual.right - actual.left, ok.right - ok.left);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, InitDialogAndTheProcedureResults) {
    HWND dialog = CreateDialogParamA(module_, MAKEINTRESOURCEA(100), nullptr, KeysProc, 21);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(g_initParam, 21);
    EXPECT_EQ(g_initFocus, GetDlgItem(dialog, 10)); // the first tab stop
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 10));
    EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_USER), 42);
    EXPECT_EQ(SendMessageA(dialog, WM_USER + 5, 0, 0), 1234);
    // IDOK is the answer because its button is the one with BS_DEFPUSHBUTTON.
    EXPECT_EQ(SendMessageA(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    DestroyWindow(dialog);
}

TEST_F(DialogTest, DialogKeysMoveTheFocusAndPressTheButtons) {
    HWND dialog = CreateDialogParamA(module_, MAKEINTRESOURCEA(100), nullptr, KeysProc, 0);
    ASSERT_NE(dialog, nullptr);
    // Builds the key message for whichever control has the focus at that moment and hands it
    // straight to IsDialogMessageA, without a message queue.
    auto key = [&](UINT vk) {
        MSG m{GetFocus(), WM_KEYDOWN, vk, 1, 0, {}};
        return IsDialogMessageA(dialog, &m);
    };
    EXPECT_TRUE(key(VK_TAB));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 11));
    EXPECT_TRUE(key(VK_TAB));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDOK)); // the radio buttons are no tab stops
    // Two steps, from OK to Cancel and from Cancel past the end back to the edit control.
    EXPECT_TRUE(key(VK_TAB));
    EXPECT_TRUE(key(VK_TAB));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 10)); // round again
    EXPECT_TRUE(key(VK_RETURN));                   // the default button
    // With a push button focused, Return presses that button and not the default one, so this
    // gives IDCANCEL where the Return before gave IDOK.
    SetFocus(GetDlgItem(dialog, IDCANCEL));
    EXPECT_TRUE(key(VK_RETURN)); // the focused push button
    EXPECT_TRUE(key(VK_ESCAPE));
    std::vector<UINT> pressed;
    for (UINT c : g_commands) {
        // Other notifications arrive as WM_COMMAND too, such as those of the edit control. Escape
        // passes the filter because it sends IDCANCEL with a high word of 0, the value of
        // BN_CLICKED.
        if (HIWORD(c) == BN_CLICKED) {
            pressed.push_back(LOWORD(c));
        }
    }
    EXPECT_EQ(pressed, (std::vector<UINT>{IDOK, IDCANCEL, IDCANCEL}));

    // A message for no window belongs neither to the dialog nor to a child of it, so it must be
    // left to the caller's loop.
    MSG foreign{nullptr, WM_KEYDOWN, VK_RETURN, 1, 0, {}};
    EXPECT_FALSE(IsDialogMessageA(dialog, &foreign));
    DestroyWindow(dialog);
}

TEST_F(DialogTest, ItemCallsReadAndWriteTheControls) {
    HWND dialog = CreateDialogParamA(module_, MAKEINTRESOURCEA(100), nullptr, KeysProc, 0);
    ASSERT_NE(dialog, nullptr);
    struct Case {
        const char* text;
        BOOL isSigned;
        UINT value;
        BOOL translated;
    };
    // The large numbers sit on the limits: 4294967295 is the highest unsigned value and one more
    // fails, while 2147483648 is one above the highest signed value. A failed translation gives 0,
    // so the translated flag is what tells it from a real zero.
    const Case cases[] = {
        {"123", FALSE, 123, TRUE},
        {" -45 ", TRUE, static_cast<UINT>(-45), TRUE},
        {"-45", FALSE, 0, FALSE},
        {"12a", FALSE, 0, FALSE},
        {"4294967295", FALSE, 4294967295u, TRUE},
        {"4294967296", FALSE, 0, FALSE},
        {"2147483648", TRUE, 0, FALSE},
        {"", FALSE, 0, FALSE},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SetDlgItemTextA(dialog, 10, c.text));
        // Neither TRUE nor FALSE, so the check below also shows that the call wrote the flag.
        BOOL translated = -1;
        EXPECT_EQ(GetDlgItemInt(dialog, 10, &translated, c.isSigned), c.value) << c.text;
        EXPECT_EQ(translated, c.translated) << c.text;
    }
    SetDlgItemInt(dialog, 10, static_cast<UINT>(-7), TRUE);
    char text[16];
    GetDlgItemTextA(dialog, 10, text, sizeof text);
    EXPECT_STREQ(text, "-7");

    CheckRadioButton(dialog, 12, 13, 13);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 12), 0u);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 13), 1u);
    // A click on the other automatic radio button moves the mark within the group.
    SendDlgItemMessageA(dialog, 12, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 12), 1u);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 13), 0u);
    // An automatic check box turns its own mark over on a click, so one click from unchecked gives
    // 1.
    SendDlgItemMessageA(dialog, 11, BM_CLICK, 0, 0);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 11), 1u);
    DestroyWindow(dialog);
}

TEST_F(DialogTest, MenuBarTakesItsHeightFromTheClientAreaAndShowsItsItems) {
    HWND frame = CreateDialogParamA(module_, MAKEINTRESOURCEA(100), nullptr, KeysProc, 0);
    ASSERT_NE(frame, nullptr);
    ShowWindow(frame, SW_SHOW);
    RECT before;
    GetClientRect(frame, &before);
    HMENU menu = LoadMenuA(module_, MAKEINTRESOURCEA(200));
    ASSERT_TRUE(SetMenu(frame, menu));
    EXPECT_EQ(GetMenu(frame), menu);
    RECT after;
    GetClientRect(frame, &after);
    // The outer window keeps its size, so the bar's height has to come off the client area.
    EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU));
    auto picture = testsupport::ShootWindow(frame, root_ / "menu.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    POINT origin{0, 0};
    ClientToScreen(frame, &origin);
    RECT window;
    GetWindowRect(frame, &window);
    int dark = 0;
    // The picture starts at the window's corner and the bar lies directly above the client area,
    // so its rows are the SM_CYMENU rows that end at the client origin.
    for (int y = origin.y - window.top - GetSystemMetrics(SM_CYMENU); y < origin.y - window.top;
         ++y) {
        for (int x = 0; x < 60; ++x) {
            // Counts pixels whose low byte, the red part of a COLORREF, is dark. A bar without
            // text would stay at or below the limit.
            dark += (picture.At(x, y) & 0xFF) < 96;
        }
    }
    EXPECT_GT(dark, 20) << "the File and Help texts";
    DestroyWindow(frame);
}

TEST_F(DialogTest, IconStaticShowsItsIconThroughTheMaskAndTakesANewOne) {
    HWND dialog = CreateDialogParamA(module_, MAKEINTRESOURCEA(102), nullptr, KeysProc, 0);
    ASSERT_NE(dialog, nullptr);
    ShowWindow(dialog, SW_SHOW);
    HWND icon = GetDlgItem(dialog, 20);
    ASSERT_NE(SendMessageA(icon, STM_GETICON, 0, 0), 0) << "the template's icon";
    // Takes a new picture on each call, so a later call sees a changed icon. The point is given in
    // the static's client coordinates and moved to the picture's by way of the screen.
    auto pixelAt = [&](int x, int y) {
        auto picture = testsupport::ShootWindow(dialog, root_ / "icons.png");
        EXPECT_TRUE(picture.ok()) << picture.error;
        RECT window;
        GetWindowRect(dialog, &window);
        POINT p{x, y};
        ClientToScreen(icon, &p);
        return picture.At(p.x - window.left, p.y - window.top);
    };
    EXPECT_EQ(pixelAt(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(pixelAt(1, 1), GetSysColor(COLOR_3DFACE)) << "the transparent hole";
    HICON blue = LoadIconA(module_, MAKEINTRESOURCEA(321));
    ASSERT_NE(blue, nullptr);
    // The new icon is solid, so the pixel that was the hole a moment ago must now be blue.
    SendMessageA(icon, STM_SETICON, reinterpret_cast<WPARAM>(blue), 0);
    EXPECT_EQ(pixelAt(1, 1), RGB(0, 0, 255));
    EXPECT_EQ(SendMessageA(icon, STM_GETIMAGE, IMAGE_ICON, 0), reinterpret_cast<LRESULT>(blue));
    DestroyWindow(dialog);
}

TEST_F(DialogTest, EditKeepsToItsLimitAndTellsEachChange) {
    HWND dialog = CreateDialogParamA(module_, MAKEINTRESOURCEA(100), nullptr, KeysProc, 0);
    HWND edit = GetDlgItem(dialog, 10);
    SendMessageA(edit, EM_LIMITTEXT, 2, 0);
    // Cleared after the dialog is set up, so that notifications sent during its creation are not
    // counted.
    g_commands.clear();
    // With a limit of 2, a and b are taken, c is refused and the backspace removes b, which leaves
    // "a".
    for (char c : std::string("abc\b")) {
        SendMessageA(edit, WM_CHAR, static_cast<WPARAM>(c), 0);
    }
    char text[8];
    GetWindowTextA(edit, text, sizeof text);
    EXPECT_STREQ(text, "a");
    // EN_UPDATE and EN_CHANGE for a, b and the backspace; EN_MAXTEXT for the c past the limit.
    std::vector<UINT> codes;
    for (UINT c : g_commands) {
        if (LOWORD(c) == 10) {
            codes.push_back(HIWORD(c));
        }
    }
    EXPECT_EQ(codes, (std::vector<UINT>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE, EN_MAXTEXT,
                                        EN_UPDATE, EN_CHANGE}));
    DestroyWindow(dialog);
}

} // namespace
