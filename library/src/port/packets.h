// Command packets and PJL texts. A packet is the lead byte 0x1C, a command
// byte, its total length (3 to 6) and the parameters (16-bit ones
// little-endian). The templates are private to each process; senders patch
// them in place and send as many bytes as the length byte says.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace tslib {

using Packet = std::array<uint8_t, 6>;

inline constexpr uint8_t PACKET_LEAD = 0x1C;

struct PacketTemplates {
    Packet statusQuery{0x1C, 0x00, 0x05, 0x00, 0x00};
    Packet paper{0x1C, 0x01, 0x04, 0x00};
    Packet dataStart{0x1C, 0x02, 0x04, 0x01};
    Packet placementB{0x1C, 0x05, 0x05, 0x90, 0x00};
    Packet placementA{0x1C, 0x06, 0x05, 0x80, 0x00};
    Packet bytesPerLine{0x1C, 0x07, 0x05, 0x20, 0x01};
    Packet lines{0x1C, 0x08, 0x05, 0x00, 0x0C};
    Packet sideLetter{0x1C, 0x09, 0x05, 0x63, 0x00};
    Packet jobOption{0x1C, 0x0C, 0x04, 0x00};
    Packet pageSize{0x1C, 0x0E, 0x05, 0x00, 0x00};
    Packet clearUnitError70{0x1C, 0x0E, 0x03};
    Packet modelQuery{0x1C, 0x0F, 0x03};
    Packet clearUnitError{0x1C, 0x10, 0x04, 0x54};
    Packet packet11{0x1C, 0x11, 0x04, 0x00};
    Packet powerSave{0x1C, 0x13, 0x04, 0x0F};
    Packet resolution{0x1C, 0x14, 0x04, 0x00};
    Packet packet16{0x1C, 0x16, 0x05, 0x00, 0x00};
    Packet afterStatusFour{0x1C, 0x17, 0x03};
    Packet packet18{0x1C, 0x18, 0x05, 0x5D, 0xFF};
    Packet versionQuery{0x1C, 0x1B, 0x03};
    Packet paperSource{0x1C, 0x1C, 0x04, 0x00};
    Packet memoryQuery{0x1C, 0x1D, 0x03};
    Packet pageCountQuery{0x1C, 0x1F, 0x03};
    Packet packet20{0x1C, 0x20, 0x03};
    Packet density{0x1C, 0x21, 0x04, 0x00};
    Packet packet23{0x1C, 0x23, 0x04, 0x00};
    Packet leaveRaster{0x1C, 0x24, 0x03};
    Packet pausedQuery{0x1C, 0x25, 0x03};
    Packet answerSixteen{0x1C, 0x29, 0x03};
    Packet answerTwoHundredOne{0x1C, 0x2B, 0x03};
};

// This process's templates.
PacketTemplates& Templates();
// Back to the shipped bytes (tests, and a process that starts over).
void ResetTemplates();

// Packets whose command a reply follows (SendPacketWithReply reads it).
bool CommandHasReply(uint8_t command);

// PJL texts, each led by the exit language ESC "%-12345X@PJL" CR LF.
inline constexpr std::string_view PJL_FIRMWARE_QUERY =
    "\x1b%-12345X@PJL\r\n@PJL DEFAULT MANUALFEED=OFF\r\n@PJL INFO ID\r\n";
inline constexpr std::string_view PJL_CLEAR_UNIT_ERROR = "\x1b%-12345X@PJL\r\n@PJL CLRPUNITERR\r\n";
inline constexpr std::string_view PJL_POWERSAVE_OFF =
    "\x1b%-12345X@PJL\r\n@PJL DEFAULT POWERSAVE=OFF\r\n";
inline constexpr std::string_view PJL_POWERSAVE_ON =
    "\x1b%-12345X@PJL\r\n@PJL DEFAULT POWERSAVE=ON\r\n";
inline constexpr std::string_view PJL_ENTER_RASTER =
    "\x1b%-12345X@PJL\r\n@PJL ENTER LANGUAGE = TESSALINE\r\n";

static_assert(PJL_FIRMWARE_QUERY.size() == 58);
static_assert(PJL_CLEAR_UNIT_ERROR.size() == 33);
static_assert(PJL_POWERSAVE_OFF.size() == 43);
static_assert(PJL_POWERSAVE_ON.size() == 42);
static_assert(PJL_ENTER_RASTER.size() == 48);

// The page arguments the page-setup packets carry.
struct PageSetup {
    int16_t placementA;
    int16_t placementB;
    uint16_t bytesPerLine;
    uint16_t lines;
    uint32_t size;
    uint16_t resolutionCode;
    uint16_t paperCode;
    uint16_t paperSource;
    uint16_t copies;
};

// Once a model is known: the lengths and bytes the identified printers take.
void FixPacketTemplates();
// Fills the page-setup group for one page (the density comes from NQGDI.INI).
void FillPageSetupPackets(const PageSetup& page);
// Sends the page-setup group in order; 1 all taken whole, 0 not.
int SendPageSetupPackets();

} // namespace tslib
