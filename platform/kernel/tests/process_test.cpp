/*
 * Starts a real child program through CreateProcess and WinExec and checks what it receives and
 * how it ends. The fixture installs the child under two directories, one with a space in its name,
 * and the child writes a report file that the tests read back. Waiting, exit codes, termination
 * and closing of handles are checked on the returned process information. The clock is real by
 * default, and one test switches to virtual time while the child is running.
 */
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "temp_root.h"
#include "ts_clock.h"

namespace {

constexpr WORD kShowMinimized = 2;   // SW_SHOWMINIMIZED
constexpr WORD kShowMinNoActive = 7; // SW_SHOWMINNOACTIVE

class ProcessTest : public TempRoot {
  protected:
    void SetUp() override {
        TempRoot::SetUp();
        // Waits on real children need real time, so each test starts with the real clock whatever
        // ran before it.
        tsclock::UseReal();
        for (const char* dir : {"Progs/KChild.exe", "My Progs/kchild.exe"}) {
            std::filesystem::create_directories(Host(dir).parent_path());
            std::filesystem::copy_file(KERNEL_TEST_CHILD, Host(dir));
        }
    }

    // The command line is copied into a string of its own because CreateProcessA takes a writable
    // buffer. The show value counts only with STARTF_USESHOWWINDOW set. The caller must close both
    // handles; if the start fails, they stay null.
    PROCESS_INFORMATION Start(const std::string& commandLine, WORD show) {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESHOWWINDOW;
        si.wShowWindow = show;
        PROCESS_INFORMATION pi{};
        std::string line = commandLine;
        EXPECT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE,
                                   NORMAL_PRIORITY_CLASS, nullptr, nullptr, &si, &pi))
            << GetLastError();
        return pi;
    }
};

TEST_F(ProcessTest, ChildSeesCommandLineShowModeAndModulePath) {
    // The report repeats the command line exactly as given, while the module path has the spelling
    // on disk. The second case needs its quotes because of the space in the directory, and the
    // last two leave out ".exe". The child's second argument sets the exit code: "7" gives 7 and
    // "x9" gives 9.
    const struct {
        std::string commandLine;
        WORD show;
        std::string module;
        std::string args;
        DWORD exitCode;
    } cases[] = {
        {"C:\\progs\\kchild.exe C:\\report.txt 7 ByDLL", kShowMinimized, "C:\\Progs\\KChild.exe",
         "C:\\report.txt|7|ByDLL", 7},
        {"\"C:\\My Progs\\KCHILD\" C:\\report.txt 0 \"two words\"", kShowMinNoActive,
         "C:\\My Progs\\kchild.exe", "C:\\report.txt|0|two words", 0},
        {"C:\\Progs\\KChild C:\\report.txt x9", kShowMinimized, "C:\\Progs\\KChild.exe",
         "C:\\report.txt|x9", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        // Removing the last report keeps a child that writes nothing from passing on the previous
        // case's text.
        std::filesystem::remove(Host("report.txt"));
        PROCESS_INFORMATION pi = Start(c.commandLine, c.show);
        ASSERT_NE(pi.hProcess, nullptr);
        EXPECT_NE(pi.dwProcessId, 0u);
        // The exit code and the report are final only once the process has ended, so the wait
        // comes first.
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, INFINITE), WAIT_OBJECT_0);
        DWORD code = 99;
        EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
        EXPECT_EQ(code, c.exitCode);
        EXPECT_EQ(Read("report.txt"), "cmd=" + c.commandLine + "\nshow=" + std::to_string(c.show) +
                                          "\nmodule=" + c.module + "\nargs=" + c.args + "\n");
        EXPECT_TRUE(CloseHandle(pi.hThread));
        EXPECT_TRUE(CloseHandle(pi.hProcess));
    }
}

TEST_F(ProcessTest, TimeoutStillActiveAndTerminate) {
    PROCESS_INFORMATION pi = Start("C:\\Progs\\KChild.exe C:\\r.txt sleep", 1);
    ASSERT_NE(pi.hProcess, nullptr);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 50), WAIT_TIMEOUT);
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    // Until the child ends, the call succeeds with STILL_ACTIVE in place of an exit code.
    EXPECT_EQ(code, static_cast<DWORD>(STILL_ACTIVE));
    EXPECT_TRUE(TerminateProcess(pi.hProcess, 42));
    // The thread handle is signalled as well when the process ends, so either handle can be waited
    // on.
    EXPECT_EQ(WaitForSingleObject(pi.hThread, 5000), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
    EXPECT_EQ(code, 42u);
    EXPECT_FALSE(TerminateProcess(pi.hProcess, 1)) << "it has ended";
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(ProcessTest, VirtualClockWaitTimesOutWithoutRealDelay) {
    PROCESS_INFORMATION pi = Start("C:\\Progs\\KChild.exe C:\\r.txt sleep", 1);
    // Virtual time starts at 0 after the child is running. The wait moves the clock forward by its
    // timeout, so the tick count reaches at least 1000.
    tsclock::UseVirtual(0);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 1000), WAIT_TIMEOUT);
    EXPECT_GE(GetTickCount(), 1000u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    // The clock goes back to real time before the wait for the child's actual end.
    tsclock::UseReal();
    TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, INFINITE);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

TEST_F(ProcessTest, ClosedChildrenAreReaped) {
    PROCESS_INFORMATION pi = Start("C:\\Progs\\KChild.exe C:\\r.txt 3", 1);
    // The id is kept because the handles are closed at once, possibly while the child still runs.
    // Reaping must then happen without any wait from the caller.
    pid_t pid = static_cast<pid_t>(pi.dwProcessId);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // Once reaped its /proc entry goes; a zombie would keep it.
    auto proc = std::filesystem::path("/proc") / std::to_string(pid);
    // Polls for at most 300 times 10 ms, about 3 seconds, and stops as soon as the entry is gone.
    for (int i = 0; i < 300 && std::filesystem::exists(proc); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(std::filesystem::exists(proc));
}

TEST_F(ProcessTest, WinExecAndFailures) {
    // WinExec returns a value above 31 on success and an error code below that on failure.
    EXPECT_GT(WinExec("C:\\Progs\\KChild.exe C:\\winexec.txt 0", kShowMinimized), 31u);
    // WinExec gives no handle to wait on, so the report is polled. "args=" starts its last line,
    // so once that is there the "show=" line is complete.
    for (int i = 0; i < 300 && Read("winexec.txt").find("args=") == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(Read("winexec.txt").find("show=2\n"), std::string::npos);
    // The directory exists here but the file doesn't; on the next line the directory itself is
    // missing, which gives a different code.
    EXPECT_EQ(WinExec("C:\\Progs\\missing.exe", 1), static_cast<UINT>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(WinExec("C:\\NoDir\\missing.exe", 1), static_cast<UINT>(ERROR_PATH_NOT_FOUND));

    Write("Progs/notes.exe", "not a program");
    // The file gets execute permission, so the start must fail on its contents and not on missing
    // rights.
    std::filesystem::permissions(Host("Progs/notes.exe"), std::filesystem::perms::owner_all);
    PROCESS_INFORMATION pi{};
    STARTUPINFOA si{};
    si.cb = sizeof si;
    char line[] = "C:\\Progs\\notes.exe";
    EXPECT_FALSE(
        CreateProcessA(nullptr, line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
}

} // namespace
