/*
 * Carries the port library's traffic over a Linux character device, either a parallel port through
 * ppdev or a printer-class device. Open takes the device and, for ppdev, claims the port; Close
 * undoes both in reverse. Data moves by write and by poll followed by read on one descriptor,
 * while register requests become ioctls. Those ioctls pass through DoIoctl, where a process-wide
 * hook can replace the real call.
 */
#include "device_transport.h"

#include "nqmfpl.h"
#include "ts_portlib.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/lp.h>
#include <linux/ppdev.h>
#include <mutex>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tsportlib {
namespace {

// Guards g_ioctl, which all transports of the process share.
std::mutex g_ioctlMutex;
IoctlFunction g_ioctl;

int DoIoctl(int fd, unsigned long request, void* argument) {
    IoctlFunction hook;
    {
        // The hook is copied under the lock but called outside it, so a hook may call
        // SetDeviceIoctl without deadlock, and replacing it cannot destroy a function that is
        // still running.
        std::lock_guard lock(g_ioctlMutex);
        hook = g_ioctl;
    }
    if (hook) {
        return hook(fd, request, argument);
    }
    return ::ioctl(fd, request, argument);
}

// Ppdev can read all three registers and write Data and Control; an lp device offers only Status,
// for reading.
enum class Register { Data, Status, Control };

class DeviceTransport final : public Transport {
  public:
    explicit DeviceTransport(PortSettings settings) : settings_(std::move(settings)) {}
    ~DeviceTransport() override { Close(); }

    // The port id and owner tag play no part here, since the configured path alone selects the
    // device. Returns 0 or a refusal.
    int Open(uint8_t, std::string_view) override {
        if (settings_.device.empty()) {
            return MFPL_REFUSED_NO_PORT;
        }
        fd_ = open(settings_.device.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
        if (fd_ < 0) {
            return errno == EBUSY ? MFPL_REFUSED_BUSY : MFPL_REFUSED_NO_PORT;
        }
        if (settings_.deviceKind == DeviceKind::Ppdev && DoIoctl(fd_, PPCLAIM, nullptr) != 0) {
            // Reads errno before close, which may overwrite it.
            const int refusal = errno == EBUSY ? MFPL_REFUSED_BUSY : MFPL_REFUSED_NO_PORT;
            close(fd_);
            fd_ = -1;
            return refusal;
        }
        return 0;
    }

    void Close() override {
        if (fd_ < 0) {
            return;
        }
        // The release needs the descriptor, so it must come before the close.
        if (settings_.deviceKind == DeviceKind::Ppdev) {
            DoIoctl(fd_, PPRELEASE, nullptr);
        }
        close(fd_);
        fd_ = -1;
    }

    // Repeats until all bytes are out, because write may accept only a part. An error after 100 of
    // 300 bytes returns 100; -1 means that nothing was written.
    long Write(std::span<const uint8_t> bytes) override {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = write(fd_, bytes.data() + done, bytes.size() - done);
            // A signal arrived before any byte was taken, so the same piece is tried again.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            done += static_cast<size_t>(n);
        }
        if (done == 0 && !bytes.empty()) {
            return -1;
        }
        return static_cast<long>(done);
    }

    long Read(std::span<uint8_t> buffer) override {
        return ReadWithin(buffer, settings_.readTimeoutMs);
    }

    uint16_t PjlReply(std::span<char> buffer, uint32_t, uint32_t) override {
        // Below two bytes there is no room for one byte of reply and its NUL.
        if (buffer.size() < 2) {
            return MFPL_PJL_NOTHING;
        }
        std::memset(buffer.data(), 0, buffer.size());
        // Leaves out the last byte, so the zero from the memset always ends the text.
        auto room =
            std::span<uint8_t>(reinterpret_cast<uint8_t*>(buffer.data()), buffer.size() - 1);
        long n = ReadWithin(room, settings_.readTimeoutMs);
        if (n <= 0) {
            return MFPL_PJL_NOTHING;
        }
        // At least 1 from here on, which keeps room[have - 1] inside the buffer.
        size_t have = static_cast<size_t>(n);
        // A reply ends with a form feed; the rest of a message follows closely.
        while (have < room.size() && room[have - 1] != 0x0C) {
            // The first piece may take the full read timeout, but later ones get 100 ms each; a
            // longer pause ends the collecting.
            long more = ReadWithin(room.subspan(have), 100);
            if (more <= 0) {
                break;
            }
            have += static_cast<size_t>(more);
        }
        // Without a form feed at the end the reply counts as unfinished, whether the device paused
        // or the buffer filled up.
        if (room[have - 1] != 0x0C) {
            return MFPL_PJL_ASK_AGAIN;
        }
        return static_cast<uint16_t>(have);
    }

    uint16_t StatusByte() override {
        uint8_t byte = 0;
        // A status byte is at most 0xFF, so 0xFFFF cannot be mistaken for one.
        return ReadWithin({&byte, 1}, settings_.readTimeoutMs) == 1 ? byte : 0xFFFF;
    }

    // Maps the port driver's control codes to register access or plain writes. The fixed offsets
    // are used without a check, so the blocks must have the sizes given in nqmfpl.h. A failed
    // request leaves the output unchanged.
    bool DeviceRequest(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                       uint32_t) override {
        uint8_t value = 0;
        switch (code) {
        case MFPL_IOCTL_READ_DATA:
            return ReadInto(Register::Data, output, MFPL_REPLY_REGISTER);
        case MFPL_IOCTL_READ_STATUS:
        case MFPL_IOCTL_LEGACY_STATUS:
            return ReadInto(Register::Status, output, MFPL_REPLY_REGISTER);
        case MFPL_IOCTL_READ_CONTROL:
            return ReadInto(Register::Control, output, MFPL_REPLY_REGISTER);
        // Reads the same register as the status requests above but stores it at offset 264, not
        // 263.
        case MFPL_IOCTL_LEGACY_READBACK:
            return ReadInto(Register::Status, output, MFPL_REPLY_LEGACY_STATUS);
        case MFPL_IOCTL_WRITE_DATA:
            value = input[MFPL_REQ_DATA];
            return WriteRegister(Register::Data, value);
        case MFPL_IOCTL_WRITE_CONTROL:
            value = input[MFPL_REQ_DATA];
            return WriteRegister(Register::Control, value);
        case MFPL_IOCTL_WRITE_STATUS:
            return false; // the status register is read-only
        case MFPL_IOCTL_COMMAND_BLOCK:
        case MFPL_IOCTL_LEGACY_DATA: {
            size_t count = input[MFPL_REQ_COUNT];
            // The count comes from a single byte, so it is at most 255; the limit matters only for
            // a block shorter than the 412 bytes of a full request. A partial write counts as
            // failure, and a count of 0 succeeds.
            count = std::min(count, input.size() - MFPL_REQ_DATA);
            return Write(input.subspan(MFPL_REQ_DATA, count)) == static_cast<long>(count);
        }
        case MFPL_IOCTL_JOB_START:
        case MFPL_IOCTL_JOB_START2:
        case MFPL_IOCTL_JOB_START3:
        case MFPL_IOCTL_BEFORE_PAGE:
        case MFPL_IOCTL_JOB_END:
            // Bookkeeping of the original port driver; a plain port needs none.
            return true;
        default:
            return false;
        }
    }

    bool DirectRequest(uint32_t code, uint32_t input, uint32_t& output) override {
        output = 0;
        if (code == MFPL_IOCTL_TIMING) {
            // One round trip to the port: what the calibration times.
            uint8_t status = 0;
            return ReadRegister(Register::Status, status);
        }
        if (code == MFPL_IOCTL_SPEED) {
            speed_ = input;
            return true;
        }
        return false;
    }

    void SetMode(uint32_t) override {}
    void SetModel(uint32_t) override {}

  private:
    // Waits for input, then reads once, so fewer bytes than requested may come back. Returns 0
    // when nothing arrived in time and -1 on an error.
    long ReadWithin(std::span<uint8_t> buffer, uint32_t timeoutMs) {
        if (buffer.empty()) {
            return 0;
        }
        pollfd waitFor{fd_, POLLIN, 0};
        int ready = poll(&waitFor, 1, static_cast<int>(timeoutMs));
        if (ready == 0) {
            return 0;
        }
        if (ready < 0) {
            // An interrupted wait counts as no data yet.
            return errno == EINTR ? 0 : -1;
        }
        // An error or hang-up on the device also ends the poll with a positive result; this read
        // then tells which it was.
        ssize_t n = read(fd_, buffer.data(), buffer.size());
        if (n < 0) {
            return errno == EAGAIN || errno == EINTR ? 0 : -1;
        }
        return static_cast<long>(n);
    }

    bool ReadRegister(Register reg, uint8_t& value) {
        if (settings_.deviceKind == DeviceKind::Lp) {
            if (reg != Register::Status) {
                return false;
            }
            int status = 0;
            // LPGETSTATUS fills a whole int, of which the low byte is the status; the ppdev
            // requests below fill a single byte.
            if (DoIoctl(fd_, LPGETSTATUS, &status) != 0) {
                return false;
            }
            value = static_cast<uint8_t>(status);
            return true;
        }
        unsigned long request = reg == Register::Data     ? PPRDATA
                                : reg == Register::Status ? PPRSTATUS
                                                          : PPRCONTROL;
        unsigned char byte = 0;
        if (DoIoctl(fd_, request, &byte) != 0) {
            return false;
        }
        value = byte;
        return true;
    }

    bool ReadInto(Register reg, std::span<uint8_t> output, size_t offset) {
        uint8_t value = 0;
        if (!ReadRegister(reg, value)) {
            return false; // the previous value stays
        }
        output[offset] = value;
        return true;
    }

    bool WriteRegister(Register reg, uint8_t value) {
        // After this check only Data and Control remain, so the choice below needs just two cases.
        if (settings_.deviceKind != DeviceKind::Ppdev || reg == Register::Status) {
            return false;
        }
        unsigned char byte = value;
        return DoIoctl(fd_, reg == Register::Data ? PPWDATA : PPWCONTROL, &byte) == 0;
    }

    PortSettings settings_;
    int fd_ = -1;
    uint32_t speed_ = 0;
};

} // namespace

// Takes effect with the next ioctl of every device transport in the process; a call already under
// way keeps its copy of the old hook.
void SetDeviceIoctl(IoctlFunction function) {
    std::lock_guard lock(g_ioctlMutex);
    g_ioctl = std::move(function);
}

// The settings are copied into the transport, and the device is not touched until Open.
std::unique_ptr<Transport> MakeDeviceTransport(const PortSettings& settings) {
    return std::make_unique<DeviceTransport>(settings);
}

} // namespace tsportlib
