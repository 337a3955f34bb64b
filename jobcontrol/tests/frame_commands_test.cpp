// The frame's commands beyond the print road: enabling by model and print
// state, the setting pictures, size and place, the local queue of the
// model's driver, help, printer properties that cannot open.
#include "control_fixture.h"
#include "commdlg.h"
#include "frame_placement.h"
#include "local_printer_name.h"
#include "resource_ids.h"
#include "winreg.h"
#include "winspool.h"

namespace {

using namespace tsncp;

// Runs the command's update through the frame and returns the state it leaves. The TRUE makes a
// command without a handler count as disabled, so a missing handler cannot pass as enabled.
BOOL Enabled(CMainFrame* frame, UINT command) {
    CCmdUI ui;
    ui.m_nID = command;
    ui.DoUpdate(frame, TRUE);
    return ui.m_bEnabled;
}

// While printing, the setting commands are off for both models. When idle, model 68 has them all
// and model 69 lacks only A and B.
TEST_F(ControlTest, SettingsCommandsFollowTheModelAndThePrintState) {
    // The fields a and b are the expected states of commands A and B; others stands for the five
    // commands checked in the first loop below.
    struct Case {
        WORD model;
        BOOL idle;
        BOOL a, b, others;
    };
    const Case cases[] = {
        {68, TRUE, TRUE, TRUE, TRUE},
        {68, FALSE, FALSE, FALSE, FALSE},
        {69, TRUE, FALSE, FALSE, TRUE},
        {69, FALSE, FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.model << (c.idle ? " idle" : " printing"));
        // The framework has already run SetUp for the first case. Each later case needs its own
        // root, library state and application, and the old ones must be gone first.
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        // This has to follow SetUp, which resets the fake's state and with it the model to 68.
        fake_->printerType = c.model;
        ASSERT_TRUE(Start(""));
        CMainFrame* frame = Frame();
        // The print state is set by a direct call, so no job has to be running.
        if (c.idle) {
            frame->EnableSettingsCommands();
        } else {
            frame->DisableSettingsCommands();
        }
        EXPECT_EQ(Enabled(frame, kCmdJobSettingA), c.a);
        EXPECT_EQ(Enabled(frame, kCmdJobSettingB), c.b);
        // The toolbar keeps its own enabled state, which must agree with the command's. It is
        // asked by position, hence the lookup.
        const int a = frame->m_wndToolBar.CommandToIndex(kCmdJobSettingA);
        EXPECT_EQ(frame->m_wndToolBar.IsButtonEnabled(a), c.a);
        for (UINT command : {kCmdJobSettingC, kCmdPowerSave, kCmdPrinterProperties,
                             kCmdNotifications, kCmdUpdateModel}) {
            EXPECT_EQ(Enabled(frame, command), c.others) << command;
        }
        // Always open: the notifications during a job, the programs, help.
        for (UINT command : {kCmdNotificationsAnyTime, kCmdStatusDisplay, kCmdTestPage, kCmdHelp,
                             kCmdHelpContents, kCmdAbout}) {
            EXPECT_TRUE(Enabled(frame, command)) << command;
        }
    }
}

TEST_F(ControlTest, SettingButtonsShowTheCurrentSettings) {
    // The value is in place before the start and no command follows, so the pictures come from
    // what the program reads by itself. The four expected pictures differ, so two swapped buttons
    // would show.
    fake_->jobSettings = 168;
    ASSERT_TRUE(Start(""));
    CToolBar& bar = Frame()->m_wndToolBar;
    EXPECT_EQ(bar.GetButtonImage(bar.CommandToIndex(kCmdJobSettingA)), 6);
    EXPECT_EQ(bar.GetButtonImage(bar.CommandToIndex(kCmdJobSettingB)), 7);
    EXPECT_EQ(bar.GetButtonImage(bar.CommandToIndex(kCmdJobSettingC)), 4);
    EXPECT_EQ(bar.GetButtonImage(bar.CommandToIndex(kCmdPowerSave)), 5);
}

TEST_F(ControlTest, FrameIsSizedAndPlacedAtCreation) {
    // 800 by 500 is cut to 630 by 300, at x 197 and y 259. The vertical place is reckoned with 250
    // instead of the height 300, so the frame sits 25 below the true middle, 234.
    const FramePlacement wide = PlaceFrame({0, 0, 800, 500}, 1024, 768);
    EXPECT_EQ(wide.cx, 630);
    EXPECT_EQ(wide.cy, 300);
    EXPECT_EQ(wide.x, (1024 - 630) / 2);
    EXPECT_EQ(wide.y, (768 - 250) / 2);
    // 400 by 201 is widened to 550 but lowered to 120. Here y is reckoned with 100, which gives
    // 250 where the true middle would be 240.
    const FramePlacement narrow = PlaceFrame({10, 10, 410, 211}, 800, 600);
    EXPECT_EQ(narrow.cx, 550);
    EXPECT_EQ(narrow.cy, 120);
    EXPECT_EQ(narrow.y, (600 - 100) / 2);

    ASSERT_TRUE(Start(""));
    HWND frame = Frame()->m_hWnd;
    // The same size as in the first calculation, so 630 by 300 is expected again, this time from
    // the real window and the screen's own measures.
    MoveWindow(frame, 0, 0, 800, 500, FALSE);
    Frame()->PlaceAtCreation();
    RECT r{};
    GetWindowRect(frame, &r);
    EXPECT_EQ(r.right - r.left, 630);
    EXPECT_EQ(r.bottom - r.top, 300);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 630) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 250) / 2);
}

class LocalPrinterTest : public ControlTest {
  protected:
    // Enters a printer queue in the registry. The key and the Name value are given apart because
    // they may differ, and the tests rely on that.
    void Queue(const char* key, const char* driver, const char* name) {
        HKEY k = nullptr;
        const std::string path =
            std::string("System\\CurrentControlSet\\Control\\Print\\Printers\\") + key;
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &k, nullptr),
                  ERROR_SUCCESS);
        auto set = [&](const char* value, const char* text) {
            // The length includes the terminating zero, as REG_SZ data should.
            RegSetValueExA(k, value, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                           static_cast<DWORD>(std::strlen(text) + 1));
        };
        set("Printer Driver", driver);
        set("Name", name);
        set("Port", "GDI1:");
        RegCloseKey(k);
    }
    const char* Ini() const { return "C:\\WINNT\\system32\\nqgdi.ini"; }
};

TEST_F(LocalPrinterTest, TheFirstLocalQueueOfTheModelsDriverIsTaken) {
    Put("C/WINNT/system32/nqgdi.ini", "[Printer]\r\n68=RL-Q4600 Driver\r\n69=RL-Q4800 Driver\r\n");
    std::string name;
    EXPECT_FALSE(FindLocalPrinterName(Ini(), 68, name)) << "no queues at all";
    Queue("Remote", "RL-Q4600 Driver", "\\\\SERVER\\RL-Q4600");
    Queue("With,Comma", "RL-Q4600 Driver", "Comma queue");
    Queue("Other model", "RL-Q4800 Driver", "Other model");
    Queue("Case differs", "rl-q4600 driver", "Case differs");
    // None of the four serves model 68: one has a network name, one a comma in its key, one
    // another driver, and one a driver name that differs only in case.
    EXPECT_FALSE(FindLocalPrinterName(Ini(), 68, name));
    Queue("RL-Q4600", "RL-Q4600 Driver", "RL-Q4600");
    Queue("RL-Q4600 (Copy 2)", "RL-Q4600 Driver", "RL-Q4600 (Copy 2)");
    // Two queues match now, and the name without the copy suffix has to win.
    ASSERT_TRUE(FindLocalPrinterName(Ini(), 68, name));
    EXPECT_EQ(name, "RL-Q4600");
    // The queue passed over for 68 is found for 69, so the driver named in the ini file decides.
    ASSERT_TRUE(FindLocalPrinterName(Ini(), 69, name));
    EXPECT_EQ(name, "Other model");
    EXPECT_FALSE(FindLocalPrinterName(Ini(), 70, name)) << "no driver named for 70";
}

TEST_F(LocalPrinterTest, PropertiesThatCannotOpenTellSoAndPrintingGoesOn) {
    // Put replaces the whole file written by SetUp, so the directory entry has to be repeated
    // beside the driver's name.
    Put("C/WINNT/system32/nqgdi.ini",
        "[Directory]\r\nTARGETDIR=C:\\RLQ4X00\r\n[Printer]\r\n68=RL-Q4600 Driver\r\n");
    // The registry lists the queue, but the spooler knows no printer of that name.
    Queue("Stale", "RL-Q4600 Driver", "No such queue");
    ASSERT_TRUE(Start(""));
    SendMessageA(Frame()->m_hWnd, WM_COMMAND, kCmdPrinterProperties, 0);
    ASSERT_EQ(tsuser::MessageBoxLog().size(), 1u);
    EXPECT_EQ(tsuser::MessageBoxLog()[0].text, "The printer cannot be opened.");
    EXPECT_FALSE(Frame()->m_bPaused);
    // The command pauses printing for the dialog. The failure must take that back with exactly one
    // resume, or the queue would stand still afterwards.
    EXPECT_EQ(Calls("Pause"), (std::vector<std::string>{"Pause 0"}));
    EXPECT_EQ(Calls("Resume"), (std::vector<std::string>{"Resume 0"}));
}

TEST_F(LocalPrinterTest, PropertiesOpenTheQueueOfTheModelsDriverWithMode68) {
    Put("C/WINNT/system32/nqgdi.ini",
        "[Directory]\r\nTARGETDIR=C:\\RLQ4X00\r\n[Printer]\r\n68=RL-Q4600 Driver\r\n");
    const auto drivers = root_ / "C/WINNT/system32/spool/drivers/w32x86/3";
    std::filesystem::create_directories(drivers);
    // Only this module is really present; the other driver files registered below are just names.
    std::filesystem::copy_file(PROPERTIES_UI_MODULE, drivers / "TESTUI.DLL");
    // The structure holds bare pointers to writable text, so these strings must live until the
    // driver has been added.
    std::u16string driver = u"RL-Q4600 Driver", file = u"TSGDI.DLL", data = u"TESTUI.DAT",
                   config = u"TESTUI.DLL";
    // The version 3 matches the last part of the directory above, and TESTUI.DLL is entered as the
    // configuration file, the one that brings the property pages.
    DRIVER_INFO_2W info{3, driver.data(), nullptr, file.data(), data.data(), config.data()};
    ASSERT_TRUE(AddPrinterDriverW(nullptr, 2, reinterpret_cast<BYTE*>(&info)));
    Queue("RL-Q4600", "RL-Q4600 Driver", "RL-Q4600");
    // The test holds its own load of the module, so the call list inside it outlives any load and
    // free by the program. The program's load finds the same instance and fills the same list.
    HMODULE ui = LoadLibraryA("C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\TESTUI.DLL");
    ASSERT_NE(ui, nullptr);
    using CallsFn = std::vector<std::string>* (*)();
    auto* calls = reinterpret_cast<CallsFn>(GetProcAddress(ui, "PropertiesUiCalls"))();
    ASSERT_TRUE(Start(""));
    SendMessageA(Frame()->m_hWnd, WM_COMMAND, kCmdPrinterProperties, 0);
    EXPECT_EQ(*calls, std::vector<std::string>{"mode 68 device RL-Q4600 owned"});
    EXPECT_TRUE(tsuser::MessageBoxLog().empty());
    EXPECT_EQ(Calls("Resume"), (std::vector<std::string>{"Resume 0"}));
    EXPECT_TRUE(Frame()->m_bNoModal);
    // Only now may the module go, since calls points into it.
    FreeLibrary(ui);
}

TEST_F(ControlTest, HelpOpensAtItsContents) {
    ASSERT_TRUE(Start(""));
    tsuser::ClearFileDialogLog();
    SendMessageA(Frame()->m_hWnd, WM_COMMAND, kCmdHelp, 0);
    SendMessageA(Frame()->m_hWnd, WM_COMMAND, kCmdHelpContents, 0);
    const auto log = tsuser::HelpLog();
    ASSERT_EQ(log.size(), 2u);
    // The file is searched for within the path, so the directory in front of it does not matter.
    for (const auto& call : log) {
        EXPECT_EQ(call.command, static_cast<UINT>(HELP_CONTENTS));
        EXPECT_NE(call.file.find("NQTSCP.HLP"), std::string::npos) << call.file;
    }
}

} // namespace

namespace {

TEST_F(ControlTest, CloseIfIdleClosesOnlyAnIdleEmptyProgram) {
    ASSERT_TRUE(Start(""));
    // Paused first, so that the job stays queued while Pump handles messages.
    Frame()->OnPause();
    Notify("GDI1.TMP");
    SendMessageA(Frame()->m_hWnd, WM_TSCLOSEIFIDLE, 0, 0);
    Pump();
    ASSERT_NE(Frame(), nullptr) << "a job is queued";
    Doc()->RemoveJob(0);
    // The same message now closes the program although nothing here has resumed printing: a pause
    // alone does not count as being busy.
    SendMessageA(Frame()->m_hWnd, WM_TSCLOSEIFIDLE, 0, 0);
    Pump();
    EXPECT_EQ(app_->m_pMainWnd, nullptr);
    EXPECT_TRUE(tsuser::MessageBoxLog().empty());
}

// The result tells the system whether the session may end. An empty queue agrees and leaves the
// window open, Cancel refuses, and Yes agrees and closes the program with its queue kept.
TEST_F(ControlTest, EndOfSessionAsksOnlyWithJobsQueued) {
    struct Case {
        const char* name;
        bool job;
        int answer;
        LRESULT result;
        bool closed;
    };
    // The answer 0 of the first case is not scripted, as no question is expected there.
    const Case cases[] = {
        {"empty queue", false, 0, TRUE, false},
        {"jobs, Cancel", true, IDCANCEL, FALSE, false},
        {"jobs, Yes", true, IDYES, TRUE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp also clears the message box log and script, so the count below belongs to one
        // case.
        if (&c != &cases[0]) {
            TearDown();
            SetUp();
        }
        ASSERT_TRUE(Start(""));
        Frame()->OnPause();
        if (c.job) {
            Notify("GDI1.TMP");
            // Scripted before the message is sent, because SendMessageA returns only after the
            // question has been answered.
            tsuser::ScriptMessageBoxes({{c.answer, ""}});
        }
        EXPECT_EQ(SendMessageA(Frame()->m_hWnd, WM_QUERYENDSESSION, 0, 0), c.result);
        Pump();
        EXPECT_EQ(tsuser::MessageBoxLog().size(), c.job ? 1u : 0u);
        EXPECT_EQ(app_->m_pMainWnd == nullptr, c.closed);
        if (c.closed) {
            // The job file and the queue file have to stay together, or a kept queue would name a
            // job whose data is gone.
            EXPECT_TRUE(Exists("C/SPOOL/GDI1.TMP")) << "the kept job's file stays";
            EXPECT_TRUE(Exists("C/RLQ4X00/SPOOLER.QUE"));
        }
    }
}

} // namespace
