/*
 * Runs the device transport through the public entry points with no hardware. Register requests go
 * through an ioctl hook to FakePort, which plays the port and logs what it was asked, while data
 * bytes go to and from the fixture's device file. A test sets up the fake's registers, reserves
 * the channel with Reserve, makes a request and then checks the reply block, the registers or the
 * log. The hook has to be in place before the reservation, since claiming the port already passes
 * through it.
 */
#include "nqmfpl.h"
#include "portlib_fixture.h"

#include <linux/lp.h>
#include <linux/ppdev.h>

#include <array>
#include <vector>

namespace {

// The registers behind a fake parallel port, served through the ioctl hook.
struct FakePort {
    uint8_t data = 0;
    uint8_t status = 0xD8;
    uint8_t control = 4;
    bool claimFails = false;
    bool readsFail = false;
    std::vector<unsigned long> requests;

    // Logs each request before answering, failing ones included, so a test can also prove that a
    // request never got here.
    int Ioctl(unsigned long request, void* argument) {
        requests.push_back(request);
        auto* byte = static_cast<unsigned char*>(argument);
        switch (request) {
        case PPCLAIM:
            return claimFails ? -1 : 0;
        case PPRELEASE:
            return 0;
        // The register value is stored even when the read is set to fail. Code that copies the
        // byte without checking the result would therefore be noticed.
        case PPRSTATUS:
            *byte = status;
            return readsFail ? -1 : 0;
        case PPRDATA:
            *byte = data;
            return readsFail ? -1 : 0;
        case PPRCONTROL:
            *byte = control;
            return readsFail ? -1 : 0;
        case PPWDATA:
            data = *byte;
            return 0;
        case PPWCONTROL:
            control = *byte;
            return 0;
        // The printer-class request delivers its status as an int, not as a single byte like the
        // ppdev ones.
        case LPGETSTATUS:
            *static_cast<int*>(argument) = status;
            return readsFail ? -1 : 0;
        default:
            return -1;
        }
    }
};

class DeviceTransport : public PortlibRoot {
  protected:
    void SetUp() override {
        PortlibRoot::SetUp();
        tsportlib::SetDeviceIoctl([this](int, unsigned long request, void* argument) {
            return port_.Ioctl(request, argument);
        });
    }
    // The port is freed while the hook still leads to port_, and the hook is removed before the
    // fixture, whose address it captured, is destroyed.
    void TearDown() override {
        mfplFreePortH(MFPL_PORT_ID, 0);
        tsportlib::SetDeviceIoctl({});
        PortlibRoot::TearDown();
    }

    // The settings are written first because mfplResvPortH reads them while it makes the
    // transport. The kind is given outright, so the device's name does not decide it.
    void Reserve(const char* kind) {
        UseDevice(device_.string(), std::string("Kind=") + kind + "\n");
        ASSERT_EQ(mfplResvPortH(MFPL_PORT_ID, MFPL_OWNER_TAG, 1, 0, 0, 0), 0);
    }

    BOOL Request(DWORD code) {
        MFPL_REQUEST_CODE pair{code, 0};
        return mfplDeviceOperationControl(mfplGetHandle(), code, request_.data(), reply_.data(),
                                          &pair);
    }

    FakePort port_;
    std::array<BYTE, MFPL_REQUEST_BLOCK> request_{};
    std::array<BYTE, MFPL_REPLY_BLOCK> reply_{};
};

TEST_F(DeviceTransport, RegisterRequestsOnAParallelPort) {
    Reserve("ppdev");
    // Data, status and control hold different values, so a reply taken from the wrong register
    // shows up.
    port_.data = 0x3C;
    port_.control = 0x0C;
    struct ReadCase {
        DWORD code;
        size_t offset;
        uint8_t expected;
    };
    const ReadCase reads[] = {
        {MFPL_IOCTL_READ_STATUS, MFPL_REPLY_REGISTER, 0xD8},
        {MFPL_IOCTL_READ_DATA, MFPL_REPLY_REGISTER, 0x3C},
        {MFPL_IOCTL_READ_CONTROL, MFPL_REPLY_REGISTER, 0x0C},
        {MFPL_IOCTL_LEGACY_STATUS, MFPL_REPLY_REGISTER, 0xD8},
        {MFPL_IOCTL_LEGACY_READBACK, MFPL_REPLY_LEGACY_STATUS, 0xD8},
    };
    for (const auto& c : reads) {
        // Cleared each time, since several cases share an offset and a value left by the case
        // before could pass for an answer.
        reply_.fill(0);
        EXPECT_TRUE(Request(c.code)) << std::hex << c.code;
        EXPECT_EQ(reply_[c.offset], c.expected) << std::hex << c.code;
    }

    request_[MFPL_REQ_COUNT] = 1;
    request_[MFPL_REQ_DATA] = 0x55;
    EXPECT_TRUE(Request(MFPL_IOCTL_WRITE_DATA));
    EXPECT_EQ(port_.data, 0x55);
    request_[MFPL_REQ_DATA] = 8;
    EXPECT_TRUE(Request(MFPL_IOCTL_WRITE_CONTROL));
    EXPECT_EQ(port_.control, 8);
    EXPECT_FALSE(Request(MFPL_IOCTL_WRITE_STATUS)) << "the status register is read-only";
    EXPECT_FALSE(Request(0x16A4FC)) << "unknown request";
    EXPECT_TRUE(Request(MFPL_IOCTL_JOB_START));

    // A command block goes to the device as data.
    request_[MFPL_REQ_COUNT] = 3;
    request_[3] = 0x1C;
    request_[4] = 0x0F;
    request_[5] = 0x03;
    EXPECT_TRUE(Request(MFPL_IOCTL_COMMAND_BLOCK));
    // The length is given outright and must match the count of 3 in the request: the bytes at
    // offsets 3 to 5 arrive, without the header before them.
    EXPECT_EQ(DeviceBytes(), std::string("\x1C\x0F\x03", 3));

    // A failed read leaves the previous value in place.
    reply_[MFPL_REPLY_REGISTER] = 0x42;
    port_.readsFail = true;
    EXPECT_FALSE(Request(MFPL_IOCTL_READ_STATUS));
    EXPECT_EQ(reply_[MFPL_REPLY_REGISTER], 0x42);
}

TEST_F(DeviceTransport, PrinterClassDeviceHasOnlyAStatusRegister) {
    Reserve("lp");
    // Differs from the fake's initial 0xD8, so the reply must come from a read made now.
    port_.status = 0x98;
    EXPECT_TRUE(Request(MFPL_IOCTL_READ_STATUS));
    EXPECT_EQ(reply_[MFPL_REPLY_REGISTER], 0x98);
    EXPECT_FALSE(Request(MFPL_IOCTL_READ_DATA));
    request_[MFPL_REQ_DATA] = 8;
    EXPECT_FALSE(Request(MFPL_IOCTL_WRITE_CONTROL));
    // The log holds the one status read: the two refused requests were turned down without an
    // ioctl, and reserving this kind of device claims nothing.
    EXPECT_EQ(port_.requests, (std::vector<unsigned long>{LPGETSTATUS}));
}

TEST_F(DeviceTransport, TimingAndSpeedRequestsOnTheHandle) {
    Reserve("ppdev");
    DWORD input = 0;
    DWORD output = 7;
    DWORD returned = 0;
    EXPECT_TRUE(TsPortDeviceIoControl(mfplGetHandle(), MFPL_IOCTL_TIMING, &input, 4, &output, 4,
                                      &returned));
    EXPECT_EQ(returned, 4u);
    // The timing request is carried out as a read of the status register, here the last request in
    // the log.
    EXPECT_EQ(port_.requests.back(), static_cast<unsigned long>(PPRSTATUS));
    input = 5;
    EXPECT_TRUE(
        TsPortDeviceIoControl(mfplGetHandle(), MFPL_IOCTL_SPEED, &input, 4, &output, 4, &returned));
    // The channel is held, so the wrong handle is the sole reason for the failure.
    EXPECT_FALSE(TsPortDeviceIoControl(0x1234, MFPL_IOCTL_SPEED, &input, 4, &output, 4, &returned))
        << "a handle the port library did not give out";
}

TEST_F(DeviceTransport, AParallelPortThatCannotBeClaimedRefusesTheReservation) {
    port_.claimFails = true;
    UseDevice(device_.string(), "Kind=ppdev\n");
    EXPECT_EQ(mfplResvPortH(MFPL_PORT_ID, MFPL_OWNER_TAG, 1, 0, 0, 0), MFPL_REFUSED_NO_PORT);
    // The lock file was already taken when the claim failed, so this checks that the refusal gave
    // it back.
    EXPECT_EQ(mfplWhoResvChn(), MFPL_NO_OWNER);
}

TEST_F(DeviceTransport, RepliesAreReadFromTheDevice) {
    Reserve("lp");
    // The temporary stream is closed at the end of the statement, so the bytes are in the file
    // before the read starts.
    std::ofstream(device_, std::ios::binary) << "@PJL INFO ID\r\n\"RL\"\r\n\f";
    char reply[MFPL_PJL_BUFFER];
    WORD length = mfplBoiseProtocol(reply, 0, 1);
    // 12 characters of "@PJL INFO ID", 2 of line end, 4 of the quoted RL, 2 of line end and the
    // form feed make 21; the closing NUL is not counted.
    EXPECT_EQ(length, 21);
    EXPECT_STREQ(reply, "@PJL INFO ID\r\n\"RL\"\r\n\f");
    EXPECT_EQ(mfplBoiseProtocol(reply, 0, 1), MFPL_PJL_NOTHING) << "nothing more";
    EXPECT_EQ(mfplNQZGetStatusByte(), 0xFFFF);
}

} // namespace
