// The library's lowest layer toward the printer: the port library's binding,
// the channel, transfers, and the port driver's register requests.
#pragma once

#include "packets.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace tslib {

// Results of the channel operations.
inline constexpr uint16_t PORT_HOLDS_OTHER = 0xFFFE;
inline constexpr uint16_t PORT_UNAVAILABLE = 0xFFFF;

// Register selectors and status bits.
inline constexpr uint16_t REGISTER_DATA = 1;
inline constexpr uint16_t REGISTER_STATUS = 2;
inline constexpr uint16_t REGISTER_CONTROL = 3;
inline constexpr uint8_t STATUS_NOT_BUSY = 0x80;
inline constexpr uint8_t STATUS_ACK = 0x40;
inline constexpr uint8_t STATUS_PAPER_END = 0x20;
inline constexpr uint8_t STATUS_SELECTED = 0x10;
inline constexpr uint8_t STATUS_NO_ERROR = 0x08;
inline constexpr uint8_t CONTROL_IDLE = 4;
inline constexpr uint8_t CONTROL_STROBE = 5;
inline constexpr uint8_t CONTROL_INITIALISE = 8;
inline constexpr uint8_t CONTROL_SELECT_IN = 12;

// Binding. 1 bound, 0 not (message 5701 shown).
int LoadPortLibrary();
void FreePortLibrary();

// Channel. A reservation made again by the holding process nests: only the
// matching last ReleasePort frees the channel, and that one also clears the
// channel handle of portChannel.
uint16_t ReservePort();
uint16_t ReleasePort();
uint32_t GetChannelHandle();
uint8_t WhoHoldsChannel();

// Transfers: counts as the port library gives them (-1 not bound).
long SendData(std::span<const uint8_t> bytes);
long ReceiveData(std::span<uint8_t> buffer);
long SendPacket(const Packet& packet);
long SendPjl(std::string_view text);
long SendPacketWithReply(std::span<const uint8_t> packet, std::span<uint8_t> reply);
long ReadPacketReply(std::span<uint8_t> reply);
uint16_t ReadStatusByte();
// Reads a PJL reply into pjlReply: 0xFFFF nothing, 0xFFFE ask again, other a reply.
uint16_t ReadPjlReply(uint32_t flag);
void SetPortMode(uint32_t mode);
void SetPortModel(uint32_t model);

// Port registers and requests: 1 done, 0 failed.
int PortIoctl(uint32_t code, uint32_t value);
int DirectIoctl(uint32_t code, uint32_t input, uint32_t* output, uint32_t* returned);
uint8_t ReadPortStatus(uint16_t selector);
int WritePortControl(uint16_t selector, uint8_t value);
int SendPacketByHandshake(const Packet& packet);
// Model 65 sends legacyList (its register list, less its last 10 bytes) as
// one command block; other models send the page-setup packets.
int SendPageSetup(std::span<const uint8_t> legacyList = {});

// Shows a message of the library's string table (see lib_message.h).
int ShowLibMessage(uint32_t stringId, int kind, const char* extra, uint32_t style);

} // namespace tslib
