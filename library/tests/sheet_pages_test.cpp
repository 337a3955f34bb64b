// The pseudo-pages of the page order as the print call hands them on:
// instruction sheets, blank pages, cover and trailer pages, their paper and
// placement, and damaged or refused sheet files.
#include "gdi_job_files.h"
#include "gdi_reader.h"
#include "library_fixture.h"
#include "nqtslib.h"
#include "page_hand_off.h"
#include "print_entries.h"
#include "ts_user.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using tstest::Ones;

namespace {

using namespace readertest;
using tslib::PageCall;

// The tests build GDI job and sheet files in memory, store them below the temporary root and print
// them through the library's entry points. The fixture binds a callback in place of the page
// transmission, which records each page call together with the shared flags at that moment. Job
// pages and sheets carry distinguishable line counts, so Marks can turn the recorded calls into a
// readable page order. Tests then compare that order, the result of each print call and the
// message boxes shown. Since the callback appends to one list, a test that prints several jobs
// clears it between them.
constexpr uint16_t kCover = 0x1;
// Both values are bits of the header's options field, so a job with both sheets carries 0x1 | 0x2
// = 0x3.
constexpr uint16_t kTrailer = 0x2;

// One recorded page call. The page bytes are copied during the callback, so tests read them from
// data and not through the pointer in call. The flags are sampled at the same moment because they
// change in the course of a job.
struct Sent {
    PageCall call;
    Bytes data;
    uint32_t pageProtect;
    uint32_t sheetFlag;
    uint32_t blankFlag;
};

// A one-page sheet file whose page tells itself apart by its fields (its
// lines are 400 + mark) and whose LZRW data decodes to a page of mark bytes.
Bytes SheetFile(uint8_t mark, uint16_t resolution = GDI_RES_600) {
    Page page;
    // For mark 0xA0 (160) this gives 460 bytes per line and 560 lines. Both must be set before the
    // data is built, because the uncompressed size, 257,600 bytes here, is computed from them.
    page.entry.bytesPerLine = static_cast<uint16_t>(300 + mark);
    page.entry.lineCount = static_cast<uint16_t>(400 + mark);
    page.data = Lzrw(Bytes(size_t{page.entry.bytesPerLine} * page.entry.lineCount, mark));
    // Paper 9 is used by no job that sets its paper in these tests, so a sheet sent with its own
    // paper code would be noticed.
    page.entry.paperCode = 9;
    page.entry.sourceCode = 3;
    // The two placements also follow the mark, 660 and 760 for mark 160, so a test can tell whose
    // placement was used.
    page.entry.placementA = static_cast<uint16_t>(500 + mark);
    page.entry.placementB = static_cast<uint16_t>(600 + mark);
    GdiPageHeader h = Header(1);
    h.resolutionCode = resolution;
    return GdiFile({page}, h);
}

class SheetPages : public LibraryRoot {
  protected:
    void SetUp() override {
        LibraryRoot::SetUp();
        // The resource file and the settings must be in place before the library is attached
        // below.
        std::filesystem::copy_file(NQTSLIB_RES, system_ / "NQTSLIB.RES");
        WriteIni("[Directory]\nTARGETDIR=C:\\RLQ4X00\nGdiFileDir=C:\\WINNT\\SYSTEM32\\\n"
                 "[Spooler]\nSpoolDir=C:\\SPOOL\\\n");
        AttachInProcess();
        tslib::Shared()->pageProtect = 0;
        // The callback captures this fixture, so TearDown has to unbind it before the fixture goes
        // away. It reports each page as done, so no job here stops because of a failed
        // transmission.
        tslib::BindPageTransmission([this](const PageCall& call) {
            const tslib::SharedContext& ctx = *tslib::Shared();
            sent_.push_back({call, Bytes(call.data, call.data + call.size), ctx.pageProtect,
                             ctx.printingSheetFile, ctx.blankPageFlag});
            return tslib::PAGE_DONE;
        });
        tsuser::ClearMessageBoxLog();
        tsuser::ClearMessageBoxScript();
        const char* names[] = {"BOOKUP.GDI",   "BOOKDN.GDI", "REPORTUP.GDI",
                               "REPORTDN.GDI", "WTPAGE.GDI", "WTPAGE600.GDI"};
        // The position in the list fixes the mark: BOOKUP.GDI gets 0xA0, WTPAGE.GDI 0xA4 and
        // WTPAGE600.GDI 0xA5. The constants kBookUp, kBlank and kBlank600 depend on this order.
        for (uint8_t i = 0; i < 6; ++i) {
            Store("RLQ4X00", names[i], SheetFile(static_cast<uint8_t>(0xA0 + i)));
        }
    }

    void TearDown() override {
        // Tests may stop in the middle of a job, so the job file is closed first. That and the
        // unbinding come before the base class tears down the root.
        tslib::CloseJobFile();
        tslib::BindPageTransmission({});
        LibraryRoot::TearDown();
    }

    // Writes a file below the C folder of the root, creating missing folders and replacing a file
    // of the same name. The folder is given with forward slashes.
    void Store(const std::string& folder, const std::string& name, const Bytes& bytes) {
        std::filesystem::path dir = root_ / "C";
        // Appends one path part per round: "WINNT/system32" adds WINNT, then system32. After the
        // last part, at becomes size + 1 and the loop ends.
        for (size_t at = 0; at <= folder.size();) {
            size_t next = folder.find('/', at);
            next = next == std::string::npos ? folder.size() : next;
            dir /= folder.substr(at, next - at);
            at = next + 1;
        }
        std::filesystem::create_directories(dir);
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the library sees the complete file.
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    std::vector<DWORD> PrintAll() { return tstest::PrintEntries("GDI1.TMP", false, 100); }

    // The mark of each page sent: sheets give their mark, job pages their page number.
    std::vector<int> Marks() const {
        std::vector<int> marks;
        for (const Sent& s : sent_) {
            // Sheets have 400 + mark lines and job pages 200 + number: 560 lines give mark 160,
            // 203 lines give page 3. A call without data becomes -1, so it cannot pass for a page.
            marks.push_back(s.data.empty()        ? -1
                            : s.call.lines >= 400 ? s.call.lines - 400
                                                  : s.call.lines - 200);
        }
        return marks;
    }

    // Counts boxes, not occurrences: a box that contains the text twice still adds one.
    size_t Boxes(const std::string& text) const {
        size_t n = 0;
        for (const auto& box : tsuser::MessageBoxLog()) {
            n += box.text.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::vector<Sent> sent_;
};

constexpr int kBookUp = 0xA0;
constexpr int kBlank = 0xA4;
constexpr int kBlank600 = 0xA5;

TEST_F(SheetPages, TwoSidedJobWithGuidePagesSendsSheetsOnTheJobsPaper) {
    std::vector<Page> pages = MakePages(5);
    for (Page& p : pages) {
        p.entry.paperCode = 4;
    }
    GdiPageHeader h = Header(5);
    h.twoSidedLayout = 0xFF01;
    h.options = GDI_OPT_GUIDE_PAGES;
    h.copies = 2;
    Store("SPOOL", "GDI1.TMP", GdiFile(pages, h));
    tslib::Shared()->detectedModel = 69;

    // One result for each entry sent: five job pages, one instruction sheet and two blank pages
    // make eight.
    EXPECT_EQ(PrintAll(), Ones(8, 0));
    EXPECT_EQ(Marks(), (std::vector<int>{5, 3, 1, kBookUp, kBlank, 2, 4, kBlank}));
    // The last page of the first pass keeps no copy, and so does the sheet on top of it.
    std::vector<uint32_t> protect;
    for (const Sent& s : sent_) {
        protect.push_back(s.pageProtect);
    }
    EXPECT_EQ(protect, (std::vector<uint32_t>{0, 0, 1, 1, 0, 0, 0, 0}));

    const Sent& sheet = sent_[3];
    // The expected values are read back from a freshly built sheet file, so the size compared is
    // the compressed length and not the 257,600 bytes it decodes to.
    const GdiPageDirEntry f = EntryOf(SheetFile(kBookUp), 1);
    EXPECT_EQ(sheet.call.bytesPerLine, f.bytesPerLine);
    EXPECT_EQ(sheet.call.lines, f.lineCount);
    EXPECT_EQ(sheet.call.size, f.dataLength);
    EXPECT_EQ(sheet.call.resolutionCode, GDI_RES_600);
    EXPECT_EQ(sheet.call.method, GDI_METHOD_LZRW);
    EXPECT_EQ(sheet.call.kind, 2);
    EXPECT_EQ(sheet.call.copies, 1);
    // Paper and source of the page in force (page 1), the sheet's own placement.
    EXPECT_EQ(sheet.call.paperCode, 4);
    // The pages vector counts from zero: pages[0] is page 1, the last job page sent before the
    // sheet.
    EXPECT_EQ(sheet.call.sourceCode, pages[0].entry.sourceCode);
    EXPECT_EQ(sheet.call.placementA, f.placementA);
    EXPECT_EQ(sheet.sheetFlag, 1u);
    EXPECT_EQ(sheet.blankFlag, 0u);
    // The blank pages: one copy between the passes, the job's copies at the end,
    // on the placement of the page in force.
    EXPECT_EQ(sent_[4].call.copies, 1);
    EXPECT_EQ(sent_[7].call.copies, 2);
    // Index 3 is page 4, the last job page sent before the closing blank page.
    EXPECT_EQ(sent_[7].call.placementA, pages[3].entry.placementA);
    EXPECT_EQ(sent_[7].blankFlag, 1u);
    EXPECT_EQ(sent_[7].sheetFlag, 0u);
    // The flag was 1 while the blank page was handed on and must be 0 again once the job has
    // ended.
    EXPECT_EQ(tslib::Shared()->blankPageFlag, 0u);
    EXPECT_EQ(tslib::Shared()->pageProtect, 0u);
}

TEST_F(SheetPages, PlacementOfASheetFollowsThePaperOfThePageInForce) {
    struct Row {
        uint16_t paper;
        bool sheetsOwn; // the blank page takes the sheet's own placement
    };
    // With paper 1 the blank page keeps placement 500 + 165 = 665 from its file; with paper 4 it
    // takes the placement of page 2, the last job page before it.
    for (const Row& row : {Row{1, true}, Row{4, false}}) {
        sent_.clear();
        std::vector<Page> pages = MakePages(3);
        for (Page& p : pages) {
            p.entry.paperCode = row.paper;
        }
        GdiPageHeader h = Header(3);
        h.twoSidedLayout = 0x0002;
        Store("SPOOL", "GDI1.TMP", GdiFile(pages, h));
        // With model 68 the blank page of this job comes from WTPAGE600.GDI, while the job with
        // model 69 above got WTPAGE.GDI.
        tslib::Shared()->detectedModel = 68;
        EXPECT_EQ(PrintAll(), Ones(4, 0));
        // ASSERT stops the test here if the order is wrong, since the lines below index the fourth
        // recorded page.
        ASSERT_EQ(Marks(), (std::vector<int>{3, 1, 2, kBlank600})) << row.paper;
        const GdiPageDirEntry f = EntryOf(SheetFile(kBlank600), 1);
        const uint16_t expected = row.sheetsOwn ? f.placementA : pages[1].entry.placementA;
        EXPECT_EQ(sent_[3].call.placementA, expected) << row.paper;
        EXPECT_EQ(sent_[3].call.paperCode, row.paper);
    }
}

TEST_F(SheetPages, LayoutsWithoutSheetsAndDuplexingOutsideTheTable) {
    GdiPageHeader h = Header(4);
    h.twoSidedLayout = 0xFF03;
    h.options = GDI_OPT_GUIDE_PAGES;
    Store("SPOOL", "GDI1.TMP", GdiFile(MakePages(4), h));
    EXPECT_EQ(PrintAll(), Ones(5, 0));
    // The guide page option is set, yet no instruction sheet appears with this layout: four pages
    // and one blank between the passes make five results.
    EXPECT_EQ(Marks(), (std::vector<int>{3, 1, kBlank, 2, 4}));

    sent_.clear();
    WriteIni("[Directory]\nTARGETDIR=C:\\RLQ4X00\n[Spooler]\nSpoolDir=C:\\SPOOL\\\n"
             "[PrinterStyle]\nDuplexing=4\n");
    h.twoSidedLayout = 0xFF02;
    Store("SPOOL", "GDI1.TMP", GdiFile(MakePages(4), h));
    // With Duplexing=4 the first call already returns 0, so nothing reaches the callback, and the
    // page query for the same file gives 0 too.
    EXPECT_EQ(PrintAll(), (std::vector<DWORD>{0}));
    EXPECT_TRUE(sent_.empty());
    EXPECT_EQ(SPOOLER_GetGDIPage("C:\\SPOOL\\GDI1.TMP"), 0);
}

TEST_F(SheetPages, CoverAndTrailerFromTheGdiFileDirectory) {
    Store("WINNT/system32", "COVER.GDI", SheetFile(0xC0));
    Store("WINNT/system32", "BACK.GDI", SheetFile(0xC1));
    GdiPageHeader h = Header(2);
    h.options = kCover | kTrailer;
    // The path is in lower case where the configured directory is in upper case, so the directory
    // comparison must ignore case.
    std::strcpy(h.coverPath, "c:\\winnt\\system32\\COVER.GDI");
    std::strcpy(h.trailerPath, "BACK.GDI"); // a plain name is a file of that directory
    Store("SPOOL", "GDI1.TMP", GdiFile(MakePages(2), h));
    EXPECT_EQ(PrintAll(), Ones(4, 0));
    EXPECT_EQ(Marks(), (std::vector<int>{0xC0, 1, 2, 0xC1}));
    // The cover from a separate file goes out with page protection 1, unlike the embedded cover
    // tested further down, which goes out with 0.
    EXPECT_EQ(sent_[0].pageProtect, 1u);
    EXPECT_EQ(sent_[0].sheetFlag, 1u);
    EXPECT_EQ(Boxes("Cannot find file"), 0u);
}

TEST_F(SheetPages, CoverPathOutsideTheGdiFileDirectoryCountsAsMissing) {
    Store("WINNT/system32", "COVER.GDI", SheetFile(0xC0));
    // Decoy covers with their own marks: if a path outside the directory were followed, 0xC2 or
    // 0xC3 would turn up among the sent pages.
    Store("ELSEWHERE", "COVER.GDI", SheetFile(0xC2));
    Store("WINNT", "COVER.GDI", SheetFile(0xC3));
    struct Row {
        std::string path;
        int answer;
        std::vector<DWORD> results;
        std::vector<int> marks;
    };
    // The directory prefix has 18 characters, so with 126 X the cut at 144 falls exactly before
    // COVER.GDI, and the message must end in the X run.
    const std::string longPath = "C:\\WINNT\\SYSTEM32\\" + std::string(126, 'X') + "COVER.GDI";
    // After Yes the skipped cover still counts as a successful entry, hence two results for one
    // page sent. After No the first call returns 0 and nothing is sent. The second row starts with
    // the right directory but climbs out through "..", so comparing prefixes alone would accept
    // it.
    const Row rows[] = {
        {"C:\\ELSEWHERE\\COVER.GDI", IDYES, Ones(2, 0), {1}},
        {"C:\\WINNT\\SYSTEM32\\..\\COVER.GDI", IDYES, Ones(2, 0), {1}},
        {"C:\\WINNT\\SYSTEM32\\NONE.GDI", IDNO, {0}, {}},
        {longPath, IDNO, {0}, {}},
    };
    for (const Row& row : rows) {
        sent_.clear();
        tsuser::ClearMessageBoxLog();
        // The answer is set up before printing, because the box is raised inside the print call.
        tsuser::ScriptMessageBoxes({{row.answer, "Cannot find file"}});
        GdiPageHeader h = Header(1);
        h.options = kCover;
        // The field is filled to its end: the path is taken as 144 characters at most.
        std::memset(h.coverPath, 0, sizeof h.coverPath);
        std::memcpy(h.coverPath, row.path.data(), std::min(row.path.size(), sizeof h.coverPath));
        Store("SPOOL", "GDI1.TMP", GdiFile(MakePages(1), h));
        EXPECT_EQ(PrintAll(), row.results) << row.path;
        EXPECT_EQ(Marks(), row.marks) << row.path;
        // Exactly one box per job. ASSERT also guards the access to the last log entry below.
        ASSERT_EQ(Boxes("Cannot find file:"), 1u) << row.path;
        const auto log = tsuser::MessageBoxLog();
        const auto& box = log.back();
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.text,
                  "Cannot find file:" + row.path.substr(0, std::min<size_t>(row.path.size(), 144)) +
                      " .\n Do you want to print continue?");
        // The mask keeps the button choice and drops icon and other style bits, so the check does
        // not depend on those.
        EXPECT_EQ(box.type & MB_TYPEMASK, static_cast<UINT>(MB_YESNO));
    }
}

TEST_F(SheetPages, EmbeddedCoverIsReadFromTheJobFile) {
    GdiPageHeader h = Header(2);
    h.options = kCover;
    Bytes job = GdiFile(MakePages(2), h);
    // The cover is appended straight after the job, so the job's old size is the offset at which
    // it starts.
    const uint32_t base = static_cast<uint32_t>(job.size());
    const Bytes cover = SheetFile(0xC4);
    job.insert(job.end(), cover.begin(), cover.end());
    // The header is copied out, changed and copied back, which avoids accessing a byte buffer
    // through a struct pointer with unsuitable alignment.
    GdiPageHeader95 packed;
    std::memcpy(&packed, job.data(), sizeof packed);
    packed.coverOffset = base;
    std::memcpy(job.data(), &packed, sizeof packed);
    Store("SPOOL", "GDI1.TMP", job);
    EXPECT_EQ(PrintAll(), Ones(3, 0));
    EXPECT_EQ(Marks(), (std::vector<int>{0xC4, 1, 2}));
    EXPECT_EQ(sent_[0].pageProtect, 0u);
    EXPECT_EQ(sent_[0].sheetFlag, 1u);

    // Cut within the embedded document's data: the job ends at the cover.
    sent_.clear();
    // Four bytes fewer leave the cover's header and directory whole, but its data now runs past
    // the end of the file. The job ends before page 1 is sent.
    job.resize(job.size() - 4);
    Store("SPOOL", "GDI1.TMP", job);
    EXPECT_EQ(PrintAll(), (std::vector<DWORD>{0}));
    EXPECT_TRUE(sent_.empty());
}

// A sheet file that is damaged ends the job at its entry; nothing is read past the file.
TEST_F(SheetPages, DamagedSheetOrCoverFileEndsTheJobAtThatEntry) {
    const Bytes good = SheetFile(kBookUp);
    // Changes nothing but the recorded data length, so the file keeps its real size and the entry
    // no longer agrees with it.
    auto withData = [&](uint32_t length) {
        Bytes file = good;
        GdiPageDirEntry e = EntryOf(file, 1);
        e.dataLength = length;
        SetEntry(file, 1, e);
        return file;
    };
    Bytes badMagic = good;
    badMagic[38] = 'X';
    // The printer would refuse data that does not decode to the sheet's page.
    Bytes undecodable = good;
    const GdiPageDirEntry sheet = EntryOf(good, 1);
    // Offset and length stay as they were, so the length still fits the file and the fault shows
    // only when the data is decoded.
    std::fill_n(undecodable.begin() + sheet.dataOffset, sheet.dataLength, uint8_t{0xFF});
    struct Row {
        const char* what;
        Bytes file;
    };
    const Row damaged[] = {
        {"truncated header", Bytes(good.begin(), good.begin() + 300)},
        {"no directory", Bytes(good.begin(), good.begin() + GDI_FIRST_BLOCK_OFFSET + 10)},
        {"bad magic", badMagic},
        {"short data", Bytes(good.begin(), good.end() - 1)},
        {"length past the file", withData(0x7FFFFFF0)},
        {"data that does not decode", undecodable},
    };
    for (const Row& row : damaged) {
        // Each damaged file is tried in both roles. As a sheet it replaces the good BOOKUP.GDI
        // from SetUp, and the next round overwrites it again.
        for (bool asCover : {false, true}) {
            sent_.clear();
            tsuser::ClearMessageBoxLog();
            GdiPageHeader h = Header(3);
            if (asCover) {
                h.options = kCover;
                std::strcpy(h.coverPath, "C:\\WINNT\\SYSTEM32\\COVER.GDI");
                Store("WINNT/system32", "COVER.GDI", row.file);
            } else {
                h.twoSidedLayout = 0xFF01;
                h.options = GDI_OPT_GUIDE_PAGES;
                Store("RLQ4X00", "BOOKUP.GDI", row.file);
            }
            Store("SPOOL", "GDI1.TMP", GdiFile(MakePages(3), h));
            const std::vector<DWORD> results = PrintAll();
            const std::string what = std::string(row.what) + (asCover ? " cover" : " sheet");
            // The cover is the first entry; BOOKUP follows the first pass (3, 1).
            EXPECT_EQ(results, asCover ? std::vector<DWORD>{0} : Ones(2, 0)) << what;
            EXPECT_EQ(sent_.size(), asCover ? 0u : 2u) << what;
            // A damaged file ends the job silently, whereas a cover that cannot be found asks the
            // user whether to go on.
            EXPECT_TRUE(tsuser::MessageBoxLog().empty()) << what;
        }
    }
}

TEST_F(SheetPages, MissingInstructionSheetEndsTheJobWithoutAMessage) {
    std::filesystem::remove(root_ / "C" / "RLQ4X00" / "REPORTDN.GDI");
    GdiPageHeader h = Header(2);
    h.twoSidedLayout = 0xFF02;
    h.options = GDI_OPT_GUIDE_PAGES;
    Store("SPOOL", "GDI1.TMP", GdiFile(MakePages(2), h));
    WriteIni("[Directory]\nTARGETDIR=C:\\RLQ4X00\n[Spooler]\nSpoolDir=C:\\SPOOL\\\n"
             "[PrinterStyle]\nDuplexing=1\n");
    // The very first call returns 0: with this layout and Duplexing=1 neither job page is sent
    // before the missing sheet ends the job.
    EXPECT_EQ(PrintAll(), (std::vector<DWORD>{0}));
    EXPECT_TRUE(sent_.empty());
    EXPECT_TRUE(tsuser::MessageBoxLog().empty());
}

// Page 10,000 is a real page: a trailer printed before it takes its paper.
TEST_F(SheetPages, PageTenThousandIsARealPage) {
    // Ten thousand pages of one line and eight bytes keep the file small. Index 9999 is page
    // 10,000, and it alone has paper 5.
    std::vector<Page> pages(10000);
    for (uint32_t n = 0; n < pages.size(); ++n) {
        pages[n].data = Lzrw(Bytes(8, static_cast<uint8_t>(n)));
        pages[n].entry.bytesPerLine = 8;
        pages[n].entry.lineCount = 1;
        pages[n].entry.paperCode = n == 9999 ? 5 : 1;
    }
    Store("WINNT/system32", "BACK.GDI", SheetFile(0xC1));
    GdiPageHeader h = Header(10000);
    // With this order the trailer is the first entry and page 10,000 the second, so two print
    // calls are enough and the remaining pages are never printed.
    h.sideOrder = 1;
    h.options = kTrailer;
    std::strcpy(h.trailerPath, "C:\\WINNT\\SYSTEM32\\BACK.GDI");
    Store("SPOOL", "GDI1.TMP", GdiFile(pages, h));
    EXPECT_EQ(SPOOLER_GDIPrintAPage("GDI1.TMP", 1), 1u);
    ASSERT_EQ(sent_.size(), 1u);
    // Paper 5 can come only from page 10,000, which has not been sent yet; the other pages have 1
    // and the sheet file itself 9.
    EXPECT_EQ(sent_[0].call.paperCode, 5);
    EXPECT_EQ(SPOOLER_GDIPrintAPage("GDI1.TMP", 1), 1u);
    // The callback receives the data still compressed, so it is compared with the stored bytes.
    // They decode to the value 9999 mod 256 = 15, which differs from the neighbouring pages.
    EXPECT_EQ(sent_.back().data, pages[9999].data);
}

} // namespace
