// The GDI file reader: the file exports, the print call over the page order,
// and damaged job files.
#include "coordination.h"
#include "gdi_job_files.h"
#include "gdi_reader.h"
#include "library_fixture.h"
#include "nqtslib.h"
#include "page_hand_off.h"
#include "ts_kernel.h"
#include "ts_user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace readertest;
using tslib::PageCall;

constexpr DWORD kNoPages = 0xFFFF;

struct Sent {
    PageCall call;
    Bytes data;
};

class GdiReader : public LibraryRoot {
  protected:
    void SetUp() override {
        LibraryRoot::SetUp();
        std::filesystem::copy_file(NQTSLIB_RES, system_ / "NQTSLIB.RES");
        WriteIni("[Spooler]\nSpoolDir=C:\\SPOOL\\\n");
        AttachInProcess();
        tslib::BindPageTransmission([this](const PageCall& call) {
            sent_.push_back({call, Bytes(call.data, call.data + call.size)});
            return answer_(static_cast<uint32_t>(sent_.size()));
        });
        tsuser::ClearMessageBoxLog();
    }

    void TearDown() override {
        tskernel::StopFailingAllocations();
        tslib::CloseJobFile();
        tslib::BindPageTransmission({});
        LibraryRoot::TearDown();
    }

    std::string Store(const std::string& name, const Bytes& bytes,
                      const std::string& folder = "SPOOL") {
        std::filesystem::create_directories(root_ / "C" / folder);
        std::filesystem::path path = root_ / "C" / folder / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return "C:\\" + folder + "\\" + name;
    }

    // The print call's results entry by entry, up to the first that is not 1.
    std::vector<DWORD> PrintAll(const char* name) {
        std::vector<DWORD> results;
        for (int i = 0; i < 20000; ++i) {
            results.push_back(SPOOLER_GDIPrintAPage(name, 1));
            if (results.back() != 1) {
                break;
            }
        }
        return results;
    }

    static std::vector<DWORD> Ones(size_t n, DWORD last) {
        std::vector<DWORD> r(n, 1);
        r.push_back(last);
        return r;
    }

    bool BoxShown(const std::string& text) const {
        for (const auto& box : tsuser::MessageBoxLog()) {
            if (box.text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<Sent> sent_;
    std::function<DWORD(uint32_t)> answer_ = [](uint32_t) { return tslib::PAGE_DONE; };
};

TEST_F(GdiReader, PrintsEachPageWithItsEntryThenEndsAndCloses) {
    std::vector<Page> pages = MakePages(3);
    GdiPageHeader h = Header(3);
    h.copies = 2;
    h.resolutionCode = GDI_RES_300;
    Store("GDI1.TMP", GdiFile(pages, h));
    tslib::Shared()->jobPortHandle = 0x1234;

    EXPECT_EQ(PrintAll("GDI1.TMP"), Ones(3, 0));
    ASSERT_EQ(sent_.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const PageCall& c = sent_[i].call;
        const GdiPageDirEntry& e = pages[i].entry;
        EXPECT_EQ(sent_[i].data, pages[i].data) << i;
        EXPECT_EQ(c.placementA, e.placementA);
        EXPECT_EQ(c.placementB, e.placementB);
        EXPECT_EQ(c.bytesPerLine, e.bytesPerLine);
        EXPECT_EQ(c.lines, e.lineCount);
        EXPECT_EQ(c.sourceCode, e.sourceCode);
        EXPECT_EQ(c.paperCode, e.paperCode);
        EXPECT_EQ(c.resolutionCode, GDI_RES_300);
        EXPECT_EQ(c.kind, 2);
        EXPECT_EQ(c.copies, 2);
        EXPECT_EQ(c.method, GDI_METHOD_LZRW);
        EXPECT_EQ(c.port, 0x1234u);
    }
    EXPECT_FALSE(tslib::Reader().file.has_value());
    EXPECT_EQ(tslib::Shared()->lastPaperCode, tslib::NO_PAPER);
    EXPECT_EQ(SPOOLER_GDIPrintAPage("GDI1.TMP", 0), 1u);
}

TEST_F(GdiReader, SideOrderPrintsTheLastPageFirst) {
    GdiPageHeader h = Header(3);
    h.sideOrder = 1;
    Store("GDI1.TMP", GdiFile(MakePages(3), h));
    PrintAll("GDI1.TMP");
    ASSERT_EQ(sent_.size(), 3u);
    EXPECT_EQ(sent_[0].call.lines, 203);
    EXPECT_EQ(sent_[2].call.lines, 201);
}

// The page buffer fits the largest page of every block, whichever block
// holds it, across changes of paper.
TEST_F(GdiReader, PagesOfEveryBlockAreHandedWhole) {
    std::vector<Page> pages = MakePages(150);
    pages[4] = MakePage(5, 5000);
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i].entry.paperCode = static_cast<uint16_t>(i / 40 + 1);
    }
    Store("GDI2.TMP", GdiFile(pages));

    EXPECT_EQ(PrintAll("GDI2.TMP"), Ones(150, 0));
    ASSERT_EQ(sent_.size(), 150u);
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(sent_[i].data, pages[i].data) << "page " << i + 1;
    }
}

struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
    std::vector<DWORD> results; // of the print call, entry by entry
};

class DamagedJobFile : public GdiReader, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedJobFile, GivesTheReadersResultWithoutReadingOutside) {
    Bytes file = GdiFile(MakePages(150));
    GetParam().apply(file);
    Store("GDI3.TMP", file);
    EXPECT_EQ(PrintAll("GDI3.TMP"), GetParam().results);
    EXPECT_FALSE(tslib::Reader().file.has_value());
    EXPECT_FALSE(BoxShown("low memory"));
}

void SetField(Bytes& file, size_t offset, uint32_t value) {
    std::memcpy(file.data() + offset, &value, sizeof value);
}

const Damage kDamage[] = {
    {"TruncatedHeader", [](Bytes& f) { f.resize(300); }, {kNoPages}},
    {"TruncatedIndex", [](Bytes& f) { f.resize(700); }, {0}},
    {"ZeroPages", [](Bytes& f) { f[0] = f[1] = 0; }, {kNoPages}},
    {"NotAGdiFile", [](Bytes& f) { std::memset(f.data(), 'x', 64); }, {kNoPages}},
    {"IndexOffsetPastTheEnd",
     [](Bytes& f) { SetField(f, 22, static_cast<uint32_t>(f.size()) + 8); },
     {0}},
    {"DirectoryOffsetPastTheEnd",
     [](Bytes& f) { SetField(f, GDI_INDEX_OFFSET + 4, static_cast<uint32_t>(f.size()) - 100); },
     {0}},
    {"SecondBlockMissing", [](Bytes& f) { SetField(f, GDI_INDEX_OFFSET + 4, 0); }, {0}},
    {"PageCountBeyondTheBlocks",
     [](Bytes& f) {
         f[0] = 0xFF;
         f[1] = 0xFF;
     },
     {0}},
    {"PageLongerThanTheFile",
     [](Bytes& f) {
         GdiPageDirEntry e = EntryOf(f, 2);
         e.dataLength = static_cast<uint32_t>(f.size());
         SetEntry(f, 2, e);
     },
     {1, 0}},
    {"PageDataPastTheEnd",
     [](Bytes& f) {
         GdiPageDirEntry e = EntryOf(f, 3);
         e.dataOffset = static_cast<uint32_t>(f.size()) - 5;
         SetEntry(f, 3, e);
     },
     {1, 1, 0}},
    {"HugePageLength",
     [](Bytes& f) {
         GdiPageDirEntry e = EntryOf(f, 1);
         e.dataLength = 0xFFFFFFF0u;
         SetEntry(f, 1, e);
     },
     {0}},
    {"OffsetAndLengthWrapAround",
     [](Bytes& f) {
         GdiPageDirEntry e = EntryOf(f, 1);
         e.dataOffset = 0xFFFFFF00u;
         e.dataLength = 0x200;
         SetEntry(f, 1, e);
     },
     {0}},
    {"FileCutInsideTheLastPage", [](Bytes& f) { f.resize(f.size() - 10); },
     [] {
         std::vector<DWORD> r(149, 1);
         r.push_back(0);
         return r;
     }()},
};

INSTANTIATE_TEST_SUITE_P(Files, DamagedJobFile, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GdiReader, FileNameFromTheRecordMustBePlain) {
    const std::string outside = Store("GDI1.TMP", GdiFile(MakePages(1)), "");
    Store("GDI1.TMP", GdiFile(MakePages(1)), "SPOOL/SUB");
    for (const char* name :
         {"..\\GDI1.TMP", "SUB\\GDI1.TMP", "../GDI1.TMP", "C:\\GDI1.TMP", "", "MISSING.TMP"}) {
        tsuser::ClearMessageBoxLog();
        EXPECT_EQ(SPOOLER_GDIPrintAPage(name, 1), 0u) << name;
        EXPECT_TRUE(BoxShown("Cannot Open Spooled File")) << name;
    }
    EXPECT_EQ(SPOOLER_GDIPrintAPage(nullptr, 1), 0u);
    EXPECT_TRUE(sent_.empty());
}

TEST_F(GdiReader, JobDeletedByTheTransmissionEndsTheJob) {
    Store("GDI1.TMP", GdiFile(MakePages(3)));
    answer_ = [](uint32_t n) { return n == 2 ? tslib::PAGE_JOB_DELETED : tslib::PAGE_DONE; };
    EXPECT_EQ(PrintAll("GDI1.TMP"), Ones(1, 2));
    EXPECT_FALSE(tslib::Reader().file.has_value());
}

TEST_F(GdiReader, PageThatNobodyTookIsNotReportedPrinted) {
    Store("GDI1.TMP", GdiFile(MakePages(2)));
    tslib::BindPageTransmission({});
    EXPECT_EQ(SPOOLER_GDIPrintAPage("GDI1.TMP", 1), 0u);
}

TEST_F(GdiReader, ClosingADeletedJobSaysSo) {
    Store("GDI1.TMP", GdiFile(MakePages(2)));
    EXPECT_EQ(SPOOLER_GDIPrintAPage("GDI1.TMP", 1), 1u);
    tslib::WriteOwnedFlag(tslib::OwnedFlag::JobState, 2);
    EXPECT_EQ(SPOOLER_GDIPrintAPage("GDI1.TMP", 0), 2u);
    EXPECT_FALSE(tslib::Reader().file.has_value());
    tslib::WriteOwnedFlag(tslib::OwnedFlag::JobState, 0);
}

TEST_F(GdiReader, NoMemoryForTheDirectoryTellsTheUser) {
    Store("GDI1.TMP", GdiFile(MakePages(2)));
    tskernel::FailAllocations(0, 1);
    EXPECT_EQ(SPOOLER_GDIPrintAPage("GDI1.TMP", 1), 0u);
    tskernel::StopFailingAllocations();
    EXPECT_TRUE(BoxShown("System is in low memory condition!"));
    EXPECT_FALSE(tslib::Reader().file.has_value());
}

// ---- The exports that read a file within the call ----

TEST_F(GdiReader, IsGdiFileGivesTheFormAndTheJobSettings) {
    tslib::Shared()->gdiJobSettings = 0x36; // density 3, option 2 = 1, option 1 = 2
    struct Row {
        bool packed;
        uint16_t layout;
        WORD form;
        WORD shortEdge;
    };
    for (const Row& row : {Row{true, 0x0002, 3, 1}, Row{false, 0xFF06, 2, 1},
                           Row{true, 0x0001, 3, 0}, Row{true, 0xFF05, 3, 0}}) {
        GdiPageHeader h = Header(1);
        h.twoSidedLayout = row.layout;
        h.resolutionCode = GDI_RES_630;
        h.method = GDI_METHOD_M9;
        const std::string path = Store("GDI1.TMP", GdiFile(MakePages(1), h, row.packed));
        WORD out[6] = {};
        EXPECT_EQ(SPOOLER_IsGDIFile(path.c_str(), out), row.form);
        const WORD want[6] = {GDI_RES_630, 1, 2, 3, GDI_METHOD_M9, row.shortEdge};
        EXPECT_TRUE(std::equal(out, out + 6, want)) << row.layout;
    }
    WORD out[6] = {};
    EXPECT_EQ(SPOOLER_IsGDIFile("C:\\SPOOL\\NONE.TMP", out), 0xFFFF);
    Bytes shortFile = GdiFile(MakePages(1));
    shortFile.resize(540);
    EXPECT_EQ(SPOOLER_IsGDIFile(Store("GDI4.TMP", shortFile).c_str(), out), 0xFFFF);
}

TEST_F(GdiReader, SheetCountFollowsTheTwoSidedLayout) {
    struct Row {
        uint16_t pages;
        uint16_t layout;
        INT sheets;
        uint16_t options = GDI_OPT_GUIDE_PAGES; // as the driver writes guide pages
    };
    // Guide pages without the job's guide option lay down no sheets (Duplexing 2).
    for (const Row& row : {Row{7, 0xFF01, 10}, Row{7, 0x0001, 8}, Row{7, 0x0000, 7},
                           Row{1, 0xFF02, 1}, Row{8, 0xFF02, 10}, Row{8, 0x0006, 8},
                           Row{7, 0xFF01, 8, 0}}) {
        GdiPageHeader h = Header(row.pages);
        h.twoSidedLayout = row.layout;
        h.options = row.options;
        const std::string path = Store("GDI1.TMP", GdiFile(MakePages(row.pages), h));
        EXPECT_EQ(SPOOLER_GetGDIPage(path.c_str()), row.sheets) << row.pages << " " << row.layout;
    }
    EXPECT_EQ(SPOOLER_GetGDIPage("C:\\SPOOL\\NONE.TMP"), -1);
}

TEST_F(GdiReader, TitleIsAtMost63Characters) {
    const std::string longName(64, 'T');
    const std::string path = Store("GDI1.TMP", GdiFile(MakePages(1), Header(1, longName)));
    char title[80];
    std::memset(title, '#', sizeof title);
    ASSERT_TRUE(SPOOLER_GetGDITitle(path.c_str(), title));
    EXPECT_EQ(std::string(title), std::string(63, 'T'));
    EXPECT_FALSE(SPOOLER_GetGDITitle("C:\\SPOOL\\NONE.TMP", title));
}

TEST_F(GdiReader, SourceAndPaperOfAPageComeFromItsBlock) {
    std::vector<Page> pages = MakePages(150);
    pages[100].entry.paperCode = 7;
    pages[100].entry.sourceCode = 4;
    Bytes file = GdiFile(pages);
    const std::string path = Store("GDI1.TMP", file);
    EXPECT_EQ(GetJobSourceAndSize(path.c_str(), 101), 0x00040007u);
    EXPECT_EQ(GetJobSourceAndSize(path.c_str(), 1), (DWORD{pages[0].entry.sourceCode} << 16) | 1);
    EXPECT_EQ(GetJobSourceAndSize(path.c_str(), 0), 0u);
    SetField(file, GDI_INDEX_OFFSET + 4, 0xFFFFFF00u);
    EXPECT_EQ(GetJobSourceAndSize(Store("GDI2.TMP", file).c_str(), 101), 0u);
}

} // namespace
