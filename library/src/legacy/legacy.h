// The legacy model-65 page path: the page setup as a list of register
// packets, paper and source as single command bytes, the page data written
// straight to the port handle, readiness from the port's status register and
// from a status byte the printer returns on request.
#pragma once

#include "page_hand_off.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tslib {

// A page's parameters as far as the paper selection depends on them.
struct LegacyPageParams {
    uint16_t placementA = 0;
    uint16_t placementB = 0;
    uint16_t bytesPerLine = 0;
    uint16_t lines = 0;
    uint16_t resolutionCode = 0;
    uint16_t paperCode = 0;
    uint16_t sourceCode = 0;
    bool operator==(const LegacyPageParams&) const = default;
};

inline constexpr size_t LEGACY_PACKET_SIZE = 5;
inline constexpr size_t LEGACY_REGISTER_COUNT = 25;
inline constexpr size_t LEGACY_LIST_SIZE = LEGACY_PACKET_SIZE * LEGACY_REGISTER_COUNT; // 125
inline constexpr size_t LEGACY_CLOSING_SIZE = 2 * LEGACY_PACKET_SIZE; // sent with the data
inline constexpr uint8_t LEGACY_NO_ANSWER = 0xFF;

// The legacy state of this process, from the legacy job start to its end.
struct LegacyState {
    uint32_t portHandle = 0;
    std::array<uint8_t, 1024> commands{}; // the page's register list
    uint16_t commandLength = 0;
    uint8_t status = LEGACY_NO_ANSWER; // the status byte of the last query
    std::optional<LegacyPageParams> lastPage;
    bool pageChanged = true; // the paper must be chosen again
    bool jobOpen = false;    // the legacy job start reserved the port
};
LegacyState& Legacy();

// Job start and end (the port handle of the job), and one page: StartPrint's result.
DWORD LegacyJobStart(uint32_t port);
DWORD LegacyJobEnd(uint32_t port);
DWORD PrintPageLegacy(const PageCall& page);
int LegacyStatusStep();

// Requests of the path: 1 sent, 0 refused.
int SendLegacyRegister(uint8_t reg, uint8_t value);
int SendLegacyByte(uint8_t byte);
// Sends the command byte and fetches the status byte into Legacy().status.
void LegacyQuery(uint8_t byte);
// how 0 waits (20 s at most) until the printer is no longer busy; how 1
// asks once. 1 ready, 0 not (or no answer).
int WaitLegacyReady(int how);
// The page's register list into Legacy().commands.
void BuildLegacyPage(const PageCall& page);
// The seven selection bytes of a paper and source: 1 sent (or nothing to
// send), 0 the printer refused one.
int SelectLegacyPaper(uint16_t paperCode, uint16_t sourceCode);
// The closing registers, the data and the end-of-page marker: false when
// the data could not be written whole.
bool SendLegacyData(std::span<const uint8_t> data);
// "Printer is not ready": 1 continue, 0 the user cancelled.
int AskPrinterNotReady();

} // namespace tslib
