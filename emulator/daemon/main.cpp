// tsprinterd: the printer emulator as a daemon of the root, in real time.
#include "emulator.h"
#include "emulator_wire.h"
#include "options.h"
#include "server.h"

#include "ts_clock.h"
#include "ts_root.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Set by the signal handler and read by Serve once per round, so a signal ends the daemon through
// the normal cleanup in main.
std::atomic<bool> g_stop{false};

void OnSignal(int) {
    g_stop.store(true);
}

// A socket file left by a dead daemon refuses the connection and counts as not running. The Hello
// asks for a control connection because that is answered at once, while a host's Hello waits until
// the hosts before it have left.
bool AlreadyRunning(const std::filesystem::path& socket) {
    int fd = emulator::wire::Connect(socket);
    if (fd < 0) {
        return false;
    }
    emulator::wire::Request hello;
    hello.op = emulator::wire::Op::Hello;
    hello.text = "control";
    const bool answered = emulator::wire::Call(fd, hello).has_value();
    ::close(fd);
    return answered;
}

int Listen(const std::filesystem::path& socket) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = socket.string();
    // The terminating NUL must fit too, hence >= and the size() + 1 in the copy.
    if (path.size() >= sizeof addr.sun_path) {
        std::fprintf(stderr, "tsprinterd: socket path too long: %s\n", path.c_str());
        return -1;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 16) != 0) {
        std::perror("tsprinterd: bind");
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto settings = emulator::ParseDaemonOptions(args, &error);
    if (!settings) {
        std::fprintf(stderr, "tsprinterd: %s\n", error.c_str());
        return 2;
    }
    tsclock::UseReal();
    // A peer that closes early must show up as a write error instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGTERM, OnSignal);
    std::signal(SIGINT, OnSignal);

    const auto dir = tsroot::StateDir("printer");
    const auto socket = emulator::wire::SocketPath();
    // This has to come before Listen, which unlinks the path and would take the socket away from a
    // running daemon.
    if (AlreadyRunning(socket)) {
        std::fprintf(stderr, "tsprinterd: a printer already answers on %s\n", socket.c_str());
        return 1;
    }
    int listenFd = Listen(socket);
    if (listenFd < 0) {
        return 1;
    }
    const auto pidFile = dir / "tsprinterd.pid";
    std::ofstream(pidFile) << ::getpid() << "\n";

    std::ofstream log(dir / "printer.log", std::ios::trunc);
    {
        // The log is declared outside this block because the sink holds a reference to it until
        // the printer is gone.
        emulator::Printer printer(*settings);
        printer.SetLogSink([&log](const emulator::LogEntry& e) {
            log << emulator::FormatLogEntry(e) << "\n";
            log.flush();
        });
        emulator::Serve(printer, listenFd, g_stop);
    }
    ::close(listenFd);
    ::unlink(socket.c_str());
    // With an error code, a pid file that is already gone does not throw at exit.
    std::error_code ec;
    std::filesystem::remove(pidFile, ec);
    return 0;
}
