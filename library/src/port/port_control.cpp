// The port driver's requests: registers, the handshake transfer, page setup.
#include "port.h"
#include "process_context.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace tslib {
namespace {

// The limit applies to one byte, because the clock restarts for each; a 4-byte packet can
// therefore take nearly 24 seconds before it succeeds.
constexpr uint32_t kHandshakeByteTimeoutMs = 6000;
constexpr uint8_t kHandshakeReady = STATUS_NOT_BUSY | STATUS_SELECTED;

// Zero means that the selector has no request; ReadPortStatus and WritePortControl both test for
// it.
uint32_t ReadRequestOf(uint16_t selector) {
    switch (selector) {
    case REGISTER_DATA:
        return MFPL_IOCTL_READ_DATA;
    case REGISTER_STATUS:
        return MFPL_IOCTL_READ_STATUS;
    case REGISTER_CONTROL:
        return MFPL_IOCTL_READ_CONTROL;
    default:
        return 0;
    }
}

uint32_t WriteRequestOf(uint16_t selector) {
    switch (selector) {
    case REGISTER_DATA:
        return MFPL_IOCTL_WRITE_DATA;
    case REGISTER_STATUS:
        return MFPL_IOCTL_WRITE_STATUS;
    case REGISTER_CONTROL:
        return MFPL_IOCTL_WRITE_CONTROL;
    default:
        return 0;
    }
}

} // namespace

int PortIoctl(uint32_t code, uint32_t value) {
    auto& port = Process().port;
    SharedContext* ctx = Shared();
    if (port.deviceOperationControl == nullptr || ctx == nullptr) {
        return 0;
    }
    MFPL_REQUEST_CODE request{code, value};
    // Request and reply bytes travel in buffers of the shared context, so a caller fills
    // portRequest before this call and reads portReply after it. The handle is the stored one,
    // whereas DirectIoctl fetches a new one.
    BOOL done = port.deviceOperationControl(ctx->portChannel.handle, code, ctx->portRequest,
                                            ctx->portReply, &request);
    return done ? 1 : 0;
}

int DirectIoctl(uint32_t code, uint32_t input, uint32_t* output, uint32_t* returned) {
    auto& port = Process().port;
    SharedContext* ctx = Shared();
    if (port.deviceIoControl == nullptr || ctx == nullptr) {
        return 0;
    }
    ctx->portChannel.handle = GetChannelHandle();
    DWORD out = 0;
    DWORD got = 0;
    BOOL done = port.deviceIoControl(ctx->portChannel.handle, code, &input, sizeof input, &out,
                                     sizeof out, &got);
    // Both result pointers may be null. The values are copied even when the request fails, and
    // they start from zero.
    if (output != nullptr) {
        *output = out;
    }
    if (returned != nullptr) {
        *returned = got;
    }
    return done ? 1 : 0;
}

uint8_t ReadPortStatus(uint16_t selector) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return 0;
    }
    if (uint32_t code = ReadRequestOf(selector)) {
        PortIoctl(code, ctx->callerPort);
    }
    // An unknown selector sends no request, so this is the byte an earlier request left in the
    // reply buffer.
    return ctx->portReply[MFPL_REPLY_REGISTER];
}

int WritePortControl(uint16_t selector, uint8_t value) {
    SharedContext* ctx = Shared();
    uint32_t code = WriteRequestOf(selector);
    if (ctx == nullptr || code == 0) {
        return 0;
    }
    // Value and count have to be in the request buffer before PortIoctl hands it to the driver.
    ctx->portRequest[MFPL_REQ_DATA] = value;
    ctx->portRequest[MFPL_REQ_COUNT] = 1;
    return PortIoctl(code, ctx->callerPort);
}

int SendPacketByHandshake(const Packet& packet) {
    ReadPortStatus(REGISTER_STATUS);
    // The first reading is dropped and the second one decides.
    uint8_t status = ReadPortStatus(REGISTER_STATUS);
    // The two values differ in the not-busy bit alone. 0xF7 also has both ready bits set, so
    // without this test the loop below would run through and report success with no printer
    // attached.
    if (status == 0x77 || status == 0xF7) {
        return 0; // nothing behind the port
    }
    // The length byte is capped at the 6 bytes the array holds.
    size_t length = std::min<size_t>(packet[2], packet.size());
    for (size_t i = 0; i < length; ++i) {
        DWORD start = GetTickCount();
        while ((ReadPortStatus(REGISTER_STATUS) & kHandshakeReady) != kHandshakeReady) {
            if (GetTickCount() - start >= kHandshakeByteTimeoutMs) {
                return 0;
            }
            Sleep(1);
        }
        // The byte must be on the data lines before the strobe. Control values 5 and 4 differ in
        // bit 0, so the two writes after it form one pulse.
        WritePortControl(REGISTER_DATA, packet[i]);
        WritePortControl(REGISTER_CONTROL, CONTROL_STROBE);
        WritePortControl(REGISTER_CONTROL, CONTROL_IDLE);
    }
    return 1;
}

int SendPageSetup(std::span<const uint8_t> legacyList) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return 0;
    }
    if (ctx->configuredModel != 65) {
        return SendPageSetupPackets();
    }
    // The register list without its last 10 bytes, as one command block.
    size_t count = legacyList.size() > 10 ? legacyList.size() - 10 : 0;
    // The count has to fit both its single byte and the room behind the header: a list of 300
    // bytes leaves 290, which is cut to 255 or to the buffer room if that is smaller. A list of 10
    // bytes or fewer sends a count of 0.
    count = std::min<size_t>(count, std::min<size_t>(0xFF, PORT_REQUEST_SIZE - MFPL_REQ_DATA));
    std::memcpy(ctx->portRequest + MFPL_REQ_DATA, legacyList.data(), count);
    ctx->portRequest[MFPL_REQ_COUNT] = static_cast<uint8_t>(count);
    // Zeroed beforehand so that a value from an earlier request cannot be taken for the answer to
    // this one.
    ctx->portReply[MFPL_REPLY_CLEARED] = 0;
    return PortIoctl(MFPL_IOCTL_COMMAND_BLOCK, ctx->callerPort);
}

} // namespace tslib
