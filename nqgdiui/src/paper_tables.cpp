/*
 * Reads papers, sources and resolutions from string resources into a PaperTables block and shares
 * one such block across the process. LoadPaperTables tries the cached block first; otherwise
 * BuildBlock makes a new one, which becomes the cached block if the old one has no users and else
 * belongs to its caller alone. ReleasePaperTables tells the two kinds apart by pointer. The cache
 * and its use count are touched only under UiLock, while the Find functions take no lock and need
 * a block the caller still holds.
 */
#include "paper_tables.h"

#include "country.h"
#include "devmode_defaults.h"
#include "printer_info.h"
#include "process_state.h"
#include "resource_strings.h"
#include "text_copy.h"

#include <cstdlib>
#include <iterator>
#include <span>
#include <cstring>
#include <memory>
#include <new>

namespace nqgdiui {
namespace {

// Rows are numbered by position, names by id: the first paper row is string 8010, but the name of
// A4, id 9, is 8150 + 9 = 8159. Paper rows have room up to 8049 before they meet the bin count at
// 8050.
constexpr UINT IDS_PAPER_COUNT = 8009;
constexpr UINT IDS_PAPER_ROW = 8010;
constexpr UINT IDS_PAPER_NAME = 8150;
constexpr UINT IDS_BIN_COUNT = 8050;
constexpr UINT IDS_BIN_ROW = 8060;
constexpr UINT IDS_BIN_NAME = 8100;
constexpr UINT IDS_RESOLUTION_COUNT = 8947;
constexpr UINT IDS_RESOLUTION_ROW = 8948;

// A block whose uses have dropped to 0 stays here for the next caller, until a newly built block
// replaces it or FreePaperTableCache runs.
struct Cache {
    PaperTables* block = nullptr;
    WORD uses = 0;
};

// Callers hold UiLock for as long as they use the reference.
Cache& TheCache() {
    static Cache cache;
    return cache;
}

// The integers of a row, split at commas and blanks, into columns.
template <size_t N> void ParseRow(const char* text, int32_t (&columns)[N]) {
    // Columns the text does not reach keep the caller's zeros: "9, 2100 2970" read into four
    // columns gives 9, 2100, 2970, 0. Extra numbers are dropped, and a word that is no number
    // counts as 0.
    size_t n = 0;
    const char* p = text;
    while (*p != '\0' && n < N) {
        // A run of separators counts as one, so ",," does not produce an empty column.
        while (*p == ',' || *p == ' ' || *p == '\t')
            ++p;
        if (*p == '\0')
            break;
        columns[n++] = std::atoi(p);
        while (*p != '\0' && *p != ',' && *p != ' ' && *p != '\t')
            ++p;
    }
}

bool LoadName(HMODULE library, UINT id, WCHAR* out, int chars) {
    char text[64];
    if (!LoadResString(library, id, text, sizeof text))
        return false;
    AnsiToWide(out, text, chars); // cut to chars - 1
    return true;
}

// The ids of one table: its count, its first row and its first name (the
// name of a row is looked up by the row's own id).
struct TableIds {
    UINT count;
    UINT row;
    UINT name;
};

// Reads rows of N columns and their names; a missing or zero count, a
// missing row or a missing name fails.
template <size_t N, class Row, class Name, class FromColumns>
bool LoadRows(HMODULE library, TableIds ids, std::vector<Row>& rows, std::vector<Name>& names,
              FromColumns fromColumns) {
    int count = 0;
    // The upper limit matches the WORD in which PaperTables reports its counts. Refusing 0 gives
    // FindDefaultForm and FindDefaultBin a first row to fall back on.
    if (!LoadResNumber(library, ids.count, &count) || count <= 0 || count > 0xFFFF)
        return false;
    // Both vectors get their full size here, so row i and name i belong together. After a failure
    // they stay partly filled, and BuildBlock discards the whole block.
    rows.assign(static_cast<size_t>(count), Row{});
    names.assign(static_cast<size_t>(count), Name{});
    for (int i = 0; i < count; ++i) {
        char text[128];
        if (!LoadResString(library, ids.row + static_cast<UINT>(i), text, sizeof text))
            return false;
        int32_t columns[N] = {};
        ParseRow(text, columns);
        rows[i] = fromColumns(std::span<const int32_t, N>(columns));
        const int32_t id = columns[0]; // the DMPAPER or DMBIN id
        if (!LoadName(library, ids.name + static_cast<UINT>(id), names[i].text,
                      static_cast<int>(std::size(names[i].text))))
            return false;
    }
    return true;
}

bool LoadPapers(HMODULE library, PaperTables& t) {
    return LoadRows<PAPER_RECORD_COLUMNS>(library, {IDS_PAPER_COUNT, IDS_PAPER_ROW, IDS_PAPER_NAME},
                                          t.papers, t.paperNames, PaperRecordFromColumns);
}

bool LoadBins(HMODULE library, PaperTables& t) {
    return LoadRows<BIN_RECORD_COLUMNS>(library, {IDS_BIN_COUNT, IDS_BIN_ROW, IDS_BIN_NAME}, t.bins,
                                        t.binNames, BinRecordFromColumns);
}

// The resolution count for this DEVMODE: model 70 has one row. -1 when the
// count string is missing.
int ResolutionCountFor(HMODULE library, const DriverDevmode* dm) {
    if (dm != nullptr && dm->dmPrivate.dwPrinterType == 70)
        return 1;
    int count = 0;
    // Unlike the paper and bin tables, a count of 0 is accepted here and gives an empty list.
    if (!LoadResNumber(library, IDS_RESOLUTION_COUNT, &count) || count < 0 || count > 0xFFFF)
        return -1;
    return count;
}

bool LoadResolutions(HMODULE library, const DriverDevmode* dm, PaperTables& t) {
    const int count = ResolutionCountFor(library, dm);
    if (count < 0)
        return false;
    t.resolutions.assign(static_cast<size_t>(count), ResolutionPair{});
    for (int i = 0; i < count; ++i) {
        int dpi = 0;
        if (!LoadResNumber(library, IDS_RESOLUTION_ROW + static_cast<UINT>(i), &dpi))
            return false;
        // A row holds a single number, used for both axes: 600 becomes 600 by 600.
        t.resolutions[i] = {dpi, dpi};
    }
    return true;
}

// The driver directory: the data-file path up to and including its "\3\";
// a path without one gives the data file's own directory.
bool DriverDirectoryOf(const WCHAR* dataFile, WCHAR (&dir)[MAX_PATH]) {
    // The first "\3\" wins: C:\drv\3\X.DLL gives C:\drv\3\. Without one the cut falls after the
    // last backslash, so C:\drv\X.DLL gives C:\drv\. A bare file name has no backslash and fails.
    const size_t n = WideLength(dataFile, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return false;
    size_t cut = 0;
    for (size_t i = 0; i + 2 < n; ++i) {
        if (dataFile[i] == u'\\' && dataFile[i + 1] == u'3' && dataFile[i + 2] == u'\\') {
            cut = i + 3;
            break;
        }
    }
    if (cut == 0) {
        for (size_t i = 0; i < n; ++i)
            if (dataFile[i] == u'\\')
                cut = i + 1;
    }
    if (cut == 0)
        return false;
    std::memcpy(dir, dataFile, cut * sizeof(WCHAR));
    dir[cut] = 0;
    return true;
}

// Keeps a copy of the forms help in the Windows help directory.
void CopyFormsHelp(const WCHAR* formsHelp) {
    WCHAR target[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(target, MAX_PATH);
    // A length of MAX_PATH or more means the directory did not fit the buffer. The help copy is
    // optional: no failure here is reported or stops the load.
    if (n == 0 || n >= MAX_PATH || !JoinWide(target, MAX_PATH, target, u"\\help\\GDIFORMS.HLP"))
        return;
    CopyFileW(formsHelp, target, TRUE); // an existing copy stays
}

// Frees the library on every way out of the scope. The strings are copied into the block, so the
// block does not need the library afterwards.
struct LibraryHold {
    HMODULE module;
    ~LibraryHold() {
        if (module != nullptr)
            FreeLibrary(module);
    }
};

// The unique_ptr owns the block until the last line, so each early return frees it. The process
// paths are filled in before the library is opened and stay set even if the load then fails.
PaperTables* BuildBlock(HANDLE printer, const DRIVER_INFO_2W& driver, DriverDevmode* dm) {
    std::unique_ptr<PaperTables> t(new (std::nothrow) PaperTables{});
    if (!t || driver.pDataFile == nullptr)
        return nullptr;
    WCHAR dir[MAX_PATH];
    if (!DriverDirectoryOf(driver.pDataFile, dir) ||
        !JoinWide(t->resourceLibrary, MAX_PATH, dir, u"NQGDIRC.DLL") ||
        WideLength(driver.pDataFile, MAX_PATH) >= MAX_PATH)
        return nullptr;
    CopyWidePadded(t->uiDataFile, driver.pDataFile, MAX_PATH);
    ProcessPaths& paths = Paths();
    std::memcpy(paths.driverDir, dir, sizeof dir);
    JoinWide(paths.optionsHelp, MAX_PATH, dir, u"GDIOPTNS.HLP");
    JoinWide(paths.formsHelp, MAX_PATH, dir, u"GDIFORMS.HLP");
    std::memcpy(paths.resourceLibrary, t->resourceLibrary, sizeof t->resourceLibrary);
    CopyFormsHelp(paths.formsHelp);

    LibraryHold library{LoadResourceLibrary(t->resourceLibrary)};
    if (library.module == nullptr)
        return nullptr;
    // The table vectors allocate and may throw. Here that becomes the same null result as any
    // other failure.
    try {
        if (!LoadPrivateDefaults(library.module, printer, dm) || !LoadPapers(library.module, *t) ||
            !LoadBins(library.module, *t) || !LoadResolutions(library.module, dm, *t))
            return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    // Must follow the table loads, because it looks up its rows in papers and bins.
    if (dm != nullptr)
        SetDefaultFormAndBin(dm, *t);
    return t.release();
}

} // namespace

PaperTables* LoadPaperTables(HANDLE printer, DriverDevmode* dm, BOOL useCache) {
    // Held through the whole load. The mutex is not recursive, so a caller that already holds
    // UiLock must release it first.
    std::lock_guard<std::mutex> hold(UiLock());
    auto driver = GetDriverInfo(printer);
    if (!driver)
        return nullptr;
    Cache& cache = TheCache();
    if (useCache && cache.block != nullptr) {
        // The shared block serves only a caller of the same resolution count;
        // another model's caller gets a block of its own.
        LibraryHold library{LoadResourceLibrary(cache.block->resourceLibrary)};
        bool defaultsOk = true;
        if (library.module != nullptr) {
            defaultsOk = LoadPrivateDefaults(library.module, printer, dm) != FALSE;
            if (defaultsOk && dm != nullptr)
                SetDefaultFormAndBin(dm, *cache.block);
        }
        // If the cached block has 2 resolutions and a model 70 DEVMODE wants 1, the counts differ
        // and a new block is built below.
        const int wanted = library.module != nullptr ? ResolutionCountFor(library.module, dm)
                                                     : cache.block->resolutionCount();
        if (defaultsOk && wanted == cache.block->resolutionCount()) {
            ++cache.uses;
            return cache.block;
        }
        if (!defaultsOk)
            return nullptr;
    }
    PaperTables* block = BuildBlock(printer, *driver, dm);
    if (block == nullptr)
        return nullptr;
    // Applies even when useCache is FALSE: a new block takes over the cache whenever nobody uses
    // the old one, and its caller is the first use. With uses above 0, the block stays private to
    // the caller.
    if (cache.uses == 0) {
        delete cache.block;
        cache.block = block;
        cache.uses = 1;
    }
    return block;
}

void ReleasePaperTables(PaperTables* tables) {
    if (tables == nullptr)
        return;
    std::lock_guard<std::mutex> hold(UiLock());
    Cache& cache = TheCache();
    // The cached block is only counted down, never deleted here, so a later caller can have it
    // without reading the tables again.
    if (tables == cache.block) {
        if (cache.uses > 0)
            --cache.uses;
        return;
    }
    delete tables;
}

// Does not look at the use count: every pointer to the cached block is dead after this, so all
// holders must be done with it.
void FreePaperTableCache() {
    std::lock_guard<std::mutex> hold(UiLock());
    Cache& cache = TheCache();
    delete cache.block;
    cache.block = nullptr;
    cache.uses = 0;
}

WORD PaperTableUseCount() {
    std::lock_guard<std::mutex> hold(UiLock());
    return TheCache().uses;
}

// Counts no use, so the pointer is good only while something else keeps the block cached.
const PaperTables* CachedPaperTables() {
    std::lock_guard<std::mutex> hold(UiLock());
    return TheCache().block;
}

// Only a row with defaultFlag 1 matches. Otherwise the first row of the table is returned, whose
// id can differ from the one asked for. The reference points into t and lives no longer than it.
const PaperRecord& FindDefaultForm(int paperId, const PaperTables& t) {
    for (const PaperRecord& row : t.papers)
        if (row.paperId == paperId && row.defaultFlag == 1)
            return row;
    return t.papers.front();
}

const BinRecord& FindDefaultBin(int binId, const PaperTables& t) {
    for (const BinRecord& row : t.bins)
        if (row.binId == binId && row.defaultFlag == 1)
            return row;
    return t.bins.front();
}

BOOL FindDriverBin(const PaperTables& t, int binId, WORD* index) {
    for (WORD i = 0; i < t.binCount(); ++i) {
        if (t.bins[i].binId == binId) {
            *index = i;
            return TRUE;
        }
    }
    *index = NO_INDEX;
    return FALSE;
}

// Both axes must match. LoadResolutions stores equal pairs, so 600 by 300 finds nothing and gives
// NO_INDEX.
BOOL FindResolution(const PaperTables& t, LONG x, LONG y, WORD* index) {
    for (WORD i = 0; i < t.resolutionCount(); ++i) {
        if (t.resolutions[i].x == x && t.resolutions[i].y == y) {
            *index = i;
            return TRUE;
        }
    }
    *index = NO_INDEX;
    return FALSE;
}

const PaperRecord* FindPaperRow(const PaperTables& t, int paperId) {
    for (const PaperRecord& row : t.papers)
        if (row.paperId == paperId)
            return &row;
    return nullptr;
}

bool DefaultPaperIsA4() {
    const int c = UserCountryCode();
    // Code 52 lies in 50-59 and gives Letter; 44 is in no range and gives A4.
    const bool letter = c == 1 || c == 2 || (c >= 50 && c <= 59) || (c >= 500 && c <= 599);
    return !letter;
}

void SetDefaultFormAndBin(DriverDevmode* dm, const PaperTables& t) {
    const int paper = DefaultPaperIsA4() ? DMPAPER_A4 : DMPAPER_LETTER;
    dm->dmPublic.dmPaperSize = static_cast<SHORT>(paper);
    dm->dmPrivate.CurrentPaper = FindDefaultForm(paper, t);
    dm->dmPrivate.CurrentBin = FindDefaultBin(DMBIN_UPPER, t);
    // Taken from the row found, not from DMBIN_UPPER, so the public id agrees with CurrentBin even
    // when the search fell back to the first row.
    dm->dmPublic.dmDefaultSource = static_cast<SHORT>(dm->dmPrivate.CurrentBin.binId);
}

LONG TableUnitsToMicrons(LONG value) {
    // The value is read as unsigned, so -1 counts as 4294967295. 18432 units give 25400, and
    // 156672 units (8.5 inches) give 215900.
    const double unsignedValue = static_cast<double>(static_cast<uint32_t>(value));
    return static_cast<LONG>(static_cast<int64_t>(unsignedValue * 25400.0 / 18432.0));
}

} // namespace nqgdiui
