/*
 * Turns facts about the system and printer into texts and puts them into the layout table.
 * LoadNameTables has to run before MakeValueTexts, which takes month and weekday names from its
 * tables. A text's index in ValueTexts decides its place, because PlaceValueTexts hands the texts
 * out by position. ReadQueuePort and ReadSetting fetch single values from the registry and the
 * settings file.
 */
#include "info_texts.h"

#include "grouped_number.h"

#include <algorithm>
#include <cstdlib>

namespace nqtest {
namespace {

using Buffer = std::array<char, kTextLength>;

// The largest value takes 20 digits, 6 commas and a terminator, 27 of the 32 bytes.
std::string Grouped(uint64_t value) {
    char text[32] = {};
    FormatGroupedNumber(value, text);
    return text;
}

UINT ProcessorLevelString(uint32_t level) {
    switch (level) {
    case 4:
        return 6202;
    case 5:
        return 6203;
    case 6:
        return 6204;
    default:
        return 6205;
    }
}

// Architectures outside the table are shown as the unknown one.
UINT ArchitectureString(uint32_t architecture) {
    // Codes 0 to 3 map to strings 6206 to 6209.
    return architecture <= 3 ? 6206 + architecture : 6210;
}

int AtoiFrom(std::string_view s) {
    return LayoutNumber(s);
}

} // namespace

void LoadNameTables(HINSTANCE resources, NameTables& names) {
    for (UINT m = 0; m < 12; ++m)
        LoadStringA(resources, 6100 + m, names.months[m], kTextLength);
    for (UINT d = 0; d < 7; ++d)
        LoadStringA(resources, 6120 + d, names.weekdays[d], kTextLength);
}

void PortText(HINSTANCE resources, const std::optional<std::string>& port, std::span<char> out) {
    if (!port) {
        CopyText(out, "");
        return;
    }
    // "FILE:" is longer than three characters and so needs its own test. The length check also
    // keeps substr(3) below within the string. "LPT1:" passes both, and its number is read from
    // "1:" as 1.
    if (*port == "FILE:" || port->size() <= 3) {
        CopyText(out, *port);
        return;
    }
    FormatText(out, LoadText(resources, 6211), {static_cast<long long>(AtoiFrom(port->substr(3)))});
}

ValueTexts MakeValueTexts(HINSTANCE resources, const NameTables& names, const SystemFacts& system,
                          const PrinterFacts& printer) {
    ValueTexts t{};
    CopyText(t[0], system.productVersion);

    const SYSTEMTIME& now = system.localTime;
    // SYSTEMTIME counts weekdays from 0 but months from 1, hence the subtraction for the month
    // alone. A value out of range gives an empty name instead of a read past the table.
    const char* weekday = now.wDayOfWeek < 7 ? names.weekdays[now.wDayOfWeek] : "";
    const char* month = now.wMonth >= 1 && now.wMonth <= 12 ? names.months[now.wMonth - 1] : "";
    FormatText(t[1], "%s, %s %d, %d",
               {weekday, month, static_cast<int>(now.wDay), static_cast<int>(now.wYear)});
    FormatText(t[2], "%02d:%02d:%02d",
               {static_cast<int>(now.wHour), static_cast<int>(now.wMinute),
                static_cast<int>(now.wSecond)});

    CopyText(t[3], LoadText(resources, ProcessorLevelString(system.processorLevel)));
    CopyText(t[4], LoadText(resources, ArchitectureString(system.processorArchitecture)));
    // A version of 0x0105 gives "5.1".
    FormatText(
        t[5], "%d.%d",
        {static_cast<int>(system.version & 0xFF), static_cast<int>((system.version >> 8) & 0xFF)});
    FormatText(t[6], "%u", {system.processors});
    PortText(resources, system.port, t[7]);

    // The shift divides by 1024, so 1048576 is shown as 1024.
    FormatText(t[8], LoadText(resources, 6212), {system.memory.totalPhysical >> 10});
    FormatText(t[9], LoadText(resources, 6217), {system.pageSize});
    const std::string available = LoadText(resources, 6213);
    FormatText(t[10], available, {Grouped(system.memoryAgain.availablePhysical)});
    FormatText(t[11], available, {Grouped(system.memoryAgain.availablePageFile)});
    FormatText(t[12], available, {Grouped(system.memoryAgain.availableVirtual)});

    // Without a figure t[13] stays empty from the initialisation but keeps its slot, so the texts
    // after it do not move up.
    if (system.diskFree)
        FormatText(t[13], LoadText(resources, 6215),
                   {Grouped(*system.diskFree), static_cast<int>(system.driveLetter)});

    CopyText(t[14], LoadText(resources, 6000));
    CopyText(t[15], printer.queueName);
    CopyText(t[16], printer.firmwareVersion);
    return t;
}

// After the first match the type is not looked at again: if that item is at index 5, texts 0, 1
// and 2 go to items 5, 6 and 7 whatever their types. The shorter of the two sequences ends the
// loop.
void PlaceValueTexts(const ValueTexts& texts, LayoutTable& table) {
    auto first = std::find_if(table.begin(), table.end(),
                              [](const LayoutItem& item) { return item.type == 2; });
    for (size_t v = 0; first != table.end() && v < texts.size(); ++first, ++v)
        CopyText(first->text, texts[v].data());
}

std::optional<std::string> ReadQueuePort(const std::string& queueName) {
    std::string name = queueName;
    // A backslash would separate registry keys, so "\\server\queue" is looked up as
    // ",,server,queue".
    std::replace(name.begin(), name.end(), '\\', ',');
    const std::string keyPath = "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\" + name;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, keyPath.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return std::nullopt;
    char port[20] = {};
    DWORD size = sizeof port;
    DWORD type = 0;
    const LONG status =
        RegQueryValueExA(key, "Port", nullptr, &type, reinterpret_cast<BYTE*>(port), &size);
    // Closed before the status is examined, so the returns below need no cleanup.
    RegCloseKey(key);
    // A value longer than the buffer makes the query fail with ERROR_MORE_DATA and ends here as
    // well.
    if (status != ERROR_SUCCESS || type != REG_SZ || size > sizeof port)
        return std::nullopt;
    // A value that fills the buffer without its terminator does not fit.
    const size_t length = std::find(port, port + size, '\0') - port;
    // Up to 19 characters pass, even when stored without a terminator, since the search stops at
    // size.
    if (length == sizeof port)
        return std::nullopt;
    return std::string(port, length);
}

std::string SettingsFilePath() {
    char system[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryA(system, sizeof system);
    // On failure the call returns 0, and for a buffer that is too small the size it needs; both
    // give an empty path.
    if (n == 0 || n >= sizeof system)
        return {};
    return std::string(system) + "\\nqgdi.ini";
}

std::string ReadSetting(const char* section, const char* key) {
    char value[kTextLength] = {};
    GetPrivateProfileStringA(section, key, "", value, sizeof value, SettingsFilePath().c_str());
    return value;
}

} // namespace nqtest
