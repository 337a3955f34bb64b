// The value texts of the test page: the product version, the date and time,
// facts about the computer, the printer port, memory, free disk space and
// the printer's queue and firmware, in the order the layout takes them.
#pragma once

#include "layout_table.h"
#include "text_format.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace nqtest {

// Month names (strings 6100 to 6111, January first) and weekday names
// (strings 6120 to 6126, Sunday first).
struct NameTables {
    char months[12][kTextLength] = {};
    char weekdays[7][kTextLength] = {};
};
void LoadNameTables(HINSTANCE resources, NameTables& names);

struct MemoryFigures {
    uint64_t totalPhysical = 0;
    uint64_t availablePhysical = 0;
    uint64_t availablePageFile = 0;
    uint64_t availableVirtual = 0;
};

// What the system answered, gathered before the texts are made.
struct SystemFacts {
    std::string productVersion; // NQGDI.INI [RevisionControl] OEM_ProductVersion
    SYSTEMTIME localTime{};
    uint32_t processorLevel = 0;
    uint32_t processorArchitecture = 0;
    uint32_t version = 0; // GetVersion: major in the low byte, minor in the second
    uint32_t processors = 0;
    uint32_t pageSize = 0;
    MemoryFigures memory;             // the first reading, for the total
    MemoryFigures memoryAgain;        // the second, for the available figures
    std::optional<std::string> port;  // the queue's "Port"; nullopt when unreadable
    std::optional<uint64_t> diskFree; // nullopt when it cannot be read
    char driveLetter = 0;             // upper case
};

struct PrinterFacts {
    std::string queueName;
    std::string firmwareVersion;
};

inline constexpr int kValueTexts = 17;
using ValueTexts = std::array<std::array<char, kTextLength>, kValueTexts>;

// The seventeen value texts, formats and names taken from resources.
ValueTexts MakeValueTexts(HINSTANCE resources, const NameTables& names, const SystemFacts& system,
                          const PrinterFacts& printer);

// Text of the printer port: "FILE:" and a value with nothing after its third
// character as they are, another as string 6211 with the number after its
// first three characters; empty when the value could not be read.
void PortText(HINSTANCE resources, const std::optional<std::string>& port, std::span<char> out);

// The first item of type 2 and the ones after it take the value texts in
// order, up to the last item; without an item of type 2 nothing changes.
void PlaceValueTexts(const ValueTexts& texts, LayoutTable& table);

// The queue's "Port" value from its printer key (backslashes of the queue name
// become commas), read into 20 bytes: nullopt when the key or value cannot be
// read or the value does not fit.
std::optional<std::string> ReadQueuePort(const std::string& queueName);

// NQGDI.INI of the system directory, and a key of it (empty when missing).
std::string SettingsFilePath();
std::string ReadSetting(const char* section, const char* key);

} // namespace nqtest
