// A root with the control program's files: the fake library as NQTSLIB.DLL,
// the resource library, NQGDI.INI and a spool directory; the virtual clock;
// an application object started as the tests say.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fake_tslib.h"
#include "main_frame.h"
#include "queue_view.h"
#include "ts_clock.h"
#include "ts_root.h"
#include "ts_user.h"
#include "tsncp_app.h"
#include "tsncp_doc.h"

class ControlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // A fresh name for each set-up: a thread's message endpoint stays
        // bound to the root it was made in, so a root is never used twice.
        static int rounds = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("jobcontrol_" + std::to_string(::getpid()) + "_" + info->name() + "_" +
                 std::to_string(++rounds));
        std::filesystem::remove_all(root_);
        for (const char* dir : {"C/WINNT/system32", "C/RLQ4X00", "C/SPOOL"}) {
            std::filesystem::create_directories(root_ / dir);
        }
        tsroot::SetRootDir(root_);
        tsclock::UseVirtual();
        std::filesystem::copy_file(FAKE_TSLIB, root_ / "C/WINNT/system32/NQTSLIB.DLL");
        std::filesystem::copy_file(NQTSCPRC_MODULE, root_ / "C/RLQ4X00/NQTSCPRC.DLL");
        Put("C/WINNT/system32/nqgdi.ini", "[Directory]\r\nTARGETDIR=C:\\RLQ4X00\r\n");
        lib_ = LoadLibraryA("C:\\WINNT\\system32\\NQTSLIB.DLL");
        ASSERT_NE(lib_, nullptr);
        using StateFn = FakeTsLib* (*)();
        fake_ = reinterpret_cast<StateFn>(GetProcAddress(lib_, "FakeTsLibState"))();
        *fake_ = FakeTsLib{};
        tsuser::ClearMessageBoxLog();
        tsuser::ClearMessageBoxScript();
    }
    void TearDown() override {
        if (app_ != nullptr) {
            fake_->onCall = nullptr;
            if (app_->m_pMainWnd != nullptr) {
                ::DestroyWindow(app_->m_pMainWnd->m_hWnd);
            }
            app_->ExitInstance();
            app_.reset();
        }
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        FreeLibrary(lib_);
        tsclock::UseReal();
        std::filesystem::remove_all(root_);
    }

    // Starts the program as the library ("ByDLL") or the user ("") starts it.
    bool Start(const char* commandLine) {
        app_ = std::make_unique<CTsncpApp>();
        app_->SetCommandLine(commandLine);
        return app_->InitInstance() != FALSE;
    }
    CMainFrame* Frame() const {
        return app_ != nullptr ? dynamic_cast<CMainFrame*>(app_->m_pMainWnd) : nullptr;
    }
    CTsncpDoc* Doc() const { return Frame() != nullptr ? Frame()->GetDoc() : nullptr; }

    // Handles every waiting message (the print loop runs inside), a bounded number of rounds.
    void Pump() {
        MSG msg;
        for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            if (msg.message == WM_QUIT) {
                quit_ = true;
                continue;
            }
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }

    static JobRecord Record(const char* fileName) {
        JobRecord r{};
        r.recordMark = 1;
        r.recordVersion = 1;
        r.jobSource = JOB_SOURCE_GDI_FILE;
        std::memcpy(r.fileName, fileName, strnlen(fileName, sizeof r.fileName - 1));
        return r;
    }
    // A job file of the spool directory and its code-501 notice, handled.
    LRESULT Notify(const char* fileName, bool writeFile = true) {
        if (writeFile) {
            Put(std::string("C/SPOOL/") + fileName, "job data of " + std::string(fileName));
        }
        return NotifyRecord(Record(fileName));
    }
    LRESULT NotifyRecord(const JobRecord& record) {
        LibMessage m{};
        std::memcpy(m.magic, LIBMSG_MAGIC, 4);
        m.version = LIBMSG_VERSION;
        m.code = LIBMSG_NEWJOB;
        m.value = LIBMSG_VALUE_RECORD;
        m.record = record;
        m.noticeSize = LIBMSG_SIZE;
        fake_->mailbox.push_back(m);
        EXPECT_NE(Frame(), nullptr) << "no window takes the notice";
        return Frame() != nullptr ? SendMessageA(Frame()->m_hWnd, WM_TSJOBNOTIFY, 0, 0) : -1;
    }
    LRESULT NotifyState(uint32_t value) {
        LibMessage m{};
        std::memcpy(m.magic, LIBMSG_MAGIC, 4);
        m.code = LIBMSG_PRINTERSTATE;
        m.value = value;
        fake_->mailbox.push_back(m);
        return Frame() != nullptr ? SendMessageA(Frame()->m_hWnd, WM_TSJOBNOTIFY, 0, 0) : -1;
    }

    void Put(const std::string& rel, const std::string& content) {
        std::filesystem::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel, std::ios::binary) << content;
    }
    std::string Get(const std::string& rel) const {
        std::ifstream in(root_ / rel, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool Exists(const std::string& rel) const { return std::filesystem::exists(root_ / rel); }
    // The recorded calls that start with prefix.
    std::vector<std::string> Calls(const std::string& prefix = "") const {
        std::vector<std::string> out;
        for (const auto& c : fake_->calls) {
            if (c.rfind(prefix, 0) == 0) {
                out.push_back(c);
            }
        }
        return out;
    }

    std::filesystem::path root_;
    HMODULE lib_ = nullptr;
    FakeTsLib* fake_ = nullptr;
    std::unique_ptr<CTsncpApp> app_;
    bool quit_ = false;
};
