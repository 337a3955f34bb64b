/*
 * Checks the block of paper, bin and resolution tables that LoadPaperTables reads from the
 * resource library, and the DEVMODE defaults it fills in on the way. Callers with the same model
 * share one cached block under a use count, and the block stays cached when the count falls to 0.
 * A caller whose model has other resolutions gets a block of its own, which the count leaves out.
 * Either kind is given back through ReleasePaperTables.
 */
#include "paper_tables.h"
#include "ts_kernel.h"
#include "ui_root.h"
#include "ui_session.h"

#include <thread>

namespace {

using namespace nqgdiui;

using PaperTablesTest = UiRoot;

TEST_F(PaperTablesTest, ReadsTheResourceTablesAndTheDefaults) {
    DriverDevmode dm{};
    PaperTables* t = LoadPaperTables(printer_, &dm, TRUE);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->paperCount(), 11);
    EXPECT_EQ(t->binCount(), 3);
    ASSERT_EQ(t->resolutionCount(), 2);
    EXPECT_EQ(t->resolutions[1].x, 600);
    EXPECT_EQ(t->papers[2].paperId, 9);
    EXPECT_EQ(std::u16string_view(t->paperNames[2].text), u"A4");
    EXPECT_EQ(std::u16string_view(t->binNames[1].text), u"Manual Feed");
    EXPECT_EQ(std::u16string_view(t->uiDataFile),
              u"C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\NQGDIUI.DAT");
    // The private defaults of the string table.
    EXPECT_EQ(dm.dmPrivate.wResolution, 600);
    EXPECT_EQ(dm.dmPrivate.dwCopies, 1);
    EXPECT_EQ(dm.dmPrivate.dwPrinterType, 68);
    EXPECT_EQ(dm.dmPrivate.wOverlayLast, 9999);
    EXPECT_EQ(dm.dmPrivate.BrightnessMap[200], 200);
    ReleasePaperTables(t);
}

TEST_F(PaperTablesTest, DefaultPaperFollowsTheCountry) {
    const struct {
        int country;
        int paper;
    } cases[] = {{1, 1}, {2, 1}, {49, 9}, {55, 1}, {60, 9}, {501, 1}, {600, 9}};
    // Countries 1, 2, 55 and 501 give Letter, paper 1; 49, 60 and 600 give A4, paper 9. The
    // country is set before each load, which is when it is read.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.country);
        SetCountry(c.country);
        DriverDevmode dm{};
        PaperTables* t = LoadPaperTables(printer_, &dm, TRUE);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(dm.dmPublic.dmPaperSize, c.paper);
        EXPECT_EQ(dm.dmPrivate.CurrentPaper.paperId, c.paper);
        EXPECT_EQ(dm.dmPrivate.CurrentBin.binId, 1);
        ReleasePaperTables(t);
    }
}

TEST_F(PaperTablesTest, TwoThreadsShareTheCachedBlock) {
    PaperTables* blocks[2] = {};
    std::thread a([&] {
        DriverDevmode dm{};
        blocks[0] = LoadPaperTables(printer_, &dm, TRUE);
    });
    std::thread b([&] {
        DriverDevmode dm{};
        blocks[1] = LoadPaperTables(printer_, &dm, TRUE);
    });
    // Both threads are joined before the slots are read; each thread writes only its own.
    a.join();
    b.join();
    ASSERT_NE(blocks[0], nullptr);
    EXPECT_EQ(blocks[0], blocks[1]);
    EXPECT_EQ(PaperTableUseCount(), 2);
    ReleasePaperTables(blocks[0]);
    ReleasePaperTables(blocks[1]);
    EXPECT_EQ(PaperTableUseCount(), 0);
    // The address may still be compared after both releases, because the cache holds on to the
    // block.
    EXPECT_EQ(CachedPaperTables(), blocks[0]); // kept for the next caller
}

TEST_F(PaperTablesTest, EachCallerGetsItsModelsResolutionCount) {
    DriverDevmode first{};
    PaperTables* cached = LoadPaperTables(printer_, &first, TRUE);
    ASSERT_NE(cached, nullptr);
    ASSERT_EQ(cached->resolutionCount(), 2);
    // The model changes while the first block is in use, so the second load must not alter it: the
    // first caller keeps its 2 resolutions.
    SetIni("Printer", "PrinterModel", "70");
    DriverDevmode second{};
    PaperTables* own = LoadPaperTables(printer_, &second, TRUE);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(second.dmPrivate.dwPrinterType, 70);
    EXPECT_EQ(own->resolutionCount(), 1);
    EXPECT_EQ(cached->resolutionCount(), 2);
    EXPECT_EQ(PaperTableUseCount(), 1);
    ReleasePaperTables(own);
    ReleasePaperTables(cached);
    EXPECT_EQ(PaperTableUseCount(), 0);
}

TEST_F(PaperTablesTest, AMissingResourceLibraryGivesNoBlock) {
    // Removed before the load, which must then leave neither a cached block nor a use behind.
    std::filesystem::remove(Host(std::string(kDriverDir) + "\\NQGDIRC.DLL"));
    DriverDevmode dm{};
    EXPECT_EQ(LoadPaperTables(printer_, &dm, TRUE), nullptr);
    EXPECT_EQ(CachedPaperTables(), nullptr);
    EXPECT_EQ(PaperTableUseCount(), 0);
}

TEST_F(PaperTablesTest, AFailedSessionAllocationTakesNothing) {
    tskernel::FailAllocations(0, 1);
    EXPECT_EQ(CreateUiSession(printer_, nullptr), nullptr);
    // Failing is switched off before the check; a session that couldn't be made must not keep a
    // use of the tables.
    tskernel::StopFailingAllocations();
    EXPECT_EQ(PaperTableUseCount(), 0);
}

} // namespace
