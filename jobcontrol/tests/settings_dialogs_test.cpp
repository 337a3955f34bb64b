// The settings dialogs as the user works them: radio clicks, combo picks,
// OK and Escape, what they write through the library, the pictures they
// show, and the dialog frame that holds printing while one is open.
#include "control_fixture.h"
#include "dialog_hand.h"
#include "resource_ids.h"

namespace {

using namespace tsncp;

// Works each settings dialog through the frame's own command handling. A test sets the fake
// library's word, starts the program and calls Command, whose steps read the controls and close
// the dialog while the WM_COMMAND is still being handled. Once it returns, the test compares what
// the steps stored, the library calls the fake recorded and the state of the frame. The word must
// be in place before the dialog opens, and the last step must end the dialog, or the command would
// not come back.
class SettingsDialogTest : public ControlTest {
  protected:
    // LoadIconA shares icons: a second request for the same resource gives the same handle. That
    // lets the tests compare handles instead of pixels.
    HICON IconOf(UINT id) const { return LoadIconA(app_->m_hResDll, MAKEINTRESOURCEA(id)); }
    // Runs the command; the hand works the dialog meanwhile.
    bool Command(UINT command, const char* caption, std::function<void(HWND)> steps) {
        // The hand has to exist before the command is sent, because SendMessageA returns only
        // after the dialog has ended. Callers assert the result of Join before they look at the
        // values their steps stored.
        DialogHand hand(caption, std::move(steps));
        SendMessageA(Frame()->m_hWnd, WM_COMMAND, command, 0);
        return hand.Join();
    }
};

TEST_F(SettingsDialogTest, DialogAOpensOnItsFieldAndWritesTheChoice) {
    struct Case {
        const char* name;
        DWORD word;
        bool offChecked;
        int entry;
        bool comboEnabled;
        UINT icon;
        std::function<void(HWND)> choose;
        const char* written; // nullptr: Escape, nothing written
    };
    const Case cases[] = {
        {"0, OK at once", 0x00, true, 1, false, 1111, [](HWND d) { hand::Click(d, IDOK); },
         "SetJobSettings 3 0x0"},
        {"3, off", 0x83, false, 2, true, 1114,
         [](HWND d) {
             // Off clears bits 0-1 and nothing else: 0x83 becomes 0x80, so power save survives.
             hand::Click(d, 302);
             hand::Click(d, IDOK);
         },
         "SetJobSettings 3 0x80"},
        {"3, on with entry 0", 0x03, false, 2, true, 1114,
         [](HWND d) {
             hand::Pick(d, 303, 0);
             hand::Click(d, IDOK);
         },
         "SetJobSettings 3 0x1"},
        {"off, then on with entry 2", 0x00, true, 1, false, 1111,
         [](HWND d) {
             // The combo starts disabled in this case, so the on button is clicked before an entry
             // is picked. Entry 2 then gives the value 3.
             hand::Click(d, 301);
             hand::Pick(d, 303, 2);
             hand::Click(d, IDOK);
         },
         "SetJobSettings 3 0x3"},
        {"Escape", 0x02, false, 1, true, 1113, [](HWND d) { hand::Escape(d); }, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The test framework has already set up the first case and will tear down the last. The
        // cases between need a fresh program and an empty call record, so the fixture is renewed
        // by hand.
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        fake_->jobSettings = c.word;
        ASSERT_TRUE(Start(""));
        bool offChecked = false, enabled = false;
        // -2 is neither an entry nor the -1 of an empty selection, so a step that never ran cannot
        // pass for a correct reading.
        int entry = -2;
        HICON icon = nullptr;
        ASSERT_TRUE(Command(kCmdJobSettingA, "Toner and detail", [&](HWND d) {
            // Both radio buttons are read, so a dialog with both or neither checked does not count
            // as off.
            offChecked = hand::Checked(d, 302) && !hand::Checked(d, 301);
            entry = hand::Selected(d, 303);
            enabled = IsWindowEnabled(GetDlgItem(d, 303)) != FALSE;
            icon = hand::Icon(d, 1110);
            // The choice comes last because it closes the dialog; the controls could not be read
            // after it.
            c.choose(d);
        }));
        EXPECT_EQ(offChecked, c.offChecked);
        EXPECT_EQ(entry, c.entry);
        EXPECT_EQ(enabled, c.comboEnabled);
        EXPECT_EQ(icon, IconOf(c.icon));
        const auto writes = Calls("SetJobSettings");
        if (c.written != nullptr) {
            EXPECT_EQ(writes, std::vector<std::string>{c.written});
        } else {
            EXPECT_TRUE(writes.empty());
        }
        // Printing was held for the dialog and goes on after it.
        EXPECT_EQ(Calls("Pause"), std::vector<std::string>{"Pause 0"});
        EXPECT_EQ(Calls("Resume"), std::vector<std::string>{"Resume 0"});
        EXPECT_FALSE(Frame()->m_bPaused);
        EXPECT_TRUE(Frame()->m_bNoModal);
    }
}

TEST_F(SettingsDialogTest, DialogBShowsOnAndRefreshesItsButton) {
    fake_->jobSettings = 0x08; // bits 2-3 = 2
    ASSERT_TRUE(Start(""));
    bool on = false;
    int entry = -2;
    HICON icon = nullptr;
    ASSERT_TRUE(Command(kCmdJobSettingB, "Edge smoothing", [&](HWND d) {
        // Here 402 is on and 403 is off, while in dialog A the on button is 301 and the off button
        // 302.
        on = hand::Checked(d, 402);
        entry = hand::Selected(d, 150);
        icon = hand::Icon(d, 1120);
        hand::Click(d, 403);
        hand::Click(d, IDOK);
    }));
    EXPECT_TRUE(on);
    EXPECT_EQ(entry, 1);
    EXPECT_EQ(icon, IconOf(1121));
    EXPECT_EQ(Calls("SetJobSettings"), std::vector<std::string>{"SetJobSettings 3 0x0"});
    CToolBar& bar = Frame()->m_wndToolBar;
    // GetButtonImage wants a position in the bar, not a command id, hence CommandToIndex.
    EXPECT_EQ(bar.GetButtonImage(bar.CommandToIndex(kCmdJobSettingB)), 15) << "refreshed after OK";
}

TEST_F(SettingsDialogTest, DensityDialogSelectsItsLevelAndKeepsOneOutsideTheList) {
    fake_->jobSettings = 0x40; // density 4
    ASSERT_TRUE(Start(""));
    int entry = -2;
    HICON icon = nullptr, picked = nullptr;
    ASSERT_TRUE(Command(kCmdJobSettingC, "Print density", [&](HWND d) {
        entry = hand::Selected(d, 130);
        icon = hand::Icon(d, 120);
        // A pick changes the picture at once, before OK: entry 4 showed icon 156, entry 0 shows
        // 152.
        hand::Pick(d, 130, 0);
        picked = hand::Icon(d, 120);
        hand::Click(d, IDOK);
    }));
    EXPECT_EQ(entry, 4);
    EXPECT_EQ(icon, IconOf(156));
    EXPECT_EQ(picked, IconOf(152));
    EXPECT_EQ(Calls("SetJobSettings"), std::vector<std::string>{"SetJobSettings 3 0x0"});
    CToolBar& bar = Frame()->m_wndToolBar;
    EXPECT_EQ(bar.GetButtonImage(bar.CommandToIndex(kCmdJobSettingC)), 17);

    // Density 6 (possible in NQGDI.INI): no entry, and OK keeps every bit.
    fake_->calls.clear();
    // The word changes while the program runs, so this also shows that the dialog reads it anew on
    // opening. 0xE3 is power save (0x80), density 6 (0x60) and option 1 at 3.
    fake_->jobSettings = 0xE3;
    ASSERT_TRUE(Command(kCmdJobSettingC, "Print density", [&](HWND d) {
        entry = hand::Selected(d, 130);
        hand::Click(d, IDOK);
    }));
    EXPECT_EQ(entry, -1);
    EXPECT_EQ(Calls("SetJobSettings"), std::vector<std::string>{"SetJobSettings 3 0xE3"});
}

TEST_F(SettingsDialogTest, PowerSaveSwitchesTheLibrary) {
    struct Case {
        DWORD word;
        int click;
        UINT iconBefore, iconAfter;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {0x00, 130, 151, 150, {"SetJobSettings 3 0x80", "QuerySetPowerSavR 0 15"}},
        {0x80, 140, 150, 151, {"SetJobSettings 3 0x0", "QuerySetPowerSavR 2 15"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        fake_->jobSettings = c.word;
        ASSERT_TRUE(Start(""));
        HICON before = nullptr, after = nullptr;
        ASSERT_TRUE(Command(kCmdPowerSave, "Power save", [&](HWND d) {
            before = hand::Icon(d, 120);
            hand::Click(d, c.click);
            // The picture follows the click, with nothing written yet.
            after = hand::Icon(d, 120);
            hand::Click(d, IDOK);
        }));
        EXPECT_EQ(before, IconOf(c.iconBefore));
        EXPECT_EQ(after, IconOf(c.iconAfter));
        // The calls are collected by name, settings first. The comparison therefore proves which
        // calls were made, but not which of the two functions ran first.
        std::vector<std::string> calls = Calls("SetJobSettings");
        for (const auto& p : Calls("QuerySetPowerSavR")) {
            calls.push_back(p);
        }
        EXPECT_EQ(calls, c.calls);
    }
}

TEST_F(SettingsDialogTest, NotificationsKeepTheirWordWithoutBitsZeroAnd24And25) {
    fake_->ackSettings = 0x0F001001;
    ASSERT_TRUE(Start(""));
    // Each flag starts as the opposite of what is expected, so steps that did not run would fail
    // the checks.
    bool a = false, b = false, c = true;
    ASSERT_TRUE(Command(kCmdNotificationsAnyTime, "Notifications", [&](HWND d) {
        a = hand::Checked(d, 601);
        b = hand::Checked(d, 602);
        c = hand::Checked(d, 603);
        hand::Click(d, IDOK);
    }));
    EXPECT_TRUE(a);
    EXPECT_TRUE(b);
    EXPECT_FALSE(c);
    EXPECT_EQ(Calls("SetPrtJobAckSettings"),
              std::vector<std::string>{"SetPrtJobAckSettings 0x0C001000"});
}

TEST_F(SettingsDialogTest, ModelUpdateTellsTheModelAndSetsTheOptionCommands) {
    struct Case {
        DWORD model;
        WORD configured;
        const char* text;
        BOOL allows;
    };
    // In the first two cases the identified model contradicts the configured one and decides the
    // outcome. With model 0 the outcome follows the configured printer: 69 leaves the commands
    // off, 68 leaves them on.
    const Case cases[] = {
        {69, 68, "Detected printer: RL-Q4800", FALSE},
        {68, 69, "Detected printer: RL-Q4600", TRUE},
        {0, 69, "Detected printer: Unknown", FALSE}, // nothing identified: as before
        {0, 68, "Detected printer: Unknown", TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        fake_->printerType = c.configured;
        fake_->identifiedModel = c.model;
        ASSERT_TRUE(Start(""));
        ASSERT_TRUE(
            Command(kCmdUpdateModel, "Identify the printer", [](HWND d) { hand::Click(d, IDOK); }));
        const auto boxes = tsuser::MessageBoxLog();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.text);
        EXPECT_EQ(boxes[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
        EXPECT_EQ(Frame()->m_bModelAllowsA, c.allows);
        EXPECT_EQ(Frame()->m_bModelAllowsB, c.allows);
        CToolBar& bar = Frame()->m_wndToolBar;
        EXPECT_EQ(bar.IsButtonEnabled(bar.CommandToIndex(kCmdJobSettingA)), c.allows);
    }
}

TEST_F(SettingsDialogTest, ADialogBetweenTwoJobsHoldsPrintingAndACloseIfIdle) {
    ASSERT_TRUE(Start("ByDLL"));
    // Printing is held until both jobs are queued, so that a second job is already waiting when
    // the first one ends.
    Frame()->OnPause();
    Notify("GDI1.TMP");
    Notify("GDI2.TMP");
    Frame()->OnResume();
    // The first job prints; the second waits while the dialog is open.
    fake_->onCall = [&](const std::string& call) {
        if (call == "EndDoc" && Calls("EndDoc").size() == 1) {
            PostMessageA(Frame()->m_hWnd, WM_COMMAND, kCmdJobSettingC, 0);
        }
    };
    size_t startsWhileOpen = 0;
    bool frameStayed = false;
    DialogHand hand("Print density", [&](HWND d) {
        PostMessageA(Frame()->m_hWnd, WM_TSCLOSEIFIDLE, 0, 0);
        // The frame gets time to handle the close request before the readings are taken. Read
        // straight after the post, they would hold even if the frame did not wait for the dialog.
        tsuser::input::Settle(Frame()->m_hWnd);
        startsWhileOpen = Calls("StartDoc").size();
        frameStayed = IsWindow(Frame()->m_hWnd) != FALSE;
        hand::Click(d, IDOK);
    });
    Pump();
    ASSERT_TRUE(hand.Join());
    // The first Pump ran the first job and the dialog; this one lets the held job print and the
    // program close.
    Pump();
    EXPECT_EQ(startsWhileOpen, 1u) << "no page of the second job while the dialog was open";
    EXPECT_TRUE(frameStayed);
    EXPECT_EQ(Calls("StartDoc"),
              (std::vector<std::string>{"StartDoc GDI1.TMP", "StartDoc GDI2.TMP"}));
    EXPECT_EQ(app_->m_pMainWnd, nullptr) << "the idle, empty instance closed itself afterwards";
}

} // namespace
