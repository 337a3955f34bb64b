// The default transport: the emulator daemon of the root, in real time.
#include "emulator_wire.h"
#include "nqmfpl.h"
#include "portlib_fixture.h"
#include "probe_process.h"

#include <chrono>
#include <cstring>
#include <thread>

namespace {

// Starts a real emulator daemon for each test and waits until its socket accepts a connection.
class DaemonTransport : public PortlibRoot {
  protected:
    void SetUp() override {
        PortlibRoot::SetUp();
        std::filesystem::remove(tsportlib::SettingsPath()); // the default transport
        std::vector<std::string> args{TSPRINTERD, "--model", "68"};
        // The pointers lead into the strings of args, which must stay alive and unchanged until
        // posix_spawn has returned.
        std::vector<char*> argv;
        for (auto& a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        ASSERT_EQ(posix_spawn(&daemon_, TSPRINTERD, nullptr, nullptr, argv.data(), environ), 0);
        // Up to 250 tries 20 ms apart give the daemon about 5 seconds. The trial connection is
        // closed at once so that it does not stay open as a client.
        for (int i = 0; i < 250; ++i) {
            int fd = emulator::wire::Connect(emulator::wire::SocketPath());
            if (fd >= 0) {
                close(fd);
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        FAIL() << "the emulator daemon did not start";
    }
    void TearDown() override {
        // The port is freed while the daemon still runs, so the release has someone to reach.
        mfplFreePortH(MFPL_PORT_ID, 0);
        // With daemon_ at -1, kill would signal every process it is permitted to, hence the guard.
        if (daemon_ > 0) {
            kill(daemon_, SIGTERM);
            waitpid(daemon_, nullptr, 0);
        }
        PortlibRoot::TearDown();
    }

    pid_t daemon_ = -1;
};

TEST_F(DaemonTransport, ConversationThroughTheDaemonSocket) {
    ASSERT_EQ(mfplResvPortH(MFPL_PORT_ID, MFPL_OWNER_TAG, 1, 0, 0, 0), 0);
    const std::string query = "\x1b%-12345X@PJL\r\n@PJL INFO ID\r\n";
    EXPECT_EQ(mfplSendCmdDataH(MFPL_PORT_ID, reinterpret_cast<const BYTE*>(query.data()),
                               static_cast<DWORD>(query.size()), mfplGetHandle()),
              static_cast<LONG>(query.size()));
    char reply[MFPL_PJL_BUFFER];
    WORD answer = mfplBoiseProtocol(reply, 0, 1);
    ASSERT_NE(answer, MFPL_PJL_NOTHING);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(std::string(reply).rfind("@PJL INFO ID", 0), 0u) << reply;

    BYTE request[MFPL_REQUEST_BLOCK] = {};
    BYTE output[MFPL_REPLY_BLOCK] = {};
    MFPL_REQUEST_CODE pair{MFPL_IOCTL_READ_STATUS, 0};
    EXPECT_TRUE(mfplDeviceOperationControl(mfplGetHandle(), MFPL_IOCTL_READ_STATUS, request, output,
                                           &pair));
    // Both bits of the mask, 0x10 and 0x08, must be set; the others may have any value.
    EXPECT_EQ(output[MFPL_REPLY_REGISTER] & 0x18, 0x18) << "selected, no error";
    DWORD speed = 3;
    DWORD out = 0;
    DWORD returned = 0;
    EXPECT_TRUE(
        TsPortDeviceIoControl(mfplGetHandle(), MFPL_IOCTL_SPEED, &speed, 4, &out, 4, &returned));
    EXPECT_EQ(mfplFreePortH(MFPL_PORT_ID, 0), 0);
}

// The holder is a separate process, killed without freeing the port. Both its lock on the channel
// file and its reservation at the daemon have to vanish with it for the last call to succeed.
TEST_F(DaemonTransport, ADeadHolderLeavesThePortFree) {
    ProbeProcess holder(PORTLIB_PROBE);
    ASSERT_EQ(holder.Ask("reserve"), "0");
    EXPECT_EQ(mfplResvPortH(MFPL_PORT_ID, MFPL_OWNER_TAG, 1, 0, 0, 0), MFPL_REFUSED_BUSY);
    holder.Kill();
    EXPECT_EQ(mfplWhoResvChn(), MFPL_NO_OWNER);
    EXPECT_EQ(mfplResvPortH(MFPL_PORT_ID, MFPL_OWNER_TAG, 1, 0, 0, 0), 0)
        << "the daemon let go of the dead host too";
}

TEST_F(DaemonTransport, NoDaemonRefusesTheReservation) {
    kill(daemon_, SIGTERM);
    waitpid(daemon_, nullptr, 0);
    // The process has been reaped, so its id must not be signalled or waited for again in
    // TearDown.
    daemon_ = -1;
    EXPECT_EQ(mfplResvPortH(MFPL_PORT_ID, MFPL_OWNER_TAG, 1, 0, 0, 0), MFPL_REFUSED_NO_PRINTER)
        << "no printer answers: read as power or cable trouble";
    // The lock file was taken before the transport failed to open; this checks that it was given
    // back.
    EXPECT_EQ(mfplWhoResvChn(), MFPL_NO_OWNER);
}

} // namespace
