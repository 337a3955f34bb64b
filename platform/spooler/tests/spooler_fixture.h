// A fresh root with the installed queue, its driver entry and the test UI
// module as the queue's configuration file.
#pragma once

#include "test_ui_state.h"
#include "ts_root.h"
#include "winkernel.h"
#include "winreg.h"
#include "winspool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Gives each test its own root with a queue, a driver entry and a loaded UI module, and removes it
// afterwards. SetUp works in a fixed order: module file, root directory, registry values, driver
// entry, module load; the later steps depend on the root and file put there before. A test then
// uses Open for a handle, Peer for a second process, and ui to read what the module recorded or to
// change its answers.
extern char** environ;

namespace spooltest {

inline constexpr char16_t kQueue[] = u"Corvantis RL-Q4800";
inline constexpr char16_t kDriver[] = u"Corvantis RL-Q4800 GDI";

class SpoolerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep the roots of parallel runs apart; the remove_all below
        // clears what an aborted run may have left under the same name.
        root_ = std::filesystem::temp_directory_path() /
                ("winspool_" + std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::remove_all(root_);
        const auto drivers = root_ / "C" / "WINNT" / "system32" / "spool" / "drivers" / "w32x86" / "3";
        std::filesystem::create_directories(drivers);
        tsroot::SetRootDir(root_);
        std::filesystem::copy_file(TEST_UI_MODULE, drivers / "NQGDIUI.DLL");

        HKEY key = nullptr;
        const std::u16string path =
            std::u16string(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\") + kQueue;
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        SetString(key, u"Name", kQueue);
        SetString(key, u"Port", u"GDI1:");
        SetString(key, u"Printer Driver", kDriver);
        RegCloseKey(key);

        std::u16string name = kDriver, driverPath = u"TSGDI.DLL", data = u"NQGDIUI.DAT",
                       config = u"NQGDIUI.DLL";
        DRIVER_INFO_2W driver{3, name.data(), nullptr, driverPath.data(), data.data(),
                              config.data()};
        ASSERT_TRUE(AddPrinterDriverW(nullptr, 2, reinterpret_cast<BYTE*>(&driver)));

        // Held loaded, so what the module records outlives each call.
        ui_ = LoadLibraryA("C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\NQGDIUI.DLL");
        ASSERT_NE(ui_, nullptr);
        auto stateOf = reinterpret_cast<PFN_TestUiState>(GetProcAddress(ui_, "TestUiStateOf"));
        ASSERT_NE(stateOf, nullptr);
        ui = stateOf();
    }
    // Also runs when an ASSERT in SetUp has failed, so ui_ may still be null here.
    void TearDown() override {
        if (ui_ != nullptr)
            FreeLibrary(ui_);
        std::filesystem::remove_all(root_);
    }

    static void SetString(HKEY key, const char16_t* name, std::u16string_view value) {
        const std::u16string v(value);
        // The registry wants the size in bytes with the terminator: "GDI1:" has 5 characters, so
        // (5 + 1) * 2 = 12.
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(v.c_str()),
                       static_cast<DWORD>((v.size() + 1) * 2));
    }

    HANDLE Open(DWORD access) {
        std::u16string name = kQueue;
        PRINTER_DEFAULTSW defaults{nullptr, nullptr, access};
        HANDLE h = nullptr;
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value; the test goes on with whatever handle the call left.
        EXPECT_TRUE(OpenPrinterW(name.data(), &h, &defaults));
        return h;
    }

    // Runs the peer program on this root; its exit code.
    int Peer(std::vector<std::string> args) {
        // The program becomes argv[0] and the root argv[1], so the caller's list starts at the
        // command. This comes before the pointers are taken below, because inserting may move the
        // strings.
        args.insert(args.begin(), {PRINTER_PEER, root_.string()});
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, PRINTER_PEER, nullptr, nullptr, argv.data(), environ) != 0)
            return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        // -1 stands for a failed start or death by a signal, which no exit code can equal.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::filesystem::path root_;
    // A test that frees the module itself must set this to null, or TearDown frees it a second
    // time.
    HMODULE ui_ = nullptr;
    // Points into the module's own memory, so it is good only while the module stays loaded.
    TestUiState* ui = nullptr;
};

} // namespace spooltest
