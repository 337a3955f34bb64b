// CreateProcess over posix_spawn, process handles, waits and exit codes.
//
// A child is started from an argument vector, never a shell: [host path of the program,
// the arguments after the program token]. Its Windows command line, show mode and module
// path travel in its environment (ts_kernel.h). A child whose handles are all closed before
// it was waited for is reaped in the background, so no zombies pile up.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "command_line.h"
#include "handle_table.h"
#include "waitable.h"
#include "modules.h"
#include "paths.h"
#include "program.h"
#include "ts_clock.h"
#include "ts_kernel.h"
#include "ts_root.h"

extern char** environ;

namespace tskernel {
namespace fs = std::filesystem;
namespace {

// Children whose handles are gone but that had not ended yet.
class Reaper {
  public:
    static Reaper& Instance() {
        static Reaper* reaper = new Reaper; // never destroyed: its thread may outlive main
        return *reaper;
    }

    // Takes over the duty to reap pid. The thread is started by the first adoption, under the
    // mutex, so two callers cannot start two.
    void Adopt(pid_t pid) {
        std::lock_guard lock(mutex_);
        pids_.push_back(pid);
        if (!started_) {
            started_ = true;
            std::thread([this] { Run(); }).detach();
        }
        wake_.notify_one();
    }

  private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return !pids_.empty(); });
            // A child that is still running makes waitpid return 0 and stays in the list. ECHILD
            // means that there is nothing left to reap, so that pid is dropped as well.
            std::erase_if(pids_, [](pid_t pid) {
                int status = 0;
                pid_t r = ::waitpid(pid, &status, WNOHANG);
                return r == pid || (r < 0 && errno == ECHILD);
            });
            if (!pids_.empty()) {
                // Looks again after 50 ms, or sooner when Adopt signals. The wait releases the
                // mutex, so Adopt is not held up meanwhile.
                wake_.wait_for(lock, std::chrono::milliseconds(50));
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<pid_t> pids_;
    bool started_ = false;
};

// One spawned process, shared by its process and thread objects. Poll is the step that reaps it
// and records the status; the destructor, run when the last reference goes, passes a child that is
// still running to the Reaper.
struct Child {
    explicit Child(pid_t pid) : pid(pid) {
        // If the call fails, pidfd is -1 and WaitReal falls back to short sleeps.
        pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    }
    ~Child() {
        // A last attempt to reap here spares the Reaper a child that has already ended.
        if (!Poll()) {
            Reaper::Instance().Adopt(pid);
        }
        if (pidfd >= 0) {
            ::close(pidfd);
        }
    }
    // A copy would close the same pidfd twice and could have the same pid adopted twice.
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // True once the child has ended (and been reaped by us).
    bool Poll() {
        // Serialises waiters on the same child, so one reaps and the others see ended. Once ended
        // is set, waitpid must not be called again: the system may give the pid to another
        // process.
        std::lock_guard lock(mutex);
        if (ended) {
            return true;
        }
        int st = 0;
        pid_t r = ::waitpid(pid, &st, WNOHANG);
        if (r == pid) {
            ended = true;
            status = st;
        } else if (r < 0 && errno == ECHILD) {
            ended = true; // reaped by someone else: the code is lost
            status = 0;
        }
        return ended;
    }

    // Waits up to ms real milliseconds for the end of the child.
    void WaitReal(int ms) {
        // The pidfd becomes readable when the child ends, which cuts the wait short. Nothing is
        // reaped here, so callers have to Poll afterwards.
        if (pidfd >= 0) {
            struct pollfd p {
                pidfd, POLLIN, 0
            };
            ::poll(&p, 1, ms);
        } else {
            ::usleep(static_cast<useconds_t>(std::min(ms, 2) * 1000));
        }
    }

    // Meaningful after Poll has returned true; before that, status is still 0 and would read as a
    // normal exit with code 0. An exit with 3 gives 3, and death by signal 11 gives 0xC000000B.
    DWORD ExitCode() {
        std::lock_guard lock(mutex);
        // Comes before the status, which would only tell of the SIGKILL and not of the code that
        // the caller of TerminateProcess asked for.
        if (terminatedWith) {
            return *terminatedWith;
        }
        if (WIFEXITED(status)) {
            return static_cast<DWORD>(WEXITSTATUS(status));
        }
        if (WIFSIGNALED(status)) {
            return 0xC0000000u + static_cast<DWORD>(WTERMSIG(status));
        }
        return 0;
    }

    pid_t pid;
    int pidfd = -1;
    std::mutex mutex;
    bool ended = false;
    int status = 0;
    // The code passed to TerminateProcess; empty unless a kill was requested.
    std::optional<DWORD> terminatedWith;
};

// Holds a share of the Child, as ThreadObject does, so closing one of the two handles leaves the
// other usable.
struct ProcessObject : KernelObject {
    static constexpr ObjectKind kKind = ObjectKind::Process;
    ObjectKind Kind() const override { return kKind; }
    std::shared_ptr<Child> child;
};

// The child's main thread: ends with the process.
struct ThreadObject : KernelObject {
    static constexpr ObjectKind kKind = ObjectKind::Thread;
    ObjectKind Kind() const override { return kKind; }
    std::shared_ptr<Child> child;
};

// Accepts either kind of handle, which is why waiting on the child's main thread amounts to
// waiting for the process.
std::shared_ptr<Child> ChildOf(HANDLE handle) {
    if (auto p = Lookup<ProcessObject>(handle)) {
        return p->child;
    }
    if (auto t = Lookup<ThreadObject>(handle)) {
        return t->child;
    }
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
}

bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

// Looks for a dot in the last component only: "a.b\run" has no extension, "a\run.bat" has one. A
// trailing dot as in "run." counts too, so no ".exe" is added to it.
bool HasExtension(std::string_view name) {
    size_t slash = name.find_last_of("\\/");
    return name.substr(slash == std::string_view::npos ? 0 : slash + 1).find('.') !=
           std::string_view::npos;
}

// The program's host path: as given (relative to the current directory), with ".exe" added
// when it has no extension, and for a bare name also in the program, system and Windows
// directories.
std::optional<fs::path> LocateProgram(const std::string& name) {
    std::vector<std::string> names{name};
    if (!HasExtension(name)) {
        names.push_back(name + ".exe");
    }
    // The name as given is tried before the one with ".exe", here and in each directory below.
    for (const auto& n : names) {
        if (auto host = tsroot::HostPath(n); host && IsFile(*host)) {
            return host;
        }
    }
    // A separator or colon makes the name a path, and a path is not searched for in other
    // directories.
    if (name.find_first_of("\\/:") == std::string::npos) {
        std::vector<std::string> dirs;
        // Yields nothing when the program's folder lies outside the root; the search then goes on
        // without it.
        if (auto self = ToWindows(ProgramHostDir())) {
            dirs.push_back(*self);
        }
        dirs.push_back(kSystemDirectory);
        dirs.push_back(kWindowsDirectory);
        for (const auto& dir : dirs) {
            for (const auto& n : names) {
                if (auto host = tsroot::HostPath(dir + "\\" + n); host && IsFile(*host)) {
                    return host;
                }
            }
        }
    }
    // The error is judged by the name as given: file not found if its folder exists, path not
    // found if the folder is missing or the path was refused.
    auto host = tsroot::HostPath(name);
    SetLastError(host ? MissingError(*host) : ERROR_PATH_NOT_FOUND);
    return std::nullopt;
}

// Builds the child's "name=value" list. A caller's block replaces this process's environment
// instead of adding to it; the variables that the kernel layer itself relies on are then removed
// and set afresh in both cases.
std::vector<std::string> ChildEnvironment(LPVOID block, const std::string& commandLine,
                                          const std::string& modulePath,
                                          const STARTUPINFOA* startup) {
    std::vector<std::string> env;
    if (block != nullptr) {
        // An ANSI block: NUL-terminated "name=value" strings, ended by an empty one.
        for (const char* p = static_cast<const char*>(block); *p != '\0'; p += std::strlen(p) + 1) {
            env.emplace_back(p);
        }
    } else {
        for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
            env.emplace_back(*e);
        }
    }
    auto drop = [&env](std::string_view name) {
        std::erase_if(env, [name](const std::string& kv) {
            // Requires the "=" right after the name, so dropping TS_ROOT removes "TS_ROOT=x" but
            // keeps "TS_ROOT2=x".
            return kv.size() > name.size() && kv.compare(0, name.size(), name) == 0 &&
                   kv[name.size()] == '=';
        });
    };
    for (std::string_view name : {std::string_view(kCommandLineEnv), std::string_view(kShowModeEnv),
                                  std::string_view(kModulePathEnv), std::string_view("TS_ROOT"),
                                  std::string_view("TS_VIRTUAL_CLOCK")}) {
        drop(name);
    }
    std::error_code ec;
    // Made absolute so that the root stays the same folder even if the child changes its current
    // directory.
    env.push_back("TS_ROOT=" + fs::absolute(tsroot::RootDir(), ec).string());
    // Read from this process and not from the caller's block, so parent and child agree on the
    // clock.
    const char* virtualClock = std::getenv("TS_VIRTUAL_CLOCK");
    if (virtualClock != nullptr && *virtualClock != '\0') {
        env.push_back(std::string("TS_VIRTUAL_CLOCK=") + virtualClock);
    } else if (tsclock::IsVirtual()) {
        env.push_back("TS_VIRTUAL_CLOCK=1");
    }
    env.push_back(std::string(kCommandLineEnv) + "=" + commandLine);
    env.push_back(std::string(kModulePathEnv) + "=" + modulePath);
    // Without the flag nothing is added, and since the old value was dropped above, the child does
    // not inherit the show mode this process was started with.
    if (startup != nullptr && (startup->dwFlags & STARTF_USESHOWWINDOW) != 0) {
        env.push_back(std::string(kShowModeEnv) + "=" + std::to_string(startup->wShowWindow));
    }
    return env;
}

// The pointers borrow from the strings, so the vector must stay alive and unchanged until the
// spawn is done. The closing null is what ends an argv or envp array.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> out;
    for (auto& s : strings) {
        out.push_back(s.data());
    }
    out.push_back(nullptr);
    return out;
}

// Takes the number posix_spawn returns, as that function reports failure by its result and not
// through errno.
DWORD SpawnError(int error) {
    switch (error) {
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case ENOEXEC:
        return ERROR_BAD_EXE_FORMAT;
    case ENOMEM:
    case EAGAIN:
        return ERROR_NOT_ENOUGH_MEMORY;
    default:
        return ERROR_GEN_FAILURE;
    }
}

} // namespace
} // namespace tskernel

using namespace tskernel;

BOOL WINAPI CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES,
                           LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID environment, LPCSTR,
                           LPSTARTUPINFOA startupInfo, LPPROCESS_INFORMATION info) {
    if ((applicationName == nullptr && commandLine == nullptr) || info == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // With no command line, the application name doubles as one. With no application name, the
    // program is the first token of the command line.
    std::string line = commandLine != nullptr ? commandLine : applicationName;
    std::string program = applicationName != nullptr ? applicationName : ProgramToken(line);
    if (program.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // LocateProgram has already set the last error when it fails.
    auto host = LocateProgram(program);
    if (!host) {
        return FALSE;
    }
    std::string modulePath = ToWindows(*host).value_or(host->string());

    std::vector<std::string> argv{host->string()};
    for (auto& a : ArgumentsAfterProgram(line)) {
        argv.push_back(std::move(a));
    }
    std::vector<std::string> env = ChildEnvironment(environment, line, modulePath, startupInfo);
    auto argvPtrs = Pointers(argv);
    auto envPtrs = Pointers(env);

    // A signal mask and ignored signals survive exec. The child therefore gets an empty mask and
    // default handling of SIGPIPE and SIGCHLD, whatever this process has set for itself.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, host->c_str(), nullptr, &attr, argvPtrs.data(), envPtrs.data());
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        SetLastError(SpawnError(rc));
        return FALSE;
    }
    // From here on the Child is responsible for reaping the process; both objects share it, so it
    // lives until the last of them is gone.
    auto child = std::make_shared<Child>(pid);
    auto process = std::make_shared<ProcessObject>();
    process->child = child;
    auto thread = std::make_shared<ThreadObject>();
    thread->child = child;
    info->hProcess = AddHandle(std::move(process));
    info->hThread = AddHandle(std::move(thread));
    info->dwProcessId = static_cast<DWORD>(pid);
    info->dwThreadId = static_cast<DWORD>(pid); // the main thread's id is the process id
    SetLastError(NO_ERROR);
    return TRUE;
}

UINT WINAPI WinExec(LPCSTR commandLine, UINT show) {
    if (commandLine == nullptr) {
        return ERROR_FILE_NOT_FOUND;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // The flag is what makes ChildEnvironment pass the show mode on.
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION info{};
    // CreateProcessA takes a writable command line, hence the copy.
    std::string line(commandLine);
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info)) {
        // By WinExec's convention a result above 31 means success, so errors must map to small
        // numbers. ERROR_BAD_EXE_FORMAT is 193 and would pass for success, hence ERROR_BAD_FORMAT,
        // which is 11.
        switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
            return ERROR_FILE_NOT_FOUND;
        case ERROR_PATH_NOT_FOUND:
            return ERROR_PATH_NOT_FOUND;
        case ERROR_BAD_EXE_FORMAT:
            return ERROR_BAD_FORMAT;
        default:
            return 0;
        }
    }
    // The caller gets no handles, so both are closed at once; a child still running then goes to
    // the Reaper.
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
    return 33;
}

DWORD WINAPI WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
    // Objects with a waitable go through the general wait; what remains for the loop below is a
    // child's process or thread handle.
    if (tskernel::WaitableOf(handle)) {
        return WaitForMultipleObjects(1, &handle, FALSE, milliseconds);
    }
    auto child = ChildOf(handle);
    if (!child) {
        return WAIT_FAILED;
    }
    const DWORD start = tsclock::TickCount();
    for (;;) {
        // Polled before the timeout is checked, so a wait of 0 ms works as a plain test of whether
        // the child has ended.
        if (child->Poll()) {
            return WAIT_OBJECT_0;
        }
        if (milliseconds == INFINITE) {
            // The end of the child normally wakes this early; the one-second limit just bounds
            // each round before the next Poll.
            child->WaitReal(1000);
            continue;
        }
        // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // gives 32.
        DWORD elapsed = tsclock::TickCount() - start;
        if (elapsed >= milliseconds) {
            return WAIT_TIMEOUT;
        }
        // Waits in slices of at most 10 ms without asking for more than is left: 25 ms becomes 10,
        // 10 and 5.
        DWORD step = std::min<DWORD>(milliseconds - elapsed, 10);
        if (tsclock::IsVirtual()) {
            // Give the real child a moment, then let the virtual time pass.
            child->WaitReal(1);
            // Checked again before virtual time is spent, so a child that ended during the real
            // wait does not cost the caller a step.
            if (child->Poll()) {
                return WAIT_OBJECT_0;
            }
            tsclock::SleepMs(step);
        } else {
            child->WaitReal(static_cast<int>(step));
        }
    }
}

// Poll has to come before ExitCode, because it fetches the status that ExitCode reads.
BOOL WINAPI GetExitCodeProcess(HANDLE process, LPDWORD exitCode) {
    auto object = Lookup<ProcessObject>(process);
    if (!object || exitCode == nullptr) {
        if (object) {
            SetLastError(ERROR_INVALID_PARAMETER);
        }
        return FALSE;
    }
    *exitCode = object->child->Poll() ? object->child->ExitCode() : STILL_ACTIVE;
    return TRUE;
}

BOOL WINAPI TerminateProcess(HANDLE process, UINT exitCode) {
    auto object = Lookup<ProcessObject>(process);
    if (!object) {
        return FALSE;
    }
    Child& child = *object->child;
    if (child.Poll()) {
        SetLastError(ERROR_ACCESS_DENIED); // it has ended already
        return FALSE;
    }
    {
        // Recorded before the signal is sent, so a waiter that reaps the child right after the
        // kill already finds the requested code. It is taken back if the kill fails.
        std::lock_guard lock(child.mutex);
        child.terminatedWith = exitCode;
    }
    if (::kill(child.pid, SIGKILL) != 0) {
        std::lock_guard lock(child.mutex);
        child.terminatedWith.reset();
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI GetCurrentProcessId() {
    return static_cast<DWORD>(::getpid());
}

DWORD WINAPI GetCurrentThreadId() {
    return static_cast<DWORD>(::gettid());
}

void WINAPI ExitProcess(UINT exitCode) {
    // Must precede std::exit, which runs static destructors and exit handlers; the modules' detach
    // entries thus still find the program's global state intact.
    DetachAllModules();
    std::exit(static_cast<int>(exitCode));
}

LPSTR WINAPI GetCommandLineA() {
    // Built once, on the first call; later calls return the same buffer.
    static std::string line = [] {
        if (const char* env = std::getenv(kCommandLineEnv); env != nullptr) {
            return std::string(env);
        }
        // Started by the host: the program's path and the host arguments, quoted.
        std::string out = QuoteArgument(ProgramPath());
        int fd = ::open("/proc/self/cmdline", O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            std::string raw;
            char buf[4096];
            ssize_t n;
            while ((n = ::read(fd, buf, sizeof buf)) > 0) {
                raw.append(buf, static_cast<size_t>(n));
            }
            ::close(fd);
            size_t pos = raw.find('\0'); // skip argv[0]
            // Walks the NUL-separated arguments. For "prog\0a\0b\0" pos goes from 4 to 6 to 8,
            // yielding a and b, and stops there because 9 is the size. If the last NUL is missing,
            // end is npos and substr takes the rest.
            while (pos != std::string::npos && pos + 1 < raw.size()) {
                size_t end = raw.find('\0', pos + 1);
                out += " " + QuoteArgument(raw.substr(pos + 1, end - pos - 1));
                pos = end;
            }
        }
        return out;
    }();
    return line.data();
}

void WINAPI GetStartupInfoA(LPSTARTUPINFOA info) {
    if (info == nullptr) {
        return;
    }
    std::memset(info, 0, sizeof *info);
    info->cb = sizeof *info;
    if (const char* env = std::getenv(kShowModeEnv); env != nullptr && *env != '\0') {
        char* end = nullptr;
        unsigned long mode = std::strtoul(env, &end, 10);
        // The whole value must be a number that fits a WORD: "5" is taken, while "5x" and "70000"
        // leave the flag clear.
        if (end != env && *end == '\0' && mode <= 0xFFFF) {
            info->dwFlags |= STARTF_USESHOWWINDOW;
            info->wShowWindow = static_cast<WORD>(mode);
        }
    }
}
