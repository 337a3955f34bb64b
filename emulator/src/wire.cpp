/*
 * Packs requests and responses into frames, unpacks them again and moves them over a Unix stream
 * socket. A frame is a four-byte little-endian length, which doesn't count itself, followed by the
 * payload. The encoders return whole frames ready for SendFrame, while the decoders take the bare
 * payload that ReceivePayload hands back. Call joins these steps into one blocking exchange:
 * encode, send, receive, decode. Failure shows as an empty optional, false or -1.
 */
#include "emulator_wire.h"

#include "ts_root.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace emulator::wire {
namespace {

// Writes the low byte first whatever the machine's byte order: 0x01020304 goes out as 04 03 02 01.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

// An empty field still writes its four-byte zero count, so the reader can walk the fields in fixed
// order.
void PutBytes(std::vector<uint8_t>& out, std::span<const uint8_t> bytes) {
    Put32(out, static_cast<uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

std::span<const uint8_t> AsBytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// Fills in the four bytes the encoders reserve with Put32(out, 0). The frame must already hold
// them, or the subtraction wraps.
void SetLength(std::vector<uint8_t>& frame) {
    const uint32_t n = static_cast<uint32_t>(frame.size() - 4);
    for (int i = 0; i < 4; ++i) {
        frame[i] = static_cast<uint8_t>(n >> (8 * i));
    }
}

// Cursor over a payload. Once ok turns false it stays false, so a decoder can read all its fields
// and test once at the end. pos never passes in.size(), which keeps the subtractions from
// wrapping.
struct Reader {
    std::span<const uint8_t> in;
    size_t pos = 0;
    bool ok = true;

    uint32_t U32() {
        if (in.size() - pos < 4) {
            ok = false;
            return 0;
        }
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= uint32_t{in[pos + i]} << (8 * i);
        }
        pos += 4;
        return v;
    }
    // The returned span points into the payload and lives only as long as it does.
    std::span<const uint8_t> Bytes() {
        const uint32_t n = U32();
        if (!ok || in.size() - pos < n) {
            ok = false;
            return {};
        }
        auto s = in.subspan(pos, n);
        pos += n;
        return s;
    }
};

// Guards the cast to Op in DecodeRequest: 15 to 31 and 0 are refused.
bool IsOp(uint8_t v) {
    return (v >= 1 && v <= 14) || (v >= 32 && v <= 36);
}

} // namespace

std::vector<uint8_t> EncodeRequest(const Request& r) {
    std::vector<uint8_t> out;
    out.reserve(32 + r.text.size() + r.data.size() + r.data2.size());
    Put32(out, 0);
    out.push_back(static_cast<uint8_t>(r.op));
    Put32(out, r.a);
    Put32(out, r.b);
    Put32(out, r.c);
    PutBytes(out, AsBytes(r.text));
    PutBytes(out, r.data);
    PutBytes(out, r.data2);
    SetLength(out);
    return out;
}

std::vector<uint8_t> EncodeResponse(const Response& r) {
    std::vector<uint8_t> out;
    out.reserve(24 + r.text.size() + r.data.size());
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(r.result));
    Put32(out, r.value);
    PutBytes(out, AsBytes(r.text));
    PutBytes(out, r.data);
    SetLength(out);
    return out;
}

std::optional<Request> DecodeRequest(std::span<const uint8_t> payload) {
    if (payload.empty() || !IsOp(payload[0])) {
        return std::nullopt;
    }
    Reader rd{payload, 1};
    Request r;
    r.op = static_cast<Op>(payload[0]);
    r.a = rd.U32();
    r.b = rd.U32();
    r.c = rd.U32();
    auto text = rd.Bytes();
    auto data = rd.Bytes();
    auto data2 = rd.Bytes();
    // A payload with bytes left over is refused just like one that is too short.
    if (!rd.ok || rd.pos != payload.size()) {
        return std::nullopt;
    }
    r.text.assign(text.begin(), text.end());
    r.data.assign(data.begin(), data.end());
    r.data2.assign(data2.begin(), data2.end());
    return r;
}

std::optional<Response> DecodeResponse(std::span<const uint8_t> payload) {
    Reader rd{payload, 0};
    Response r;
    // Negative results survive the unsigned trip: -1 travels as 0xFFFFFFFF.
    r.result = static_cast<int32_t>(rd.U32());
    r.value = rd.U32();
    auto text = rd.Bytes();
    auto data = rd.Bytes();
    if (!rd.ok || rd.pos != payload.size()) {
        return std::nullopt;
    }
    r.text.assign(text.begin(), text.end());
    r.data.assign(data.begin(), data.end());
    return r;
}

std::filesystem::path SocketPath() {
    return tsroot::StateDir("printer") / "port.sock";
}

// The caller owns the returned descriptor and must close it.
int Connect(const std::filesystem::path& socketPath) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string path = socketPath.string();
    // A path that exactly fills sun_path is refused too, because the terminating zero needs a
    // place.
    if (path.size() >= sizeof addr.sun_path) {
        return -1;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SendFrame(int fd, std::span<const uint8_t> frame) {
    size_t done = 0;
    while (done < frame.size()) {
        // With MSG_NOSIGNAL a vanished peer gives an error here instead of a SIGPIPE that could
        // end the process.
        ssize_t n = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

namespace {

// End of stream before len bytes counts as failure; a len of 0 succeeds without reading.
bool ReadAll(int fd, uint8_t* buf, size_t len) {
    size_t done = 0;
    while (done < len) {
        ssize_t n = ::read(fd, buf + done, len - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

std::optional<std::vector<uint8_t>> ReceivePayload(int fd) {
    uint8_t head[4];
    if (!ReadAll(fd, head, 4)) {
        return std::nullopt;
    }
    // The top byte is widened first, since shifting a promoted int of 0x80 or more by 24 would
    // reach the sign bit.
    const uint32_t n = head[0] | (head[1] << 8) | (head[2] << 16) | (uint32_t{head[3]} << 24);
    // Checked before allocating. The refused payload stays unread, so the stream is no longer at a
    // frame boundary.
    if (n > kMaxPayload) {
        return std::nullopt;
    }
    std::vector<uint8_t> payload(n);
    if (!ReadAll(fd, payload.data(), n)) {
        return std::nullopt;
    }
    return payload;
}

std::optional<Response> Call(int fd, const Request& request) {
    if (!SendFrame(fd, EncodeRequest(request))) {
        return std::nullopt;
    }
    auto payload = ReceivePayload(fd);
    if (!payload) {
        return std::nullopt;
    }
    return DecodeResponse(*payload);
}

} // namespace emulator::wire
