/*
 * Gathers raw figures about the machine and turns them into the page's texts. BuildInfoTexts loads
 * the title, then passes the result of GatherSystemFacts through MakeValueTexts to
 * PlaceValueTexts, which writes into the layout table. The table therefore has to hold its layout
 * lines before BuildInfoTexts is called.
 */
#include "system_facts.h"

#include <cctype>

namespace nqtest {
namespace {

MemoryFigures ReadMemory() {
    MEMORYSTATUS status{};
    status.dwLength = sizeof status;
    GlobalMemoryStatus(&status);
    return MemoryFigures{status.dwTotalPhys, status.dwAvailPhys, status.dwAvailPageFile,
                         status.dwAvailVirtual};
}

} // namespace

SystemFacts GatherSystemFacts(const std::string& queueName) {
    SystemFacts f;
    f.productVersion = ReadSetting("RevisionControl", "OEM_ProductVersion");
    GetLocalTime(&f.localTime);
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    f.processorLevel = info.wProcessorLevel;
    f.processorArchitecture = info.wProcessorArchitecture;
    f.processors = info.dwNumberOfProcessors;
    f.pageSize = info.dwPageSize;
    f.version = GetVersion();
    f.memory = ReadMemory();
    f.port = ReadQueuePort(queueName);
    // A separate reading taken after the port lookup, so its figures can differ from the first.
    f.memoryAgain = ReadMemory();

    // The drive of TARGETDIR; without one the free space cannot be read.
    const std::string targetDir = ReadSetting("Directory", "TARGETDIR");
    // The cast matters because isalpha is undefined for negative char values. A path starting with
    // a backslash, such as a network share, skips the block and leaves diskFree at its default.
    if (!targetDir.empty() && std::isalpha(static_cast<unsigned char>(targetDir[0]))) {
        f.driveLetter = static_cast<char>(std::toupper(static_cast<unsigned char>(targetDir[0])));
        const std::string root = std::string(1, f.driveLetter) + ":\\";
        DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, totalClusters = 0;
        // Widening the first factor makes the whole product 64-bit: 8 * 512 * 2,000,000 is
        // 8,192,000,000, too large for a DWORD.
        if (GetDiskFreeSpaceA(root.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                              &totalClusters))
            f.diskFree = uint64_t{sectorsPerCluster} * bytesPerSector * freeClusters;
    }
    return f;
}

void BuildInfoTexts(HINSTANCE resources, const NameTables& names, const PrinterFacts& printer,
                    LayoutTable& table, std::span<char> title) {
    if (!title.empty()) {
        title[0] = '\0';
        LoadStringA(resources, 6300, title.data(), static_cast<int>(title.size()));
    }
    PlaceValueTexts(MakeValueTexts(resources, names, GatherSystemFacts(printer.queueName), printer),
                    table);
}

} // namespace nqtest
