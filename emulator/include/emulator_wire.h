// The wire format between a host (the port library's emulator transport,
// or the control command) and the emulator daemon, over a Unix stream socket
// at tsroot::StateDir("printer") / "port.sock".
//
// Every message is a frame: a 32-bit little-endian payload length, then the
// payload. All integers are little-endian.
//
//   request payload:  u8 op, u32 a, u32 b, u32 c,
//                     u32 n1, n1 bytes text, u32 n2, n2 bytes data, u32 n3, n3 bytes data2
//   response payload: i32 result, u32 value,
//                     u32 n1, n1 bytes text, u32 n2, n2 bytes data
//
// The first request of a connection is Hello; text "host" or "control".
// A host's Hello is answered when its turn comes: the daemon serves one host
// at a time, in the order they said Hello; control connections are served at
// once. A host that closes its connection gives up its reservation and a
// page in progress.
//
// Requests (fields used; the rest 0 or empty) and their responses:
//   Hello          text role, a pid        -> value client id
//   Reserve        a port id, text tag     -> result 0 reserved, negative refused
//   Release        a port id               -> result
//   WhoReserved                            -> result owner byte (0xFF none)
//   GetHandle                              -> value handle
//   Write          data bytes              -> result count, -1 refused
//   WriteRaw       data bytes              -> result count, -1 refused
//   Read           a max bytes, b timeout  -> result count (0 nothing, -1 failed), data bytes
//   ReadStatusByte b timeout               -> result byte or 0xFFFF
//   ReadPjl        a flag, b timeout, c mode -> result length, 0xFFFF, 0xFFFE; data text
//   DeviceControl  a code, b value, data request block, data2 reply block
//                                          -> result 1 done / 0 failed, data reply block
//   DirectControl  a code, b input         -> result 1 / 0, value output word
//   SetMode        a mode                  -> result 0
//   SetModel       a model                 -> result 0
//   Status                                 -> text status lines
//   SetFault       text name, a argument   -> result 0, -1 with text error
//   ClearFault     text name or empty (all) -> result 0, -1 with text error
//   GetLog         a first index           -> text lines, value next index
//   Stop                                   -> result 0; the daemon then exits
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace emulator::wire {

enum class Op : uint8_t {
    Hello = 1,
    Reserve = 2,
    Release = 3,
    WhoReserved = 4,
    GetHandle = 5,
    Write = 6,
    WriteRaw = 7,
    Read = 8,
    ReadStatusByte = 9,
    ReadPjl = 10,
    DeviceControl = 11,
    DirectControl = 12,
    SetMode = 13,
    SetModel = 14,
    Status = 32,
    SetFault = 33,
    ClearFault = 34,
    GetLog = 35,
    Stop = 36,
};

inline constexpr uint32_t kMaxPayload = 64u << 20;

struct Request {
    Op op = Op::Hello;
    uint32_t a = 0;
    uint32_t b = 0;
    uint32_t c = 0;
    std::string text;
    std::vector<uint8_t> data;
    std::vector<uint8_t> data2;
};

struct Response {
    int32_t result = 0;
    uint32_t value = 0;
    std::string text;
    std::vector<uint8_t> data;
};

// Frames (length prefix included).
std::vector<uint8_t> EncodeRequest(const Request& request);
std::vector<uint8_t> EncodeResponse(const Response& response);
// Payloads (without the length prefix); nullopt when malformed.
std::optional<Request> DecodeRequest(std::span<const uint8_t> payload);
std::optional<Response> DecodeResponse(std::span<const uint8_t> payload);

// The socket of the daemon of the current root.
std::filesystem::path SocketPath();

// Blocking client helpers. Connect returns -1 on failure.
int Connect(const std::filesystem::path& socket);
bool SendFrame(int fd, std::span<const uint8_t> frame);
// Reads one payload; nullopt on end of stream, error or an oversized frame.
std::optional<std::vector<uint8_t>> ReceivePayload(int fd);
// Sends a request and waits for its response.
std::optional<Response> Call(int fd, const Request& request);

} // namespace emulator::wire
