// What the port library needs from whatever carries the bytes to a printer.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace tsportlib {

class Transport {
  public:
    virtual ~Transport() = default;

    // Opens the far end for a reservation: 0, or the refusal (MFPL_REFUSED_*).
    virtual int Open(uint8_t portId, std::string_view ownerTag) = 0;
    virtual void Close() = 0;

    // Bytes accepted, or -1.
    virtual long Write(std::span<const uint8_t> bytes) = 0;
    // Bytes written straight to the port handle, or -1.
    virtual long WriteRaw(std::span<const uint8_t> bytes) { return Write(bytes); }
    // Bytes read: 0 none, negative a failure.
    virtual long Read(std::span<uint8_t> buffer) = 0;
    // A PJL reply into buffer (NUL-terminated): its length, or 0xFFFF nothing, 0xFFFE ask again.
    virtual uint16_t PjlReply(std::span<char> buffer, uint32_t flag, uint32_t mode) = 0;
    // The next one-byte status answer, 0xFFFF when none came.
    virtual uint16_t StatusByte() = 0;
    // A control request with the request and reply blocks; false when it failed.
    virtual bool DeviceRequest(uint32_t code, std::span<const uint8_t> input,
                               std::span<uint8_t> output, uint32_t value) = 0;
    // A timing or speed request straight to the port handle.
    virtual bool DirectRequest(uint32_t code, uint32_t input, uint32_t& output) = 0;
    virtual void SetMode(uint32_t mode) = 0;
    virtual void SetModel(uint32_t model) = 0;
};

// The transport the settings file chooses, or the test's choice (ts_portlib.h).
std::unique_ptr<Transport> MakeTransport();

} // namespace tsportlib
