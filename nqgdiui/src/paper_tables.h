// The printer's papers, paper sources and resolutions from the string table
// of NQGDIRC.DLL, in one block per load, and the one block cached for the
// whole process with its use count.
#pragma once

#include <windows.h>

#include "private_devmode.h"

#include <vector>

namespace nqgdiui {

// What an index search gives when nothing matches.
inline constexpr WORD NO_INDEX = 4095;
inline constexpr size_t PAPER_NAME_CHARS = 32;
inline constexpr size_t BIN_NAME_CHARS = 24;

struct PaperName {
    WCHAR text[PAPER_NAME_CHARS];
};
struct BinName {
    WCHAR text[BIN_NAME_CHARS];
};
struct ResolutionPair {
    LONG x;
    LONG y;
};

struct PaperTables {
    WCHAR resourceLibrary[MAX_PATH]; // driver directory + "NQGDIRC.DLL"
    WCHAR uiDataFile[MAX_PATH];      // DRIVER_INFO_2 pDataFile
    std::vector<PaperRecord> papers;
    std::vector<PaperName> paperNames;
    std::vector<BinRecord> bins;
    std::vector<BinName> binNames;
    std::vector<ResolutionPair> resolutions;

    WORD paperCount() const { return static_cast<WORD>(papers.size()); }
    WORD binCount() const { return static_cast<WORD>(bins.size()); }
    WORD resolutionCount() const { return static_cast<WORD>(resolutions.size()); }
};

// A block for the printer, filling the DEVMODE's private defaults (dm may be
// none). With useCache the cached block is shared; none on any failure, and
// then no block is left half built.
PaperTables* LoadPaperTables(HANDLE printer, DriverDevmode* dm, BOOL useCache);
// Every block of LoadPaperTables comes back here.
void ReleasePaperTables(PaperTables* tables);
void FreePaperTableCache();
// The cached block and its use count (none, 0 when nothing is cached).
WORD PaperTableUseCount();
const PaperTables* CachedPaperTables();

const PaperRecord& FindDefaultForm(int paperId, const PaperTables& tables);
const BinRecord& FindDefaultBin(int binId, const PaperTables& tables);
BOOL FindDriverBin(const PaperTables& tables, int binId, WORD* index);
BOOL FindResolution(const PaperTables& tables, LONG x, LONG y, WORD* index);
// The first row of the DMPAPER id, or none.
const PaperRecord* FindPaperRow(const PaperTables& tables, int paperId);

// Country rule: Letter for the country codes 1, 2, 50-59 and 500-599.
bool DefaultPaperIsA4();
void SetDefaultFormAndBin(DriverDevmode* dm, const PaperTables& tables);

// Table unit (1/18432 inch) to micrometres, truncated.
LONG TableUnitsToMicrons(LONG value);

} // namespace nqgdiui
