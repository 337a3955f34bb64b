// The daemon as real processes: started and stopped by the control command,
// host processes served one after the other over the socket.
#include "emulator.h"
#include "emulator_wire.h"
#include "host_script.h"

#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// POSIX leaves this declaration to the program. It is passed on so that the tool runs with the
// test's own environment.
extern char** environ;

namespace emulator {
namespace {

using wire::Op;
using wire::Request;

// Runs tsprinter with the arguments; its output goes to *out.
int RunTool(std::vector<std::string> args, const std::filesystem::path& outFile,
            std::string* out = nullptr) {
    // The program path must go in before the pointers below are taken, because argv points into
    // the strings of args and inserting later would invalidate them.
    args.insert(args.begin(), TSPRINTER_PATH);
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Redirects standard output only. Truncating means a file reused by several runs holds just
    // the latest text.
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn reports failure through its return value, and then there is no child to wait
    // for.
    if (rc != 0) {
        return -1;
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Read only after the child has been waited for, so all it wrote is there.
    if (out != nullptr) {
        std::ifstream f(outFile);
        std::stringstream s;
        s << f.rdbuf();
        *out = s.str();
    }
    // A tool ended by a signal gives -1, which no normal exit status can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A host over the socket, as the port library's transport will be.
struct WireHost {
    int fd = -1;
    // Kept between calls: what StartPage sets here is sent along with later Device calls too,
    // since Device replaces only the count and the first byte.
    std::array<uint8_t, kRequestBlockSize> req{};

    // The host counts as open only once its Hello is answered, so this blocks while the daemon is
    // serving someone else.
    bool Open() {
        fd = wire::Connect(wire::SocketPath());
        Request hello;
        hello.op = Op::Hello;
        hello.text = "host";
        return fd >= 0 && wire::Call(fd, hello).has_value();
    }
    ~WireHost() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    // Returns the daemon's result, or -99 when the exchange itself failed, a value that none of
    // the comparisons here expect.
    int32_t Call(Op op, uint32_t a = 0, std::vector<uint8_t> data = {}, std::string text = {}) {
        Request q;
        q.op = op;
        q.a = a;
        q.data = std::move(data);
        q.text = std::move(text);
        auto r = wire::Call(fd, q);
        return r ? r->result : -99;
    }
    // Sends the whole request block with one value byte and returns the register byte of the
    // reply. An empty optional means failure, so a register value of 0 is still success.
    std::optional<uint8_t> Device(uint32_t code, uint8_t value = 0) {
        Request q;
        q.op = Op::DeviceControl;
        q.a = code;
        req[kReqCount] = 1;
        req[kReqBytes] = value;
        q.data.assign(req.begin(), req.end());
        q.data2.assign(kReplyBlockSize, 0);
        auto r = wire::Call(fd, q);
        // The size is checked before the reply is indexed.
        if (!r || r->result != 1 || r->data.size() != kReplyBlockSize) {
            return std::nullopt;
        }
        return r->data[kReplyRegister];
    }
    // Polls up to 500 times with 10 ms between, so it gives up after about 5 seconds plus the time
    // of the calls. A failed read just counts as not yet.
    bool WaitStatus(uint8_t mask, uint8_t want) {
        for (int i = 0; i < 500; ++i) {
            auto s = Device(kReadStatus);
            if (s && (*s & mask) == want) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // Page setup and the data start of a model-70 page.
    bool StartPage(uint16_t bpl, uint16_t lines) {
        const std::vector<uint8_t> dataStart = {0x1C, 0x02, 0x03};
        // The three data start bytes are placed in the block for both control calls and then
        // really written at the end.
        std::copy(dataStart.begin(), dataStart.end(), req.begin() + kReqBytes);
        req[kReqDataKind] = 2;
        req[kReqJobStart] = 1;
        req[kReqJobStart2] = 4;
        Request q;
        q.op = Op::DeviceControl;
        q.data2.assign(kReplyBlockSize, 0);
        // Sizes go out low byte first: 24 becomes 0x18 0x00. The 5 compared with is the full
        // packet length.
        bool ok = Call(Op::Write, 0, {0x1C, 0x07, 0x05, uint8_t(bpl), uint8_t(bpl >> 8)}) == 5 &&
                  Call(Op::Write, 0, {0x1C, 0x08, 0x05, uint8_t(lines), uint8_t(lines >> 8)}) == 5;
        // Job start goes before the before-data call. Both are sent even if the page setup failed;
        // ok remembers any failure.
        for (uint32_t code : {uint32_t{kJobStart}, uint32_t{kBeforeData}}) {
            req[kReqCount] = 3;
            q.a = code;
            q.data.assign(req.begin(), req.end());
            auto r = wire::Call(fd, q);
            ok = ok && r && r->result == 1;
        }
        return ok && Call(Op::Write, 0, dataStart) == 3;
    }
    bool PrintPage(const std::vector<uint8_t>& page, uint16_t bpl, uint16_t lines) {
        // Data may follow only after status bits 6 and 3 are both set and the control value 12 is
        // written.
        if (!StartPage(bpl, lines) || !WaitStatus(0x48, 0x48) || !Device(kWriteControl, 12)) {
            return false;
        }
        const auto data = test::LzrwLiterals(page);
        // After the raw data, bit 6 must drop before the control value goes back to 4.
        if (Call(Op::WriteRaw, 0, data) != static_cast<int32_t>(data.size()) ||
            !WaitStatus(0x40, 0x00) || !Device(kWriteControl, 4)) {
            return false;
        }
        // Repeats the query until the status byte is 0, at most 200 times with 20 ms between.
        // Other values and failed calls both lead to another try.
        for (int i = 0; i < 200; ++i) {
            Call(Op::Write, 0, {0x1C, 0x1F, 0x03});
            Request q;
            q.op = Op::ReadStatusByte;
            q.b = 100;
            auto r = wire::Call(fd, q);
            if (r && r->result == 0) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
};

// Runs fn in a child process; its exit status is 0 when fn returned true.
int InChild(const std::function<bool()>& fn) {
    // gtest failures recorded in the child would be lost with it, so fn reports through its return
    // value alone. _exit also skips the exit handlers and buffered output inherited from the test
    // process.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(fn() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One daemon lives through the whole test, so the page counts and log texts checked at the end
// depend on the hosts that came before.
TEST(Daemon, ServesHostsInTurnAndStopsCleanly) {
    test::TempRoot root;
    const auto out = root.dir / "out.txt";
    const auto pages = root.dir / "pages";
    ASSERT_EQ(
        RunTool({"start", "--model", "70", "--pages", pages.string(), "--page-ms", "50"}, out), 0);
    EXPECT_NE(RunTool({"start"}, out), 0) << "a second start is refused";
    const auto page = test::TestPage(24, 10);

    // A host process prints a page and leaves properly.
    EXPECT_EQ(InChild([&] {
                  WireHost h;
                  return h.Open() && h.Call(Op::Reserve, kPortId, {}, "SORVANE|TCMD|1") == 0 &&
                         h.PrintPage(page, 24, 10) && h.Call(Op::Release, kPortId) == 0;
              }),
              0);
    // A host process dies in the middle of a page, holding the channel.
    EXPECT_EQ(InChild([&] {
                  // Nothing releases the channel here. Returning destroys h, and the closed socket
                  // is all the daemon gets to notice.
                  WireHost h;
                  return h.Open() && h.Call(Op::Reserve, kPortId, {}, "SORVANE|TCMD|1") == 0 &&
                         h.StartPage(24, 10);
              }),
              0);
    // The next host finds the channel free and the printer ready.
    EXPECT_EQ(InChild([&] {
                  WireHost h;
                  return h.Open() && h.Call(Op::Reserve, kPortId, {}, "SORVANE|TCMD|1") == 0 &&
                         h.PrintPage(page, 24, 10);
              }),
              0);

    // One host at a time: a second host's Hello waits until the first has gone.
    {
        WireHost first;
        ASSERT_TRUE(first.Open());
        // Connecting and sending succeed although nobody is served yet, as the kernel queues both.
        // wire::Call would wait for the answer and block the test.
        int second = wire::Connect(wire::SocketPath());
        Request hello;
        hello.op = Op::Hello;
        hello.text = "host";
        ASSERT_TRUE(wire::SendFrame(second, wire::EncodeRequest(hello)));
        pollfd p{second, POLLIN, 0};
        // A return of 0 is the timeout: no answer came within 300 ms.
        EXPECT_EQ(::poll(&p, 1, 300), 0) << "not served while the first host is connected";
        ::close(first.fd);
        // Keeps the destructor from closing the same descriptor number a second time.
        first.fd = -1;
        EXPECT_EQ(::poll(&p, 1, 5000), 1);
        EXPECT_TRUE(wire::ReceivePayload(second));
        ::close(second);
    }

    std::string text;
    ASSERT_EQ(RunTool({"fault", "paper-out"}, out), 0);
    ASSERT_EQ(RunTool({"status"}, out, &text), 0);
    // Three hosts started a page, but the one abandoned halfway isn't counted.
    EXPECT_NE(text.find("pages printed 2"), std::string::npos) << text;
    EXPECT_NE(text.find("conditions paper-out"), std::string::npos) << text;
    EXPECT_NE(RunTool({"fault", "smoke"}, out), 0);
    ASSERT_EQ(RunTool({"clear"}, out), 0);
    ASSERT_EQ(RunTool({"status"}, out, &text), 0);
    EXPECT_NE(text.find("conditions none"), std::string::npos) << text;
    ASSERT_EQ(RunTool({"log"}, out, &text), 0);
    EXPECT_NE(text.find("page in progress dropped (host gone)"), std::string::npos);
    EXPECT_NE(text.find("released: host gone"), std::string::npos);

    ASSERT_EQ(RunTool({"stop"}, out), 0);
    // Checked right after the command returns, so stop must not finish before the socket file is
    // gone.
    EXPECT_FALSE(std::filesystem::exists(wire::SocketPath()));
    EXPECT_NE(RunTool({"status"}, out), 0) << "gone";
    EXPECT_TRUE(std::filesystem::exists(pages / "page-0001.png"));
    EXPECT_TRUE(std::filesystem::exists(pages / "page-0002.png"));
    // The dropped page uses up no number: the third host's page became page-0002.
    EXPECT_FALSE(std::filesystem::exists(pages / "page-0003.png"));
}

} // namespace
} // namespace emulator
