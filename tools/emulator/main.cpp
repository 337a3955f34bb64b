// tsprinter: starts, stops and steers the printer emulator daemon of the
// root in TS_ROOT.
//
//   tsprinter start [--model N] [--firmware TEXT] [--pages DIR] [...daemon options]
//   tsprinter stop | status | log
//   tsprinter fault NAME [ARG]
//   tsprinter clear [NAME]
#include "emulator_wire.h"

#include "ts_root.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Turns one command line into either a new daemon process or requests over the daemon's control
// socket. Commands that talk to the daemon go through ConnectControl, which hands out a connection
// only after the daemon has answered a Hello. Start and Stop do not take an accepted request as
// proof: they poll until the daemon answers, or until its process and socket are gone. Print and
// the command functions return the exit code, 0 for success and 1 for failure, and wrong arguments
// give 2.
extern char** environ;

namespace {

using emulator::wire::Op;
using emulator::wire::Request;

// Bounds both polling loops: the wait for a first answer in Start and the wait for the exit in
// Stop.
constexpr auto kWait = std::chrono::seconds(10);

int Usage() {
    std::fprintf(stderr, "usage: tsprinter start [options] | stop | status | log | "
                         "fault NAME [ARG] | clear [NAME]\n");
    return 2;
}

// A control connection to the daemon, or -1.
int ConnectControl() {
    int fd = emulator::wire::Connect(emulator::wire::SocketPath());
    if (fd < 0) {
        return -1;
    }
    Request hello;
    hello.op = Op::Hello;
    hello.text = "control";
    hello.a = static_cast<uint32_t>(::getpid());
    // A refused or unanswered hello closes the descriptor here, so a caller has something to close
    // only when the result is 0 or more.
    if (!emulator::wire::Call(fd, hello)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Uses a fresh connection for one request. An empty result covers both a failed connection and a
// failed call, and Print reports the two alike as not running.
std::optional<emulator::wire::Response> CallOnce(const Request& q) {
    int fd = ConnectControl();
    if (fd < 0) {
        return std::nullopt;
    }
    auto r = emulator::wire::Call(fd, q);
    ::close(fd);
    return r;
}

// Prefers a daemon lying beside the running executable, so a build tree or a moved installation
// uses its own pair. The compiled-in path serves when the link cannot be read or no such neighbour
// exists.
std::filesystem::path DaemonPath() {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = self.parent_path() / "tsprinterd";
        if (std::filesystem::exists(beside, ec)) {
            return beside;
        }
    }
    return TS_PRINTERD_PATH;
}

// A process that has exited but has not been reaped still accepts signal 0, so its state in /proc
// is read as well and a zombie counts as dead.
bool Alive(pid_t pid) {
    // Errors other than ESRCH, such as EPERM, mean that the process exists.
    if (pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH)) {
        return false;
    }
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The process name stands in parentheses and may itself hold spaces or parentheses, so the
    // last one is sought. In "42 (a) b) Z" it is at index 8 and the state letter at index 10.
    const size_t paren = line.rfind(')');
    return paren == std::string::npos || paren + 2 >= line.size() || line[paren + 2] != 'Z';
}

int Start(const std::vector<std::string>& options) {
    if (int fd = ConnectControl(); fd >= 0) {
        ::close(fd);
        std::fprintf(stderr, "tsprinter: the printer is already running\n");
        return 1;
    }
    const std::string daemon = DaemonPath().string();
    std::vector<std::string> args{daemon};
    args.insert(args.end(), options.begin(), options.end());
    // These pointers refer into the strings of args, which must not change or go away before the
    // spawn.
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    const std::string errPath = (tsroot::StateDir("printer") / "daemon.err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // Truncated at each start, so the text shown after a failure comes from this attempt.
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A session of its own keeps the daemon clear of the terminal's interrupt and hangup signals.
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    // posix_spawn returns the error number instead of setting errno.
    const int rc = posix_spawn(&pid, daemon.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        std::fprintf(stderr, "tsprinter: cannot start %s\n", daemon.c_str());
        return 1;
    }
    const auto until = std::chrono::steady_clock::now() + kWait;
    while (std::chrono::steady_clock::now() < until) {
        // An answered hello is the sign of readiness; the spawn's success says nothing about the
        // socket yet.
        if (int fd = ConnectControl(); fd >= 0) {
            ::close(fd);
            std::printf("printer started, pid %d\n", pid);
            return 0;
        }
        int status = 0;
        // A child that exits before answering ends the wait early, and its captured error output
        // is passed on.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            std::ifstream err(errPath);
            std::string text((std::istreambuf_iterator<char>(err)), {});
            std::fprintf(stderr, "tsprinter: the printer did not start\n%s", text.c_str());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::fprintf(stderr, "tsprinter: the printer does not answer\n");
    return 1;
}

int Stop() {
    int fd = ConnectControl();
    if (fd < 0) {
        std::printf("printer not running\n");
        return 0;
    }
    // Read while the daemon is still there. If the file cannot be read the pid stays 0, which
    // Alive takes for dead, and the socket's removal alone then decides.
    pid_t pid = 0;
    std::ifstream(tsroot::StateDir("printer") / "tsprinterd.pid") >> pid;
    Request q;
    q.op = Op::Stop;
    const bool asked = emulator::wire::Call(fd, q).has_value();
    ::close(fd);
    if (!asked) {
        std::fprintf(stderr, "tsprinter: the printer did not take the stop request\n");
        return 1;
    }
    const auto until = std::chrono::steady_clock::now() + kWait;
    const auto socket = emulator::wire::SocketPath();
    while (std::chrono::steady_clock::now() < until) {
        std::error_code ec;
        // Both must be gone before success is reported, so that a following start meets neither
        // the old process nor its socket.
        if (!Alive(pid) && !std::filesystem::exists(socket, ec)) {
            std::printf("printer stopped\n");
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::fprintf(stderr, "tsprinter: the printer did not stop\n");
    return 1;
}

int Print(const std::optional<emulator::wire::Response>& r) {
    if (!r) {
        std::fprintf(stderr, "tsprinter: the printer is not running\n");
        return 1;
    }
    // A nonzero result makes the text an error message, which goes to stderr instead of stdout.
    if (r->result != 0) {
        std::fprintf(stderr, "tsprinter: %s\n", r->text.c_str());
        return 1;
    }
    std::fputs(r->text.c_str(), stdout);
    return 0;
}

int ShowLog() {
    int fd = ConnectControl();
    if (fd < 0) {
        std::fprintf(stderr, "tsprinter: the printer is not running\n");
        return 1;
    }
    // The position to read from. The value of one answer is the start of the next request: after
    // an answer with value 40, the next one asks from 40.
    uint32_t next = 0;
    for (;;) {
        Request q;
        q.op = Op::GetLog;
        q.a = next;
        auto r = emulator::wire::Call(fd, q);
        if (!r) {
            ::close(fd);
            return 1;
        }
        std::fputs(r->text.c_str(), stdout);
        // An answer without text or without progress ends the loop, which would otherwise repeat
        // the same request.
        if (r->text.empty() || r->value == next) {
            break;
        }
        next = r->value;
    }
    ::close(fd);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Writing to a connection the daemon has closed then fails with an error instead of killing
    // this program.
    std::signal(SIGPIPE, SIG_IGN);
    if (argc < 2) {
        return Usage();
    }
    const std::string cmd = argv[1];
    std::vector<std::string> rest(argv + 2, argv + argc);
    if (cmd == "start") {
        return Start(rest);
    }
    if (cmd == "stop" && rest.empty()) {
        return Stop();
    }
    if (cmd == "status" && rest.empty()) {
        Request q;
        q.op = Op::Status;
        return Print(CallOnce(q));
    }
    if (cmd == "log" && rest.empty()) {
        return ShowLog();
    }
    if (cmd == "fault" && (rest.size() == 1 || rest.size() == 2)) {
        Request q;
        q.op = Op::SetFault;
        q.text = rest[0];
        if (rest.size() == 2) {
            char* end = nullptr;
            q.a = static_cast<uint32_t>(std::strtoul(rest[1].c_str(), &end, 10));
            // Rejects an argument without digits, where end stays at its start, and one with a
            // tail, such as "12x", where end stops at the x.
            if (end == rest[1].c_str() || *end != '\0') {
                return Usage();
            }
        }
        return Print(CallOnce(q));
    }
    if (cmd == "clear" && rest.size() <= 1) {
        Request q;
        q.op = Op::ClearFault;
        q.text = rest.empty() ? "" : rest[0];
        return Print(CallOnce(q));
    }
    return Usage();
}
