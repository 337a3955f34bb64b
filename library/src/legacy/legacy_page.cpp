// One page on the legacy model: its register list, the paper selection bytes,
// and per copy the readiness wait, the setup, the data and the completion wait.
#include "legacy.h"

#include "session.h"
#include "port.h"
#include "status.h"
#include "startup.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

namespace tslib {
namespace {

// Prints one page on the legacy printer, copy by copy. PrintPageLegacy builds the register list
// once in Legacy().commands; for each copy it waits on the status register, lets SendCopy repeat
// status check, setup and paper selection until the data go out, and then waits again. The steps
// share Legacy(): the status queries refresh its status byte, pageChanged decides whether the
// paper bytes are sent, and lastPage carries the parameters over to the next page. The list must
// be built before SendCopy or SendLegacyData runs, because both read it through commandLength.
constexpr uint8_t kLead = 0x1C;
constexpr uint8_t kRegisterCommand = 0x9E;
constexpr uint16_t kPlacementBShift = 1372;
constexpr DWORD kRegisterWaitMs = 15000;
constexpr uint32_t kRegisterPollMs = 300;
constexpr DWORD kSendBoundMs = 20000;
constexpr uint32_t kSendRetryMs = 300;
constexpr DWORD kDataSettleMs = 70;
constexpr uint8_t kNotReadyBits = 0x06;
constexpr uint8_t kEndOfPage = 0x55;

struct PaperPair {
    uint16_t paperCode;
    uint8_t first;
    uint8_t second;
};
// Searched by paperCode and not indexed, since the codes jump from 9 to 256.
constexpr PaperPair kPaperPairs[] = {
    {0, 0xC1, 0xAE}, {1, 0xC2, 0xA2}, {2, 0xD6, 0xB0},   {3, 0xC1, 0x86},
    {4, 0xDF, 0xCE}, {5, 0xD6, 0xB9}, {6, 0xEF, 0xD9},   {7, 0xEF, 0xBF},
    {8, 0xEC, 0xC8}, {9, 0xEF, 0xEC}, {256, 0xDC, 0x80},
};
// Indexed by the source code, so only 0 to 2 are valid; SelectLegacyPaper checks that first.
constexpr uint8_t kSourceBytes[] = {0xB0, 0xAE, 0xB3};

const PaperPair* PaperPairOf(uint16_t paperCode) {
    for (const PaperPair& pair : kPaperPairs) {
        if (pair.paperCode == paperCode) {
            return &pair;
        }
    }
    return nullptr;
}

uint8_t High(uint32_t v) {
    return static_cast<uint8_t>((v >> 8) & 0xFF);
}
uint8_t Low(uint32_t v) {
    return static_cast<uint8_t>(v & 0xFF);
}

// Copies and page data are left out, so two pages that differ only in these compare equal and keep
// the paper.
LegacyPageParams ParamsOf(const PageCall& page) {
    return {page.placementA,     page.placementB, page.bytesPerLine, page.lines,
            page.resolutionCode, page.paperCode,  page.sourceCode};
}

// The status register read every 300 ms for up to 15 s until (status & 0x40)
// is clear (untilSet false) or set (untilSet true); a printer reporting an
// error is asked about. false: the user cancelled.
bool WaitRegister(uint8_t assumed, bool untilSet) {
    // The caller passes a value that fails its own test (0xFF when waiting for clear, 0x00 when
    // waiting for set), so the register is read at least once after a first 300 ms wait.
    uint8_t status = assumed;
    for (const DWORD start = GetTickCount(); GetTickCount() - start < kRegisterWaitMs;) {
        if (((status & STATUS_ACK) != 0) == untilSet) {
            return true;
        }
        WaitPumping(kRegisterPollMs);
        status = ReadPortStatus(REGISTER_STATUS);
        if ((status & STATUS_NO_ERROR) == 0 && AskPrinterNotReady() == 0) {
            return false;
        }
    }
    // Running out of time also gives true: only a cancel stops the page, and a printer that never
    // changes the bit merely costs 15 s.
    return true;
}

bool WritePageData(uint32_t port, std::span<const uint8_t> data) {
    const PFN_TsPortWriteFile write = Process().port.writeFile;
    DWORD written = 0;
    // A short write counts as a failure, as does a port without a write function.
    return write != nullptr &&
           write(port, data.data(), static_cast<DWORD>(data.size()), &written) != FALSE &&
           written == data.size();
}

enum class CopyOutcome { Sent, Cancelled, NotWritten };

// The sending step of one copy: status, setup, paper, status, data.
CopyOutcome SendCopy(const PageCall& page) {
    LegacyState& legacy = Legacy();
    const std::span<const uint8_t> list(legacy.commands.data(), legacy.commandLength);
    // A printer that is not ready or has lost its paper gets the paper chosen again.
    auto notReady = [&] {
        // An unanswered query leaves 0xFF in the status, and 0xFF & 0x06 is not zero, so silence
        // counts as not ready too.
        if ((legacy.status & kNotReadyBits) == 0) {
            return false;
        }
        legacy.pageChanged = true;
        return true;
    };
    // The wait sits in the loop header, so each continue below pauses 300 ms while the first pass
    // starts at once.
    for (const DWORD start = GetTickCount();; WaitPumping(kSendRetryMs)) {
        // If the user chooses to continue, this same pass goes on to try the copy. The start time
        // stays as it was, so a further pass asks again.
        if (GetTickCount() - start >= kSendBoundMs) {
            legacy.pageChanged = true;
            if (AskPrinterNotReady() == 0) {
                return CopyOutcome::Cancelled;
            }
        }
        LegacyStatusStep();
        if (notReady()) {
            if (AskPrinterNotReady() == 0) {
                return CopyOutcome::Cancelled;
            }
            continue;
        }
        if (SendPageSetup(list) != 1) {
            continue;
        }
        // Cleared only once all seven bytes went out. After a refused byte the flag stays set, and
        // the next pass repeats the setup and the whole selection. Later copies of the page find
        // it clear and skip the selection.
        if (legacy.pageChanged) {
            if (SelectLegacyPaper(page.paperCode, page.sourceCode) == 0) {
                continue;
            }
            legacy.pageChanged = false;
        }
        // Asked again because setup and paper bytes went out since the first check; the data must
        // not follow if the printer has dropped out meanwhile.
        LegacyStatusStep();
        if (notReady()) {
            if (AskPrinterNotReady() == 0) {
                return CopyOutcome::Cancelled;
            }
            continue;
        }
        if (!SendLegacyData({page.data, page.size})) {
            return CopyOutcome::NotWritten;
        }
        return CopyOutcome::Sent;
    }
}

} // namespace

void BuildLegacyPage(const PageCall& page) {
    LegacyState& legacy = Legacy();
    const uint16_t r = page.resolutionCode;
    uint8_t g = 0;
    uint8_t h = 0x7E;
    uint8_t k = 0x7E;
    if (r == 0) {
        g = 32;
        h = 0x7F;
        k = 0x7F;
    } else if (r == 1) {
        g = 32;
    } else if (r != 2) {
        h = Low(page.placementA);
        k = Low(r);
    }
    // Widened to 32 bits before the addition; High and Low then take the lower 16 bits. With
    // placementB 100 the sum is 1472 (0x05C0), sent as 0x05 and 0xC0.
    const uint32_t shiftedB = uint32_t{page.placementB} + kPlacementBShift;
    // An ordered sequence, not a map: registers such as 0x00, 0x58 and 0x6E appear twice with
    // different values. The last two rows must stay last, as SendLegacyData takes the final ten
    // bytes by position. The row count must match LEGACY_REGISTER_COUNT, or missing rows become
    // zero-filled packets for register 0. Half of bytesPerLine is sent in two bytes: 600 gives 300
    // (0x012C), so 0x01 and 0x2C.
    const uint8_t registers[LEGACY_REGISTER_COUNT][2] = {
        {0x6E, 0x27},
        {0x58, 0},
        {0x04, 0},
        {0x06, 0},
        {0x00, 0},
        {0x00, 3},
        {0x0A, 0},
        {0x08, 3},
        {0x02, g},
        {0x12, h},
        {0x14, k},
        {0x26, High(page.placementA)},
        {0x28, Low(page.placementA)},
        {0x1A, High(shiftedB)},
        {0x1C, Low(shiftedB)},
        {0x1E, Low(page.bytesPerLine >> 9u)},
        {0x20, Low(page.bytesPerLine >> 1u)},
        {0x2A, High(page.lines)},
        {0x2C, Low(page.lines)},
        {0x46, 2},
        {0x06, 28},
        {0x58, 3},
        {0x04, 18},
        {0x6E, 7},
        {0x3A, 2},
    };
    size_t at = 0;
    for (const auto& reg : registers) {
        const uint8_t packet[LEGACY_PACKET_SIZE] = {kLead, kRegisterCommand, 0x05, reg[0], reg[1]};
        std::memcpy(legacy.commands.data() + at, packet, sizeof packet);
        at += sizeof packet;
    }
    legacy.commandLength = static_cast<uint16_t>(at);
}

int SelectLegacyPaper(uint16_t paperCode, uint16_t sourceCode) {
    const PaperPair* pair = PaperPairOf(paperCode);
    // Reported as success on purpose of the retry loop: a 0 here would make SendCopy try the same
    // unknown code again on every pass.
    if (pair == nullptr || sourceCode >= sizeof kSourceBytes) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "nqtslib: model 65 has no selection bytes for paper %u from source %u: the "
                      "page prints on the paper selected before\n",
                      paperCode, sourceCode);
        OutputDebugStringA(line);
        return 1;
    }
    // Paper 1 from source 0 gives B0 67 C2 64 A2 61 F4.
    const uint8_t bytes[] = {
        kSourceBytes[sourceCode], 0x67, pair->first, 0x64, pair->second, 0x61, 0xF4};
    for (uint8_t b : bytes) {
        if (SendLegacyByte(b) == 0) {
            return 0;
        }
    }
    return 1;
}

bool SendLegacyData(std::span<const uint8_t> data) {
    SharedContext& ctx = *Shared();
    LegacyState& legacy = Legacy();
    // With the full list this is 125 - 10 = 115, the start of the last two packets. A list shorter
    // than ten bytes would wrap the subtraction.
    const size_t closing = legacy.commandLength - LEGACY_CLOSING_SIZE;
    std::memcpy(ctx.portRequest + MFPL_REQ_DATA, legacy.commands.data() + closing,
                LEGACY_CLOSING_SIZE);
    ctx.portRequest[MFPL_REQ_COUNT] = static_cast<uint8_t>(LEGACY_CLOSING_SIZE);
    ctx.portRequest[260] = 2;
    ctx.portReply[MFPL_REPLY_CLEARED] = 0;
    PortIoctl(MFPL_IOCTL_BEFORE_PAGE, legacy.portHandle);
    const bool written = WritePageData(legacy.portHandle, data);
    if (!written) {
        MessageBoxA(nullptr, "IOCTL Write Error", "Warning", MB_OK);
    }
    // The end of the page goes out either way, so the printer leaves its data mode.
    WritePortControl(REGISTER_CONTROL, CONTROL_IDLE);
    // Looks about every 10 ms for the paper-end bit, for 70 ms at most; the marker is sent whether
    // or not the bit appeared.
    for (const DWORD start = GetTickCount(); GetTickCount() - start < kDataSettleMs;) {
        if ((ReadPortStatus(REGISTER_STATUS) & STATUS_PAPER_END) != 0) {
            break;
        }
        Sleep(10);
    }
    // The marker has to be on the data register before the strobe, which tells the printer to take
    // it.
    WritePortControl(REGISTER_DATA, kEndOfPage);
    WritePortControl(REGISTER_CONTROL, CONTROL_STROBE);
    WritePortControl(REGISTER_CONTROL, CONTROL_IDLE);
    WritePortControl(REGISTER_DATA, 0xFF);
    return written;
}

DWORD PrintPageLegacy(const PageCall& page) {
    SharedContext& ctx = *Shared();
    LegacyState& legacy = Legacy();
    const LegacyPageParams params = ParamsOf(page);
    // The job start clears lastPage, so a job's first page selects its paper even if the previous
    // job used the same one.
    legacy.pageChanged = !legacy.lastPage || *legacy.lastPage != params;
    ctx.callerPort = legacy.portHandle;
    SendLegacyRegister(0x6E, 0x27);
    BuildLegacyPage(page);
    // With zero copies nothing is sent and the page counts as done.
    for (uint16_t copy = 0; copy < page.copies; ++copy) {
        if (!WaitRegister(0xFF, false)) {
            return PAGE_OFFER_AGAIN; // the user gave the page up: it did not come out
        }
        switch (SendCopy(page)) {
        case CopyOutcome::Sent:
            break;
        case CopyOutcome::Cancelled:
            return PAGE_OFFER_AGAIN;
        case CopyOutcome::NotWritten:
            return PAGE_NOT_SENT;
        }
        // The paper in force is this page's once its selection (if any) went out.
        legacy.lastPage = params;
        if (!WaitRegister(0x00, true)) {
            return PAGE_DONE; // the data are in the printer; the rest of the copies are given up
        }
        ReadPortStatus(REGISTER_STATUS);
        WaitLegacyReady(1);
    }
    return PAGE_DONE;
}

} // namespace tslib
