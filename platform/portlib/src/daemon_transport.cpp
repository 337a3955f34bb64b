// The emulator transport to the emulator daemon: one connection per
// reservation, over the daemon's socket in the root.
#include "emulator_transport.h"
#include "emulator_wire.h"
#include "nqmfpl.h"

#include <algorithm>
#include <cstring>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace tsportlib {
namespace {

namespace wire = emulator::wire;

// How long a request may wait for the daemon beyond the wait it asks for.
constexpr uint32_t kDaemonSlackMs = 10000;

// The meaning of a, b and c depends on the operation; callers add text or data afterwards.
wire::Request Req(wire::Op op, uint32_t a = 0, uint32_t b = 0, uint32_t c = 0) {
    wire::Request request;
    request.op = op;
    request.a = a;
    request.b = b;
    request.c = c;
    return request;
}

// Each operation is one request and one response on fd_. An fd_ of -1 means no channel is held;
// Call then answers with nothing and the operations report their failure values.
class DaemonTransport final : public Transport {
  public:
    explicit DaemonTransport(uint32_t timeoutMs) : timeoutMs_(timeoutMs) {}
    ~DaemonTransport() override { Close(); }

    // Connects, sets the socket time limits, announces this process and then reserves the port.
    // Returns 0 or one of the negative refusals.
    int Open(uint8_t portId, std::string_view ownerTag) override {
        fd_ = wire::Connect(wire::SocketPath());
        if (fd_ < 0) {
            return MFPL_REFUSED_NO_PRINTER; // no printer answers at the far end
        }
        timeval limit{};
        // The socket must outwait the daemon, which may itself hold a read for timeoutMs_. A
        // timeout of 1250 gives 11250 ms, that is 11 s and 250000 µs.
        uint32_t ms = timeoutMs_ + kDaemonSlackMs;
        limit.tv_sec = ms / 1000;
        limit.tv_usec = static_cast<suseconds_t>(ms % 1000) * 1000;
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);

        wire::Request hello = Req(wire::Op::Hello, static_cast<uint32_t>(getpid()));
        hello.text = "host";
        wire::Request reserve = Req(wire::Op::Reserve, portId);
        reserve.text = std::string(ownerTag);
        auto greeted = wire::Call(fd_, hello);
        // The reservation is sent only after the greeting was answered. A missing answer to either
        // counts as no printer, while a nonzero result is translated into its refusal.
        auto reserved = greeted ? wire::Call(fd_, reserve) : std::nullopt;
        if (!reserved || reserved->result != 0) {
            close(fd_);
            // Keeps a later Close, also the one in the destructor, from releasing a channel that
            // was never granted or closing the descriptor twice.
            fd_ = -1;
            return reserved ? RefusalOf(reserved->result) : MFPL_REFUSED_NO_PRINTER;
        }
        portId_ = portId;
        return 0;
    }

    void Close() override {
        if (fd_ < 0) {
            return;
        }
        // The answer is ignored because the connection is closed either way.
        Call(Req(wire::Op::Release, portId_));
        close(fd_);
        fd_ = -1;
        portId_ = 0;
    }

    long Write(std::span<const uint8_t> bytes) override { return Send(wire::Op::Write, bytes); }
    long WriteRaw(std::span<const uint8_t> bytes) override {
        return Send(wire::Op::WriteRaw, bytes);
    }

    long Read(std::span<uint8_t> buffer) override {
        // The daemon does the waiting, so the read timeout travels with the request.
        auto response = Call(Req(wire::Op::Read, static_cast<uint32_t>(buffer.size()), timeoutMs_));
        if (!response) {
            return -1;
        }
        if (response->result <= 0) {
            return response->result;
        }
        // Takes the smallest of the three sizes: a result of 100 with 40 bytes attached and a
        // buffer of 64 copies 40.
        size_t count =
            std::min({static_cast<size_t>(response->result), response->data.size(), buffer.size()});
        std::memcpy(buffer.data(), response->data.data(), count);
        return static_cast<long>(count);
    }

    uint16_t PjlReply(std::span<char> buffer, uint32_t flag, uint32_t mode) override {
        if (buffer.empty()) {
            return 0xFFFF;
        }
        auto response = Call(Req(wire::Op::ReadPjl, flag, timeoutMs_, mode));
        if (!response) {
            return 0xFFFF;
        }
        auto result = static_cast<uint16_t>(response->result);
        // These two values are MFPL_PJL_NOTHING and MFPL_PJL_ASK_AGAIN; with either the caller's
        // buffer stays as it was.
        if (result != 0xFFFF && result != 0xFFFE) {
            std::memset(buffer.data(), 0, buffer.size());
            // The last byte is kept for the NUL left by the memset, so a buffer of 1024 takes at
            // most 1023 bytes of reply.
            size_t count = std::min(response->data.size(), buffer.size() - 1);
            std::memcpy(buffer.data(), response->data.data(), count);
        }
        return result;
    }

    uint16_t StatusByte() override {
        auto response = Call(Req(wire::Op::ReadStatusByte, 0, timeoutMs_));
        return response ? static_cast<uint16_t>(response->result) : 0xFFFF;
    }

    bool DeviceRequest(uint32_t code, std::span<const uint8_t> input, std::span<uint8_t> output,
                       uint32_t value) override {
        wire::Request request = Req(wire::Op::DeviceControl, code, value);
        request.data.assign(input.begin(), input.end());
        // The current contents of the output block go along too, so the daemon receives both
        // blocks.
        request.data2.assign(output.begin(), output.end());
        auto response = Call(request);
        if (!response || response->result != 1) {
            return false;
        }
        // Only a result of 1 changes the output, and a shorter reply leaves the tail of the block
        // untouched.
        std::memcpy(output.data(), response->data.data(),
                    std::min(output.size(), response->data.size()));
        return true;
    }

    bool DirectRequest(uint32_t code, uint32_t input, uint32_t& output) override {
        auto response = Call(Req(wire::Op::DirectControl, code, input));
        // The output is written on failure too: 0 without an answer, otherwise the value that came
        // with the response.
        output = response ? response->value : 0;
        return response && response->result == 1;
    }

    void SetMode(uint32_t mode) override { Call(Req(wire::Op::SetMode, mode)); }
    void SetModel(uint32_t model) override { Call(Req(wire::Op::SetModel, model)); }

  private:
    std::optional<wire::Response> Call(const wire::Request& request) {
        if (fd_ < 0) {
            return std::nullopt;
        }
        return wire::Call(fd_, request);
    }

    // Passes on the daemon's result, or -1 when no response came.
    long Send(wire::Op op, std::span<const uint8_t> bytes) {
        wire::Request request = Req(op);
        request.data.assign(bytes.begin(), bytes.end());
        auto response = Call(request);
        return response ? response->result : -1;
    }

    // Used twice: as the wait asked of the daemon and as the base of the socket limits.
    uint32_t timeoutMs_;
    int fd_ = -1;
    uint8_t portId_ = 0;
};

} // namespace

// Nothing is connected until Open is called.
std::unique_ptr<Transport> MakeDaemonTransport(uint32_t readTimeoutMs) {
    return std::make_unique<DaemonTransport>(readTimeoutMs);
}

} // namespace tsportlib
