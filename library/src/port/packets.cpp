/*
 * Holds the process's packet templates, patches page values into them and sends them as a group.
 * FillPageSetupPackets has to run before SendPageSetupPackets, because sending takes whatever
 * bytes the templates hold at that moment. Patches stay in place from page to page until they are
 * overwritten or ResetTemplates restores the defaults.
 */
#include "packets.h"

#include "nqgdi_ini.h"
#include "port.h"
#include "process_context.h"

#include <windows.h>

namespace tslib {
namespace {

void Put16(Packet& packet, size_t at, uint16_t value) {
    // Low byte first: 0x0120 at index 3 puts 0x20 in byte 3 and 0x01 in byte 4.
    packet[at] = static_cast<uint8_t>(value & 0xFF);
    packet[at + 1] = static_cast<uint8_t>(value >> 8);
}

constexpr char kSideLetters[4] = {'C', 'S', 'c', 's'};

} // namespace

PacketTemplates& Templates() {
    static PacketTemplates templates;
    return templates;
}

void ResetTemplates() {
    Templates() = PacketTemplates{};
}

bool CommandHasReply(uint8_t command) {
    switch (command) {
    case 0x00:
    case 0x0F:
    case 0x10:
    case 0x12:
    case 0x15:
    case 0x1A:
    case 0x1B:
    case 0x1D:
    case 0x1F:
    case 0x25:
        return true;
    default:
        return false;
    }
}

void FixPacketTemplates() {
    auto& t = Templates();
    t.jobOption[2] = 4;
    t.jobOption[1] = 0x0C;
    t.resolution[2] = 4;
    t.density[2] = 4;
    t.packet23[2] = 4;
    t.packet11[2] = 4;
    t.statusQuery[2] = 3;
    // Length 3 ends the packet after its length byte, so the parameter at index 3 is kept in the
    // template but not sent.
    t.dataStart[2] = 3;
    t.pageCountQuery[2] = 3;
    t.afterStatusFour[2] = 3;
    t.packet20[2] = 3;
    // A length of 0 makes SendPacket return 0 without sending anything.
    t.packet16[2] = 0;
    t.packet18[4] = 0;
}

void FillPageSetupPackets(const PageSetup& page) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return;
    }
    if (ctx->detectedModel != 0) {
        FixPacketTemplates();
    }
    auto& t = Templates();
    Put16(t.placementB, 3, static_cast<uint16_t>(page.placementB));
    Put16(t.placementA, 3, static_cast<uint16_t>(page.placementA));
    Put16(t.bytesPerLine, 3, page.bytesPerLine);
    Put16(t.lines, 3, page.lines);
    t.paperSource[3] = static_cast<uint8_t>(page.paperSource);
    t.paper[3] = static_cast<uint8_t>(page.paperCode);
    // Values 0 to 3 pick a letter; a larger one leaves the previous letter and keeps the index
    // inside the table.
    if (ctx->currentJob.jobOption2 < 4) {
        t.sideLetter[3] = static_cast<uint8_t>(kSideLetters[ctx->currentJob.jobOption2]);
    }
    t.sideLetter[4] = 0;
    // An absent key reads as -1 (n = 7), which like 5 and 6 keeps the value in place.
    int settings = static_cast<int>(GetPrivateProfileIntA(
        nqgdi_ini::NetServers::Section, nqgdi_ini::NetServers::GDIJobSettings, -1, ctx->iniPath));
    // Bits 4 to 6 hold the level: 0x2F gives 2, and so a density byte of 48.
    int level = (settings & 0xFF) >> 4 & 0x7;
    if (level < 5) {
        t.density[3] = static_cast<uint8_t>(16 * (level + 1));
    }
    t.jobOption[3] = static_cast<uint8_t>(ctx->gdiJobSettings & 3);
    t.resolution[3] = static_cast<uint8_t>(page.resolutionCode);
    if (ctx->detectedModel == 68) {
        // The size goes out in units of 1024, low byte first: 0x100000 is 0x400 units, sent as
        // 0x00 and 0x04.
        t.pageSize[3] = static_cast<uint8_t>((page.size >> 10) & 0xFF);
        t.pageSize[4] = static_cast<uint8_t>((page.size >> 18) & 0xFF);
    }
    t.dataStart[3] = static_cast<uint8_t>(page.copies);
    t.packet23[3] = 0;
}

int SendPageSetupPackets() {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return 0;
    }
    auto& t = Templates();
    const Packet* group[] = {&t.placementB,  &t.placementA, &t.bytesPerLine, &t.lines,
                             &t.paperSource, &t.paper,      &t.sideLetter,   &t.density,
                             &t.jobOption,   &t.resolution};
    for (const Packet* packet : group) {
        // A short count or the -1 of an unbound library ends the group here; packets already sent
        // are not taken back.
        if (SendPacket(*packet) != (*packet)[2]) {
            return 0;
        }
    }
    if (ctx->detectedModel == 68 && SendPacket(t.pageSize) != t.pageSize[2]) {
        return 0;
    }
    return 1;
}

} // namespace tslib
