// Framework dialogs: a modal dialog's data exchange and control
// notifications through its message map, a field the exchange refuses, a
// missing template, a modeless dialog's keys from the thread's loop, and the
// application's dialog colours.
#include <string>
#include <vector>

#include "framework_fixture.h"
#include "ts_user.h"
#include "tsframework.h"
#include "window_picture.h"
#include "winkernel.h"

namespace {

// Runs dialogs from a small resource module and checks what their message maps, data exchange and
// keys leave behind. The fixture compiles kModule into the test's root, loads it and makes it the
// resource module, so templates 300 and 200 are found by number. SettingDlg posts itself kDrive
// while it opens; the modal loop delivers it, and the handler plays m_script on the real controls.
// Handlers record into seen, which the test compares, along with the exchanged members, once
// DoModal has returned. DetailsDlg covers the modeless case, where the test pumps the thread's
// messages itself.
constexpr const char* kModule =
    "DIALOG 300 0, 0, 200, 100 {\n"
    "  STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME\n"
    "  CAPTION \"Job Setting\"\n"
    "  FONT 8, \"MS Sans Serif\"\n"
    "  CONTROL \"On\", 301, \"BUTTON\", BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 8, 8, 50, 10\n"
    "  CONTROL \"Off\", 302, \"BUTTON\", BS_AUTORADIOBUTTON, 8, 20, 50, 10\n"
    "  CONTROL \"\", 303, \"COMBOBOX\", CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP, 70, 8, 80, 60\n"
    "  CONTROL \"Beep\", 304, \"BUTTON\", BS_AUTOCHECKBOX | WS_TABSTOP, 8, 34, 50, 10\n"
    "  CONTROL \"\", 305, \"EDIT\", ES_LEFT | WS_BORDER | WS_TABSTOP, 70, 30, 60, 12\n"
    "  CONTROL \"Label\", 306, \"STATIC\", SS_LEFT, 8, 50, 60, 10\n"
    "  CONTROL \"OK\", IDOK, \"BUTTON\", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 40, 80, 50, 14\n"
    "  CONTROL \"Cancel\", IDCANCEL, \"BUTTON\", WS_TABSTOP, 110, 80, 50, 14\n"
    "}\n"
    "DIALOG 200 0, 0, 120, 60 {\n"
    "  STYLE WS_POPUP | WS_CAPTION | WS_SYSMENU\n"
    "  CAPTION \"Details\"\n"
    "  FONT 8, \"MS Sans Serif\"\n"
    "  CONTROL \"Title\", 208, \"STATIC\", SS_LEFT, 8, 8, 100, 10\n"
    "  CONTROL \"OK\", IDOK, \"BUTTON\", BS_DEFPUSHBUTTON | WS_TABSTOP, 35, 40, 50, 14\n"
    "}\n";

// From the WM_APP range, because a dialog window already gives meanings to the first WM_USER
// messages.
constexpr UINT kDrive = WM_APP + 1;

// Outlives each dialog, so SetUp has to clear it or a test would read the notices of the one
// before.
std::vector<std::string> seen;

class SettingDlg : public CDialog {
  public:
    explicit SettingDlg(CWnd* parent) : CDialog(300, parent) {}
    int m_nOn = 1; // radio index: 0 on, 1 off
    // Counts from 0 in the order OnInitDialog adds the strings: 0 Low, 1 Middle, 2 High.
    int m_nEntry = 0;
    int m_nBeep = 0;
    int m_nCopies = 1;
    CString m_strLabel;
    CStatic m_label;
    // Sampled while the dialog runs, because the owner is enabled again by the time DoModal
    // returns.
    BOOL m_bOwnerDisabled = FALSE;
    // What a handler does while the dialog runs, on the dialog's own thread.
    std::vector<std::string> m_script;

    BOOL OnInitDialog() override {
        // The cast relies on GetDlgItem giving a wrapper of the control's own class.
        auto* combo = static_cast<CComboBox*>(GetDlgItem(303));
        // The strings must be in the list before the base class runs: its initial exchange selects
        // entry m_nEntry, and an empty list has nothing to select.
        for (const char* text : {"Low", "Middle", "High"}) {
            combo->AddString(text);
        }
        CDialog::OnInitDialog();
        // Posted, not sent, so that the script starts from the modal loop, after initialisation
        // has ended.
        PostMessage(kDrive);
        return TRUE;
    }
    // The same calls serve both directions: members to controls when the dialog opens, controls to
    // members on OK.
    void DoDataExchange(CDataExchange* dx) override {
        // The index counts from the button with WS_GROUP up to the next control with WS_GROUP,
        // which is 303. So 301 gives 0 and 302 gives 1.
        DDX_Radio(dx, 301, m_nOn);
        DDX_CBIndex(dx, 303, m_nEntry);
        DDX_Check(dx, 304, m_nBeep);
        // The int member makes this the field that can refuse: "12" is stored, "12x" is not and
        // m_nCopies stays as it was.
        DDX_Text(dx, 305, m_nCopies);
        DDX_Control(dx, 306, m_label);
        DDX_Text(dx, 306, m_strLabel);
    }
    void OnOn() { seen.push_back("on clicked"); }
    // Asks the control for its selection, since m_nEntry still holds the old index until the next
    // exchange.
    void OnEntry() {
        seen.push_back("entry " + std::to_string(GetDlgItem(303)->SendMessage(CB_GETCURSEL)));
    }
    void OnCopiesChange() { seen.push_back("copies changed"); }
    // Plays the steps in order. Clicks and texts are sent, so their notices have been handled
    // before the next step starts; a step of an unknown name does nothing.
    LRESULT OnDrive(WPARAM, LPARAM) {
        m_bOwnerDisabled = m_pParentWnd != nullptr && !m_pParentWnd->IsWindowEnabled();
        for (const std::string& step : m_script) {
            if (step == "on") {
                GetDlgItem(301)->SendMessage(BM_CLICK);
            } else if (step == "high") {
                // What a pick in the list does: the selection, then the notice.
                GetDlgItem(303)->SendMessage(CB_SETCURSEL, 2);
                // CB_SETCURSEL does not notify the parent, so the notice is sent here in the
                // control's form: id 303 in the low word, the code in the high word, the control's
                // handle in lParam.
                SendMessage(WM_COMMAND, MAKEWPARAM(303, CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(GetDlgItem(303)->m_hWnd));
            } else if (step == "beep") {
                GetDlgItem(304)->SendMessage(BM_CLICK);
            } else if (step.rfind("type ", 0) == 0) {
                // Drops the five characters of "type ", so "type 12" sets "12". The edit control
                // raises EN_CHANGE itself, so no notice is sent by hand.
                GetDlgItem(305)->SetWindowText(step.substr(5).c_str());
            } else if (step == "ok") {
                // A refusal, with its message box, is over when this call returns, so a later step
                // such as "cancel" still runs.
                GetDlgItem(IDOK)->SendMessage(BM_CLICK);
            } else if (step == "cancel") {
                // Posted, so the dialog ends only after this handler has returned.
                PostMessage(WM_COMMAND, IDCANCEL);
            }
        }
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(SettingDlg, CDialog)
ON_BN_CLICKED(301, OnOn)
ON_CBN_SELCHANGE(303, OnEntry)
ON_EN_CHANGE(305, OnCopiesChange)
ON_MESSAGE(kDrive, OnDrive)
END_MESSAGE_MAP()

class DialogApp : public CWinApp {
  public:
    DialogApp() : CWinApp("DialogTest") {}
};

class FrameworkDialogTest : public FrameworkTest {
  protected:
    void SetUp() override {
        // The base class goes first: it makes the root and the drive directory that PutModule
        // writes into.
        FrameworkTest::SetUp();
        seen.clear();
        tsuser::ClearMessageBoxLog();
        tsuser::ClearFileDialogLog();
        // The host path C/DLG.DLL under the root and the Windows path C:\DLG.DLL name the same
        // file.
        PutModule("C/DLG.DLL", kModule);
        module_ = LoadLibraryA("C:\\DLG.DLL");
        ASSERT_NE(module_, nullptr);
        AfxSetResourceHandle(module_);
        ASSERT_TRUE(owner_.CreateEx(0, nullptr, "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
                                    400, 300, nullptr, 0));
    }
    void TearDown() override {
        owner_.DestroyWindow();
        // Window ids start again in the next test's root: no wrapper may outlive its test.
        AfxFreeTemporaryObjects();
        // Reset before the library is freed, so that the framework does not keep the handle of an
        // unloaded module.
        AfxSetResourceHandle(nullptr);
        FreeLibrary(module_);
        FrameworkTest::TearDown();
    }
    // Declared before owner_ and so destroyed after it: the application object is there as long as
    // the window object.
    DialogApp app_;
    CWnd owner_;
    HMODULE module_ = nullptr;
};

TEST_F(FrameworkDialogTest, ModalDialogExchangesItsFieldsAndRoutesControlNotices) {
    SettingDlg dlg(&owner_);
    dlg.m_nEntry = 1;
    dlg.m_strLabel = "Darkness";
    // Each step moves a member off its starting value: m_nOn 1 to 0, m_nEntry 1 to 2, m_nBeep 0 to
    // checked, m_nCopies 1 to 12. A field the exchange skipped would show.
    dlg.m_script = {"on", "high", "beep", "type 12", "ok"};
    EXPECT_EQ(dlg.DoModal(), IDOK);

    EXPECT_TRUE(dlg.m_bOwnerDisabled);
    EXPECT_TRUE(owner_.IsWindowEnabled());
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    EXPECT_EQ(dlg.m_label.m_hWnd, nullptr) << "the bound control went with its dialog";
    EXPECT_EQ(dlg.m_nOn, 0);
    EXPECT_EQ(dlg.m_nEntry, 2);
    EXPECT_EQ(dlg.m_nBeep, BST_CHECKED);
    EXPECT_EQ(dlg.m_nCopies, 12);
    EXPECT_STREQ(dlg.m_strLabel, "Darkness");
    // The initial exchange's text is a change too; then each step's notice.
    const std::vector<std::string> expected{"copies changed", "on clicked", "entry 2",
                                            "copies changed"};
    // The "beep" click leaves no entry, because the message map has none for 304; only the
    // exchange sees it.
    EXPECT_EQ(seen, expected);
}

TEST_F(FrameworkDialogTest, RefusedFieldKeepsTheDialogOpenWithTheStandardText) {
    SettingDlg dlg(&owner_);
    // OK with a text that is no number is refused; Cancel then ends it.
    dlg.m_script = {"type 12x", "ok", "cancel"};
    // The answer is queued before DoModal, because the box comes up inside the "ok" step.
    tsuser::ScriptMessageBoxes({{IDOK, ""}});
    // IDCANCEL shows that the refused OK did not end the dialog.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    auto log = tsuser::MessageBoxLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Please enter an integer.");
    EXPECT_EQ(dlg.m_nCopies, 1) << "the field keeps its value";
}

TEST_F(FrameworkDialogTest, MissingTemplateGivesNoWindowAndItsReason) {
    CDialog modal(999, &owner_);
    // Cleared so that an error left by an earlier call cannot satisfy the check below.
    SetLastError(0);
    EXPECT_EQ(modal.DoModal(), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
    // A modal dialog disables its owner; one that never opened must not leave it disabled.
    EXPECT_TRUE(owner_.IsWindowEnabled());
    CDialog modeless;
    EXPECT_FALSE(modeless.Create(999));
    EXPECT_EQ(modeless.m_hWnd, nullptr);
}

class DetailsDlg : public CDialog {
  public:
    int closes = 0;
    // Destroys the window instead of calling the base class, whose EndDialog is meant for modal
    // dialogs. The object itself is not deleted, so closes keeps counting over several openings.
    void OnCancel() override {
        ++closes;
        DestroyWindow();
    }
};

TEST_F(FrameworkDialogTest, ModelessDialogTakesItsKeysFromTheThreadsLoop) {
    DetailsDlg dlg;
    ASSERT_TRUE(dlg.Create(200));
    dlg.ShowWindow(SW_SHOW);
    CWnd* title = dlg.GetDlgItem(208);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetWindowText(), "Title");
    EXPECT_EQ(CWnd::FromHandlePermanent(title->m_hWnd), nullptr) << "a temporary object";
    EXPECT_TRUE(title->IsKindOf(RUNTIME_CLASS(CStatic))) << "of the control's class";
    EXPECT_TRUE(dlg.GetDlgItem(IDOK)->IsKindOf(RUNTIME_CLASS(CButton)));
    EXPECT_EQ(CWnd::FromHandlePermanent(dlg.m_hWnd), &dlg);

    HWND ok = ::GetDlgItem(dlg.m_hWnd, IDOK);
    // Goes to the button, as a key goes to the window with the focus; the pump has to find the
    // dialog above it and turn Escape into a cancel. The lParam holds repeat count 1 and scan code
    // 1.
    PostMessageA(ok, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
    MSG msg;
    // Only peeks, leaving the message for PumpMessage to take; the pump would wait if it were
    // called on an empty queue.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
        ASSERT_TRUE(app_.PumpMessage());
    }
    EXPECT_EQ(dlg.closes, 1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    // The object stays for the next opening.
    ASSERT_TRUE(dlg.Create(200));
    dlg.DestroyWindow();
    AfxFreeTemporaryObjects();
}

TEST_F(FrameworkDialogTest, ModelessDialogOpenedAgainClosesFromItsOwnHandlerEachTime) {
    DetailsDlg dlg;
    for (int opening = 1; opening <= 2; ++opening) {
        ASSERT_TRUE(dlg.Create(200)) << "opening " << opening;
        dlg.ShowWindow(SW_SHOW);
        // Kept apart because m_hWnd is null once the dialog has closed.
        HWND window = dlg.m_hWnd;
        PostMessageA(::GetDlgItem(window, IDOK), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            ASSERT_TRUE(app_.PumpMessage());
        }
        // One close for each opening, 1 and then 2: an Escape handled twice would show here.
        EXPECT_EQ(dlg.closes, opening);
        EXPECT_FALSE(::IsWindow(window)) << "opening " << opening;
        EXPECT_EQ(dlg.m_hWnd, nullptr) << "opening " << opening;
        // OnCancel destroys the window from inside a handler; no mark of that may stay on the
        // object that the next round opens again.
        EXPECT_FALSE(dlg.IsDestroyPending()) << "opening " << opening;
    }
    AfxFreeTemporaryObjects();
}

TEST_F(FrameworkDialogTest, ApplicationDialogColoursPaintTheDialog) {
    app_.SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    DetailsDlg dlg;
    ASSERT_TRUE(dlg.Create(200));
    dlg.ShowWindow(SW_SHOW);
    auto picture = testsupport::ShootWindow(dlg.m_hWnd, root_ / "details.png");
    ASSERT_TRUE(picture.ok()) << picture.error;
    CRect window;
    dlg.GetWindowRect(&window);
    // Lies above and to the left of the first control, which starts at 8, 8 in dialog units, so
    // plain background is expected there.
    CPoint corner(2, 2);
    dlg.ClientToScreen(&corner);
    // The picture starts at the window's corner, frame included, so the screen point is taken
    // relative to the window rectangle.
    EXPECT_EQ(picture.At(corner.x - window.left, corner.y - window.top), RGB(192, 192, 192));
    dlg.DestroyWindow();
}

TEST_F(FrameworkDialogTest, FileDialogTakesTheFrameworksFilterAndGivesThePathsParts) {
    // One answer for each DoModal, in order: a chosen path, then a cancel.
    tsuser::ScriptFileDialogs({std::string("C:\\RLQ4X00\\SPOOL\\GDI7.TMP"), std::nullopt});
    CFileDialog open(TRUE, "tmp", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                     "Job files (*.tmp)|*.tmp|All files (*.*)|*.*||", &owner_);
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_STREQ(open.GetPathName(), "C:\\RLQ4X00\\SPOOL\\GDI7.TMP");
    EXPECT_STREQ(open.GetFileName(), "GDI7.TMP");
    EXPECT_STREQ(open.GetFileExt(), "TMP");
    EXPECT_STREQ(open.GetFileTitle(), "GDI7");
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    const auto log = tsuser::FileDialogLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_FALSE(log[0].save);
    // The closing "||" of the filter is gone, while the bars between its parts stay.
    EXPECT_EQ(log[0].filter, "Job files (*.tmp)|*.tmp|All files (*.*)|*.*");
    EXPECT_EQ(log[0].defaultExtension, "tmp");
}

TEST_F(FrameworkDialogTest, SystemMenuOfAFrameworkWindow) {
    // FALSE asks for the window's own copy to change; TRUE would put the standard menu back.
    CMenu* menu = owner_.GetSystemMenu(FALSE);
    ASSERT_NE(menu, nullptr);
    menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, 1100, "Version");
    EXPECT_EQ(menu->GetMenuItemID(menu->GetMenuItemCount() - 1), 1100u);
    owner_.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_NE(owner_.m_hWnd, nullptr) << "a greyed Close refuses";
    AfxFreeTemporaryObjects();
    // Fetched again because menu pointed to a temporary wrapper, which the call above freed.
    EXPECT_EQ(owner_.GetSystemMenu(FALSE)->GetMenuState(SC_CLOSE, MF_BYCOMMAND),
              static_cast<UINT>(MF_GRAYED))
        << "freeing the wrapper left the menu";
}

} // namespace
