// The legacy model's requests: register and command-byte packets, the status
// byte on request, the ready wait and the not-ready question.
#include "legacy.h"

#include "port.h"
#include "status.h"
#include "startup.h"

#include <windows.h>

#include <cstring>

namespace tslib {
namespace {

// Builds the legacy printer's small packets and reads its status back through the port driver.
// SendLegacyPacket fills the shared request record that PortIoctl works from, and LegacyQuery
// chains a command byte, a status request and a readback into Legacy().status. LegacyStatusStep
// and WaitLegacyReady are built on that query.
constexpr uint8_t kLead = 0x1C;
constexpr uint8_t kRegisterCommand = 0x9E;
constexpr uint8_t kByteCommand = 0x80;
constexpr uint8_t kStatusRequest[] = {0x1C, 0x8E, 0x04, 0x04};
constexpr uint8_t kStatusQuery = 0xFE;
constexpr uint8_t kFollowUpQueries[] = {0xFD, 0xFB, 0xF8};
constexpr uint8_t kNotReadyBits = 0x06;
constexpr uint8_t kBusyBit = 0x20;
constexpr DWORD kFirstQueryAfterMs = 1000;
constexpr DWORD kReadyBoundMs = 20000;
constexpr uint32_t kReadyPollMs = 100;

// One packet as a command block of the port driver.
int SendLegacyPacket(std::span<const uint8_t> packet, uint32_t request) {
    // The record is shared, so data, count and cleared reply are set anew before each request. The
    // count is one byte, which limits a packet to 255 bytes.
    SharedContext& ctx = *Shared();
    std::memcpy(ctx.portRequest + MFPL_REQ_DATA, packet.data(), packet.size());
    ctx.portRequest[MFPL_REQ_COUNT] = static_cast<uint8_t>(packet.size());
    ctx.portReply[MFPL_REPLY_CLEARED] = 0;
    return PortIoctl(request, Legacy().portHandle) != 0 ? 1 : 0;
}

// For example 0x40 is ready, while 0x20 is busy and 0xFF means no answer.
bool Ready(uint8_t status) {
    return status != LEGACY_NO_ANSWER && (status & kBusyBit) == 0;
}

} // namespace

// Created on first use and never deleted, so it stays valid through process exit.
LegacyState& Legacy() {
    static LegacyState* state = new LegacyState;
    return *state;
}

int SendLegacyRegister(uint8_t reg, uint8_t value) {
    const uint8_t packet[] = {kLead, kRegisterCommand, 0x05, reg, value};
    return SendLegacyPacket(packet, MFPL_IOCTL_COMMAND_BLOCK);
}

int SendLegacyByte(uint8_t byte) {
    const uint8_t packet[] = {kLead, kByteCommand, 0x04, byte};
    return SendLegacyPacket(packet, MFPL_IOCTL_COMMAND_BLOCK);
}

void LegacyQuery(uint8_t byte) {
    SharedContext& ctx = *Shared();
    LegacyState& legacy = Legacy();
    SendLegacyByte(byte);
    SendLegacyPacket(kStatusRequest, MFPL_IOCTL_LEGACY_DATA);
    // Preset so that an earlier answer left in the shared reply cannot pass for a new one.
    ctx.portReply[MFPL_REPLY_LEGACY_STATUS] = LEGACY_NO_ANSWER;
    legacy.status = PortIoctl(MFPL_IOCTL_LEGACY_READBACK, legacy.portHandle) != 0
                        ? ctx.portReply[MFPL_REPLY_LEGACY_STATUS]
                        : LEGACY_NO_ANSWER;
}

int LegacyStatusStep() {
    SharedContext& ctx = *Shared();
    LegacyQuery(kStatusQuery);
    if ((ctx.portReply[MFPL_REPLY_LEGACY_STATUS] & kNotReadyBits) != 0) {
        // Each query overwrites Legacy().status, so afterwards it holds the answer to the last
        // one, 0xF8, and that is what SendCopy tests.
        for (uint8_t query : kFollowUpQueries) {
            LegacyQuery(query);
        }
    }
    PortIoctl(MFPL_IOCTL_LEGACY_STATUS, Legacy().portHandle);
    return 1;
}

int WaitLegacyReady(int how) {
    LegacyState& legacy = Legacy();
    legacy.status = LEGACY_NO_ANSWER;
    if (how == 1) {
        LegacyQuery(kStatusQuery);
        return Ready(legacy.status) ? 1 : 0;
    }
    for (const DWORD start = GetTickCount();;) {
        const DWORD elapsed = GetTickCount() - start;
        // The first second only pumps messages. The query comes before the time check, so one last
        // query is made when the 20 s are up.
        if (elapsed > kFirstQueryAfterMs) {
            LegacyQuery(kStatusQuery);
            if (Ready(legacy.status)) {
                return 1;
            }
        }
        if (elapsed >= kReadyBoundMs) {
            return 0;
        }
        WaitPumping(kReadyPollMs);
    }
}

int AskPrinterNotReady() {
    // Only Cancel gives 0; a box that could not be shown returns 0 from MessageBoxA and so counts
    // as continue.
    return MessageBoxA(nullptr, "Printer is not ready, Do you want to continue?", "Warning",
                       MB_OKCANCEL) == IDCANCEL
               ? 0
               : 1;
}

} // namespace tslib
