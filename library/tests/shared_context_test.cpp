// Real processes loading NQTSLIB.DLL against one temporary root.
#include "library_fixture.h"
#include "probe_process.h"

#include <dlfcn.h>
#include <set>

namespace {

// These tests drive separate probe processes with text commands and check that the library state
// behind them is one context for the processes attached at the same time. Each test writes its
// settings, starts probes through Start, then compares their textual answers. The map file is the
// visible sign of the context: it appears with the first attach and goes with the last clean
// detach. The order in which probes start and quit is therefore part of what is tested. A second
// group loads the library into the test process itself and looks up its exported names.
class SharedContextProcesses : public LibraryRoot {
  protected:
    void SetUp() override {
        LibraryRoot::SetUp();
        std::filesystem::copy_file(NQTSLIB_SO, system_ / "NQTSLIB.DLL");
        std::filesystem::copy_file(NQMFPL_SO, system_ / "NQMFPL.DLL");
    }

    // A failed load is recorded with EXPECT, so the probe is still returned and the test runs on.
    // The caller owns the process through the pointer.
    std::unique_ptr<ProbeProcess> Start(const char* loadAs = "NQTSLIB.DLL") {
        auto probe = std::make_unique<ProbeProcess>(NQTSLIB_PROBE);
        EXPECT_EQ(probe->Ask(std::string("load ") + loadAs), "ok");
        return probe;
    }
};

TEST_F(SharedContextProcesses, SecondAttachSeesTheFirstAndTheLastDetachRemovesIt) {
    WriteIni("[Spooler]\nLastJobID=5\n");
    auto first = Start();
    EXPECT_TRUE(std::filesystem::exists(MapFile()));
    EXPECT_EQ(first->Ask("setprotect 7"), "1");
    // Acquiring adds one to the last number and returns the result: 5 from the settings gives 6.
    EXPECT_EQ(first->Ask("acquire"), "6");

    // Only a first process reads the settings file.
    WriteIni("[Spooler]\nLastJobID=100\n");
    // Loading by full path must reach the same context as the plain name. The number goes on from
    // 6 to 7; a reread of the settings would give 101.
    auto second = Start("C:\\WINNT\\system32\\NQTSLIB.DLL");
    EXPECT_EQ(second->Ask("getprotect"), "7");
    EXPECT_EQ(second->Ask("acquire"), "7");

    // The process that created the context leaves first, which shows that its lifetime follows the
    // last user and not the creator.
    EXPECT_EQ(first->Quit(), 0);
    EXPECT_TRUE(std::filesystem::exists(MapFile()));
    EXPECT_EQ(second->Ask("getprotect"), "7");
    EXPECT_EQ(second->Quit(), 0);
    EXPECT_FALSE(std::filesystem::exists(MapFile()));

    WriteIni("[Spooler]\nLastJobID=50\n");
    auto third = Start();
    // Protection back at 0 and number 51 prove that nothing of the removed context, which had
    // reached 7 for both, was carried over.
    EXPECT_EQ(third->Ask("getprotect"), "0");
    EXPECT_EQ(third->Ask("acquire"), "51");
}

TEST_F(SharedContextProcesses, ThreeProcessesShareOneContext) {
    auto a = Start();
    auto b = Start();
    auto c = Start();
    EXPECT_EQ(a->Ask("setack 327683"), "1"); // 0x00050003
    EXPECT_EQ(b->Ask("getack"), "327683");
    // This test writes no settings file, and the first number handed out is 2, so the count starts
    // from 1 here.
    EXPECT_EQ(c->Ask("acquire"), "2");
    EXPECT_EQ(a->Ask("acquire"), "3");
    EXPECT_EQ(a->Quit(), 0);
    EXPECT_EQ(b->Quit(), 0);
    EXPECT_TRUE(std::filesystem::exists(MapFile()));
    EXPECT_EQ(c->Ask("getack"), "327683");
    EXPECT_EQ(c->Ask("acquire"), "4");
    EXPECT_EQ(c->Quit(), 0);
    EXPECT_FALSE(std::filesystem::exists(MapFile()));
}

TEST_F(SharedContextProcesses, AContextLeftByAKilledProcessIsReset) {
    WriteIni("[Spooler]\nLastJobID=10\n[Net Servers]\nGDIJobSettings=3\n");
    auto doomed = Start();
    EXPECT_EQ(doomed->Ask("setprotect 9"), "1");
    EXPECT_EQ(doomed->Ask("acquire"), "11");
    // A killed process runs no detach, so its map file stays behind with protection 9 and number
    // 11 in it.
    doomed->Kill();
    EXPECT_TRUE(std::filesystem::exists(MapFile())) << "nobody detached";

    // Both settings differ from the first run, so stale state shows: a reused context would answer
    // 9, 3 and 12 where 0, 168 and 21 are expected.
    WriteIni("[Spooler]\nLastJobID=20\n[Net Servers]\nGDIJobSettings=168\n");
    auto next = Start();
    EXPECT_EQ(next->Ask("getprotect"), "0");
    EXPECT_EQ(next->Ask("jobsettings"), "168");
    EXPECT_EQ(next->Ask("acquire"), "21");
}

TEST_F(SharedContextProcesses, ProcessesStartingAtOnceShareOneContext) {
    WriteIni("[Spooler]\nLastJobID=0\n");
    std::vector<std::unique_ptr<ProbeProcess>> probes;
    for (int i = 0; i < 4; ++i) {
        probes.push_back(std::make_unique<ProbeProcess>(NQTSLIB_PROBE));
    }
    // All load commands go out before any reply is read, so the four attaches can overlap. Using
    // Ask here would run them one after another.
    for (auto& p : probes) {
        p->Send("load NQTSLIB.DLL");
    }
    for (auto& p : probes) {
        EXPECT_EQ(p->Receive(), "ok");
    }
    for (auto& p : probes) {
        p->Send("acquire");
    }
    // Which process gets which number is left open. A number given out twice would collapse in the
    // set and leave fewer than four members.
    std::set<std::string> numbers;
    for (auto& p : probes) {
        numbers.insert(p->Receive());
    }
    EXPECT_EQ(numbers, (std::set<std::string>{"1", "2", "3", "4"}));
}

TEST_F(SharedContextProcesses, LoadFailsWithoutThePortLibraryFile) {
    std::filesystem::remove(system_ / "NQMFPL.DLL");
    ProbeProcess probe(NQTSLIB_PROBE);
    EXPECT_NE(probe.Ask("load NQTSLIB.DLL"), "ok");
    EXPECT_FALSE(std::filesystem::exists(MapFile()));
}

} // namespace

namespace {

TEST(LibraryModule, ExportsTheSettingsNamesWithCLinkage) {
    void* module = dlopen(NQTSLIB_SO, RTLD_LAZY | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const char* names[] = {"DllMain",
                           "GetPrinterType",
                           "SPOOLER_GetLocalPrinterID",
                           "GetPageProtect",
                           "SetPageProtect",
                           "GetTSFWDirPath",
                           "QueryJobSettings",
                           "SetJobSettings",
                           "GetPrtJobAckSettings",
                           "SetPrtJobAckSettings",
                           "GetPrintPri",
                           "SetPrintPri",
                           "GetServerCap",
                           "AcquireAJobID",
                           "GetUniqueFileName",
                           "GetTotalPortNumber",
                           "JobRes2PrtCap"};
    for (const char* name : names) {
        // The lookup uses plain names, so a function exported with C++ name mangling would not be
        // found.
        EXPECT_NE(dlsym(module, name), nullptr) << name;
    }
    dlclose(module);
}

} // namespace
