// The GDI file reader: the file exports, the print call over the page order,
// and damaged job files.
#include "coordination.h"
#include "gdi_job_files.h"
#include "gdi_reader.h"
#include "library_fixture.h"
#include "nqtslib.h"
#include "nqtslib_session.h"
#include "page_hand_off.h"
#include "print_entries.h"
#include "ts_kernel.h"
#include "ts_user.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using tstest::Ones;

namespace {

using namespace readertest;
using tslib::PageCall;

// The print call's answer for a file whose header gives it nothing to print, such as one cut
// inside the header or one with a page count of 0. A job whose header was accepted ends with 0
// instead, so the two cases stay apart in the expected results.
constexpr DWORD kNoPages = 0xFFFF;

// One hand-over to the bound transmission. The bytes are copied while the call runs, so the
// comparisons made after the job do not depend on the buffer that call.data pointed to.
struct Sent {
    PageCall call;
    Bytes data;
};

// Fixture with the library attached in this process and a recorder in place of the page
// transmission. Tests store a file, run the print call and then compare what the recorder kept
// with what the file was built from.
class GdiReader : public LibraryRoot {
  protected:
    void SetUp() override {
        LibraryRoot::SetUp();
        std::filesystem::copy_file(NQTSLIB_RES, system_ / "NQTSLIB.RES");
        WriteIni("[Spooler]\nSpoolDir=C:\\SPOOL\\\n");
        AttachInProcess();
        // The page is recorded before answer_ is asked, so answer_ sees the number of hand-overs
        // counted from 1 with the current one included. The function holds a pointer to this
        // fixture, which is why TearDown must unbind it.
        tslib::BindPageTransmission([this](const PageCall& call) {
            sent_.push_back({call, Bytes(call.data, call.data + call.size)});
            return answer_(static_cast<uint32_t>(sent_.size()));
        });
        tsuser::ClearMessageBoxLog();
    }

    void TearDown() override {
        // Failing allocations are switched off first, so a test that stopped halfway does not
        // disturb the cleanup. The job file is closed before the base class takes the root down.
        tskernel::StopFailingAllocations();
        tslib::CloseJobFile();
        tslib::BindPageTransmission({});
        LibraryRoot::TearDown();
    }

    std::string Store(const std::string& name, const Bytes& bytes,
                      const std::string& folder = "SPOOL") {
        std::filesystem::create_directories(root_ / "C" / folder);
        std::filesystem::path path = root_ / "C" / folder / name;
        // The temporary stream is closed at the end of the statement, so the file is complete when
        // the caller opens it. An existing file of that name is replaced, which lets tests reuse
        // one name for several rows.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // The path in Windows form, for the exports that take a full path. The print call takes
        // only the name.
        return "C:\\" + folder + "\\" + name;
    }

    // The print call's results entry by entry, up to the first that ends the
    // job (1 printed and 3 not printed go on with the next entry).
    std::vector<DWORD> PrintAll(const char* name) {
        return tstest::PrintEntries(name, true, 20000);
    }

    // Looks for the text in any box logged since the last clear, so a test that checks several
    // calls has to clear the log before each one.
    bool BoxShown(const std::string& text) const {
        for (const auto& box : tsuser::MessageBoxLog()) {
            if (box.text.find(text) != std::string::npos) {
                return true;
            }
        }
        return false;
    }

    std::vector<Sent> sent_;
    // Gets the number of the hand-over, not the page number, which differs once pages are skipped
    // or printed in reverse. By default each page is taken.
    std::function<DWORD(uint32_t)> answer_ = [](uint32_t) { return tslib::PAGE_DONE; };
};

TEST_F(GdiReader, PrintsEachPageWithItsEntryThenEndsAndCloses) {
    std::vector<Page> pages = MakePages(3);
    GdiPageHeader h = Header(3);
    h.copies = 2;
    h.resolutionCode = GDI_RES_300;
    Store("GDI1.TMP", GdiFile(pages, h));
    // Set before printing because each page call must carry this handle as its port.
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
        // The resolution, copies and method come from the job's header, while the fields above
        // come from the page's own entry. The copy count travels with the page: two copies of
        // three pages are still three hand-overs, not six.
        EXPECT_EQ(c.resolutionCode, GDI_RES_300);
        EXPECT_EQ(c.kind, 2);
        EXPECT_EQ(c.copies, 2);
        EXPECT_EQ(c.method, GDI_METHOD_LZRW);
        EXPECT_EQ(c.port, 0x1234u);
    }
    // The reader closes the file itself after the last page and resets the remembered paper. A
    // later call with entry 0, the closing call, finds nothing open and still answers 1.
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
    // MakePage gives page n a line count of 200 + n, so 203 names page 3 and 201 names page 1.
    EXPECT_EQ(sent_[0].call.lines, 203);
    EXPECT_EQ(sent_[2].call.lines, 201);
}

// The page buffer fits the largest page of every block, whichever block
// holds it, across changes of paper.
TEST_F(GdiReader, PagesOfEveryBlockAreHandedWhole) {
    std::vector<Page> pages = MakePages(150);
    // Page 5 becomes by far the largest page, since the others have between 41 and 190 marked
    // bytes. It lies in the first block while pages 101 to 150 lie in the second, so a buffer
    // sized from one block alone could be too small.
    pages[4] = MakePage(5, 5000);
    for (size_t i = 0; i < pages.size(); ++i) {
        // The paper changes every 40 pages: pages 1 to 40 get code 1, 41 to 80 code 2, 81 to 120
        // code 3 and the rest code 4. The run with code 3 crosses from the first block into the
        // second.
        pages[i].entry.paperCode = static_cast<uint16_t>(i / 40 + 1);
    }
    Store("GDI2.TMP", GdiFile(pages));

    EXPECT_EQ(PrintAll("GDI2.TMP"), Ones(150, 0));
    ASSERT_EQ(sent_.size(), 150u);
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(sent_[i].data, pages[i].data) << "page " << i + 1;
    }
}

// Overwrites four bytes in place. The offset must leave room for them in the file; it need not be
// aligned, as with the index offset at 22.
void SetField(Bytes& file, size_t offset, uint32_t value) {
    std::memcpy(file.data() + offset, &value, sizeof value);
}

// The two-byte form is needed for the header's short fields: the page count at 0 and the copies at
// 2 are neighbours, and a four-byte write to the first would change both.
void SetWord(Bytes& file, size_t offset, uint16_t value) {
    std::memcpy(file.data() + offset, &value, sizeof value);
}

// Offsets of the packed header's fields.
constexpr size_t kPackedPageCount = 0;
constexpr size_t kPackedCopies = 2;
constexpr size_t kPackedMethod = 16;
constexpr size_t kPackedIndexOffset = 22;

// Changes a field of page n's directory entry.
void Edit(Bytes& f, uint32_t n, const std::function<void(GdiPageDirEntry&)>& change) {
    // The entry is found through the page index, so the index and the block it names must still be
    // intact when this is called.
    GdiPageDirEntry e = EntryOf(f, n);
    change(e);
    SetEntry(f, n, e);
}

// The offset just behind the page's last byte. Cutting the file there keeps page n whole and loses
// what follows it.
size_t DataEnd(const Bytes& f, uint32_t n) {
    const GdiPageDirEntry e = EntryOf(f, n);
    return size_t{e.dataOffset} + e.dataLength;
}

// The print call's results for `printed` entries of 1, `skipped` of 3, then `last`.
std::vector<DWORD> Results(size_t printed, size_t skipped, DWORD last) {
    // Results(3, 1, 0) is 1, 1, 1, 3, 0. Skipped entries can only follow the printed ones here; a
    // page skipped in the middle is written out, as in 1, 3, 1, 0.
    std::vector<DWORD> r(printed, 1);
    r.insert(r.end(), skipped, 3);
    r.push_back(last);
    return r;
}

std::vector<uint32_t> Pages(std::initializer_list<uint32_t> pages) {
    return pages;
}

// Both ends are included, so PageRange(1, 100) is the whole first block.
std::vector<uint32_t> PageRange(uint32_t first, uint32_t last) {
    std::vector<uint32_t> r;
    for (uint32_t n = first; n <= last; ++n) {
        r.push_back(n);
    }
    return r;
}

struct Damage {
    const char* name;
    // The number of pages really laid out, whatever the damaged header claims later. With 150 the
    // file has a second directory block.
    uint32_t pagesInFile;
    // Runs on a sound file in packed form, so the packed offsets above apply.
    std::function<void(Bytes&)> apply;
    // With a page count that is too high, the unused entries of the last block each give 3 and the
    // job then ends. Three real pages leave 97 such entries in a block of 100, and 150 leave 50.
    std::vector<DWORD> results; // of the print call, entry by entry
    std::vector<uint32_t> sent; // the pages handed on, in order
    // Must match from directly after the file name, but may stop early. Some texts break off
    // before byte counts that depend on the compressed data.
    const char* logged;         // a line of the library's log that says what was not printed
};

class DamagedJobFile : public GdiReader, public ::testing::WithParamInterface<Damage> {
  protected:
    // Reads the whole log of this test's root. If there is no log the result is empty, and the
    // search for the expected line fails.
    std::string LibraryLog() const {
        std::ifstream in(root_ / "debug" / "debug.log");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// Every damaged file ends its job within the print loop's bound, hands on
// exactly its whole and sound pages (each as the driver wrote it), and the
// library's log names what was not printed.
TEST_P(DamagedJobFile, PrintsTheSoundPagesAndReportsTheRest) {
    const Damage& d = GetParam();
    // Kept apart from the file's bytes, so the damage cannot reach the data the pages are compared
    // with.
    const std::vector<Page> pages = MakePages(d.pagesInFile);
    Bytes file = GdiFile(pages);
    d.apply(file);
    Store("GDI3.TMP", file);
    EXPECT_EQ(PrintAll("GDI3.TMP"), d.results);
    std::vector<uint32_t> sent;
    for (const Sent& s : sent_) {
        // The line count tells which page was handed on. Cases that damage a line count expect
        // that page to be skipped, so the number stays reliable for the pages sent.
        const uint32_t n = s.call.lines - 200u;
        sent.push_back(n);
        // Stops the test before the index below is used. A line count under 200 wraps to a huge
        // unsigned number and is caught here too.
        ASSERT_TRUE(n >= 1 && n <= pages.size());
        EXPECT_EQ(s.data, pages[n - 1].data) << "page " << n;
    }
    EXPECT_EQ(sent, d.sent);
    EXPECT_FALSE(tslib::Reader().file.has_value());
    // A damaged length or size must be reported as damage, not come out as a failed allocation.
    EXPECT_FALSE(BoxShown("low memory"));
    EXPECT_NE(LibraryLog().find(std::string("[TSLIB] GDI3.TMP: ") + d.logged), std::string::npos)
        << LibraryLog();
}

// The results follow one pattern. Where the directory block or the page's data is not wholly in
// the file, the job ends with 0, and later pages are not tried. Where the data lies within the
// file but the entry or the decoded content is wrong, only that page is lost with 3 and the next
// one is tried.
const Damage kDamage[] = {
    // Truncations at each boundary of the file's structures.
    {"CutInsideTheHeader",
     3,
     [](Bytes& f) { f.resize(300); },
     {kNoPages},
     {},
     "not printed: no GDI header"},
    {"CutAfterTheHeader",
     3,
     [](Bytes& f) { f.resize(GDI_INDEX_OFFSET); },
     {0},
     {},
     "not printed: its page index"},
    {"CutInsideTheIndex",
     3,
     [](Bytes& f) { f.resize(700); },
     {0},
     {},
     "not printed: its page index"},
    {"CutAfterTheIndex",
     3,
     [](Bytes& f) { f.resize(GDI_FIRST_BLOCK_OFFSET); },
     {0},
     {},
     "page 1 not printed: its directory block is not in the file"},
    {"CutInsideTheDirectory",
     3,
     [](Bytes& f) { f.resize(1500); },
     {0},
     {},
     "page 1 not printed: its directory block"},
    {"CutAfterTheDirectory",
     3,
     [](Bytes& f) { f.resize(GDI_FIRST_PAGE_DATA_OFFSET); },
     {0},
     {},
     "page 1 not printed: its data"},
    {"CutInsideThePageData", 3, [](Bytes& f) { f.resize(DataEnd(f, 1) + 5); }, Results(1, 0, 0),
     Pages({1}), "page 2 not printed: its data"},
    {"CutAtAPageEnd", 3, [](Bytes& f) { f.resize(DataEnd(f, 2)); }, Results(2, 0, 0), Pages({1, 2}),
     "job ended early, 2 of 3 pages printed; not printed: page 3"},
    {"LastByteCut", 3, [](Bytes& f) { f.pop_back(); }, Results(2, 0, 0), Pages({1, 2}),
     "page 3 not printed: its data (" /* reaches past the end */},
    {"SecondBlockCut", 150, [](Bytes& f) { f.resize(DataEnd(f, 100) + 1000); }, Results(100, 0, 0),
     PageRange(1, 100), "page 101 not printed: its directory block"},
    // Offsets and lengths of an entry.
    {"DataOffsetZero",
     3,
     [](Bytes& f) { Edit(f, 2, [](auto& e) { e.dataOffset = 0; }); },
     {1, 3, 1, 0},
     Pages({1, 3}),
     "page 2 not printed: its data offset 0 lies in the file's header"},
    {"DataOffsetIntoTheDirectory",
     3,
     [](Bytes& f) { Edit(f, 2, [](auto& e) { e.dataOffset = GDI_FIRST_BLOCK_OFFSET + 20; }); },
     {1, 3, 1, 0},
     Pages({1, 3}),
     "page 2 not printed: its data offset 964"},
    {"DataOffsetPastTheEnd", 3,
     [](Bytes& f) {
         // The size is taken before the edit because the change sees only the entry, not the file.
         const auto end = static_cast<uint32_t>(f.size());
         Edit(f, 2, [end](auto& e) { e.dataOffset = end + 1; });
     },
     Results(1, 0, 0), Pages({1}), "page 2 not printed: its data"},
    {"DataLengthZero",
     3,
     [](Bytes& f) { Edit(f, 2, [](auto& e) { e.dataLength = 0; }); },
     {1, 3, 1, 0},
     Pages({1, 3}),
     "page 2 not printed: its directory entry gives it no data"},
    {"DataLengthPastTheEnd", 3,
     [](Bytes& f) {
         // A length equal to the whole file reaches past its end from any offset above 0.
         const auto size = static_cast<uint32_t>(f.size());
         Edit(f, 2, [size](auto& e) { e.dataLength = size; });
     },
     Results(1, 0, 0), Pages({1}), "page 2 not printed: its data"},
    {"OffsetAndLengthWrapAround",
     3,
     [](Bytes& f) {
         // In 32 bits 0xFFFFFF00 + 0x200 wraps to 0x100, which would seem to end inside the file.
         // The case passes only if the end is checked without that wrap.
         Edit(f, 1, [](auto& e) {
             e.dataOffset = 0xFFFFFF00u;
             e.dataLength = 0x200;
         });
     },
     {0},
     {},
     "page 1 not printed: its data"},
    {"IndexOffsetPastTheEnd",
     3,
     [](Bytes& f) { SetField(f, kPackedIndexOffset, static_cast<uint32_t>(f.size()) + 8); },
     {0},
     {},
     "not printed: its page index"},
    {"SecondBlockOffsetZero", 150, [](Bytes& f) { SetField(f, GDI_INDEX_OFFSET + 4, 0); },
     Results(100, 0, 0), PageRange(1, 100), "page 101 not printed: its directory block"},
    // Page counts.
    {"PageCountZero",
     3,
     [](Bytes& f) { SetWord(f, kPackedPageCount, 0); },
     {kNoPages},
     {},
     "not printed: no GDI header or no pages"},
    {"PageCountOneTooHigh", 3, [](Bytes& f) { SetWord(f, kPackedPageCount, 4); }, Results(3, 1, 0),
     Pages({1, 2, 3}), "page 4 not printed: its directory entry gives it no data"},
    {"PageCountFarTooHigh", 150, [](Bytes& f) { SetWord(f, kPackedPageCount, 0xFFFF); },
     Results(150, 50, 0), PageRange(1, 150),
     "job ended early, 150 of 10000 pages printed; not printed: page 151, 152"},
    {"PageCount10001", 3, [](Bytes& f) { SetWord(f, kPackedPageCount, 10001); }, Results(3, 97, 0),
     Pages({1, 2, 3}), "job ended early, 3 of 10000 pages printed; not printed: page 4, 5"},
    // Page geometry.
    {"BytesPerLineZero",
     3,
     [](Bytes& f) { Edit(f, 2, [](auto& e) { e.bytesPerLine = 0; }); },
     {1, 3, 1, 0},
     Pages({1, 3}),
     "page 2 not printed: 0 bytes per line"},
    {"BytesPerLineTooLarge",
     3,
     [](Bytes& f) { Edit(f, 2, [](auto& e) { e.bytesPerLine = 0xFFFF; }); },
     {1, 3, 1, 0},
     Pages({1, 3}),
     "page 2 not printed: 65535 bytes per line"},
    {"LinesZero",
     3,
     [](Bytes& f) { Edit(f, 2, [](auto& e) { e.lineCount = 0; }); },
     {1, 3, 1, 0},
     Pages({1, 3}),
     "page 2 not printed: 102 bytes per line and 0 lines"},
    {"LinesTooLarge",
     3,
     [](Bytes& f) { Edit(f, 2, [](auto& e) { e.lineCount = 0xFFFF; }); },
     {1, 3, 1, 0},
     Pages({1, 3}),
     "page 2 not printed: 102 bytes per line and 65535 lines"},
    {"OneLineMoreThanTheData",
     3,
     [](Bytes& f) { Edit(f, 2, [](auto& e) { ++e.lineCount; }); },
     {1, 3, 1, 0},
     Pages({1, 3}),
     "page 2 not printed: its LZRW data decodes to"},
    // Header values the driver never writes.
    {"CopiesZero",
     3,
     [](Bytes& f) { SetWord(f, kPackedCopies, 0); },
     {0},
     {},
     "not printed: its header asks for 0 copies"},
    {"Copies65535",
     3,
     [](Bytes& f) { SetWord(f, kPackedCopies, 0xFFFF); },
     {0},
     {},
     "not printed: its header asks for 65535 copies"},
    {"MethodZero",
     3,
     [](Bytes& f) { SetWord(f, kPackedMethod, 0); },
     Results(0, 3, 0),
     {},
     "page 1 not printed: its stored data holds"},
    {"Method99",
     3,
     [](Bytes& f) { SetWord(f, kPackedMethod, 99); },
     {0},
     {},
     "not printed: its header names compression method 99"},
    // Page data that does not decode.
    {"FlippedControlWord",
     3,
     [](Bytes& f) {
         // Only the first two bytes of page 2's data change. Its offset and length stay valid, so
         // the fault can show only when the data is decoded.
         const size_t at = EntryOf(f, 2).dataOffset;
         f[at] ^= 0xFF;
         f[at + 1] ^= 0xFF;
     },
     {1, 3, 1, 0},
     Pages({1, 3}),
     "page 2 not printed: its LZRW data"},
    {"EveryDataByteFlipped",
     3,
     [](Bytes& f) {
         // The bound is read from the directory entry on each pass, and the loop changes only page
         // data, so it stays the same.
         for (size_t i = EntryOf(f, 2).dataOffset; i < DataEnd(f, 2); ++i) {
             f[i] ^= 0xFF;
         }
     },
     {1, 3, 1, 0},
     Pages({1, 3}),
     "page 2 not printed: its LZRW data"},
    {"DataEndsEarly",
     3,
     [](Bytes& f) { Edit(f, 2, [](auto& e) { e.dataLength -= 20; }); },
     {1, 3, 1, 0},
     Pages({1, 3}),
     "page 2 not printed: its LZRW data decodes to"},
    // A sound file, for contrast: every page, and the log says so.
    {"Sound", 3, [](Bytes&) {}, Results(3, 0, 0), Pages({1, 2, 3}),
     "job done, 3 of 3 pages printed"},
};

// The case names become part of the test names, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Files, DamagedJobFile, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GdiReader, FileNameFromTheRecordMustBePlain) {
    // Real files are placed outside the spool folder and below it, so a name with a path would
    // find something if it were followed. The refusal must therefore come from the name itself.
    const std::string outside = Store("GDI1.TMP", GdiFile(MakePages(1)), "");
    Store("GDI1.TMP", GdiFile(MakePages(1)), "SPOOL/SUB");
    for (const char* name :
         {"..\\GDI1.TMP", "SUB\\GDI1.TMP", "../GDI1.TMP", "C:\\GDI1.TMP", "", "MISSING.TMP"}) {
        // Cleared for each name, so a box from the previous one cannot satisfy the check.
        tsuser::ClearMessageBoxLog();
        EXPECT_EQ(SPOOLER_GDIPrintAPage(name, 1), 0u) << name;
        EXPECT_TRUE(BoxShown("Cannot Open Spooled File")) << name;
    }
    EXPECT_EQ(SPOOLER_GDIPrintAPage(nullptr, 1), 0u);
    EXPECT_TRUE(sent_.empty());
}

TEST_F(GdiReader, JobDeletedByTheTransmissionEndsTheJob) {
    Store("GDI1.TMP", GdiFile(MakePages(3)));
    // The second page is answered as deleted. The results are 1 and then 2, the third page is not
    // offered, and the file is closed.
    answer_ = [](uint32_t n) { return n == 2 ? tslib::PAGE_JOB_DELETED : tslib::PAGE_DONE; };
    EXPECT_EQ(PrintAll("GDI1.TMP"), Ones(1, 2));
    EXPECT_FALSE(tslib::Reader().file.has_value());
}

TEST_F(GdiReader, PageThatNobodyTookIsNotReportedPrinted) {
    Store("GDI1.TMP", GdiFile(MakePages(2)));
    // Takes away the recorder that SetUp bound. With nobody to take the page the call must give 0,
    // not 1.
    tslib::BindPageTransmission({});
    EXPECT_EQ(SPOOLER_GDIPrintAPage("GDI1.TMP", 1), 0u);
}

// A direct caller's page without data or geometry is never sent: the printer
// would wait for data that never comes.
TEST_F(GdiReader, StartPrintSendsNoPageWithoutDataOrGeometry) {
    // The 64 bytes match the 8 by 8 geometry used below, so each row has just one missing thing:
    // the pointer, the size, the bytes per line or the lines.
    const Bytes data = Lzrw(Bytes(64, 0));
    tslib::Shared()->printerCap = 3; // a printer that takes LZRW pages as they are
    struct Row {
        const uint8_t* data;
        DWORD size;
        WORD bytesPerLine;
        WORD lines;
    };
    for (const Row& row : {Row{nullptr, 20, 8, 8}, Row{data.data(), 0, 8, 8},
                           Row{data.data(), 20, 0, 8}, Row{data.data(), 20, 8, 0}}) {
        EXPECT_EQ(StartPrint(40, 80, row.data, row.bytesPerLine, row.lines, row.size, 1, 2, 1, 1, 1,
                             GDI_METHOD_LZRW, 0, 0),
                  0u);
    }
    // A refused call must also leave this at 0, as a call that ran to its end would.
    EXPECT_EQ(tslib::Shared()->inStartPrint, 0u);
}

TEST_F(GdiReader, ClosingADeletedJobSaysSo) {
    Store("GDI1.TMP", GdiFile(MakePages(2)));
    // Only the first of two pages is printed, so the job is still open when its state is changed.
    EXPECT_EQ(SPOOLER_GDIPrintAPage("GDI1.TMP", 1), 1u);
    tslib::WriteOwnedFlag(tslib::OwnedFlag::JobState, 2);
    // The closing call answers 2 for the deleted job where it otherwise answers 1, and it closes
    // the file all the same.
    EXPECT_EQ(SPOOLER_GDIPrintAPage("GDI1.TMP", 0), 2u);
    EXPECT_FALSE(tslib::Reader().file.has_value());
    tslib::WriteOwnedFlag(tslib::OwnedFlag::JobState, 0);
}

TEST_F(GdiReader, NoMemoryForTheDirectoryTellsTheUser) {
    Store("GDI1.TMP", GdiFile(MakePages(2)));
    // Switched on only around the print call, after the file is stored. The failure must give 0,
    // show the box and leave no file open.
    tskernel::FailAllocations(0, 1);
    EXPECT_EQ(SPOOLER_GDIPrintAPage("GDI1.TMP", 1), 0u);
    tskernel::StopFailingAllocations();
    EXPECT_TRUE(BoxShown("System is in low memory condition!"));
    EXPECT_FALSE(tslib::Reader().file.has_value());
}

// ---- The exports that read a file within the call ----

TEST_F(GdiReader, IsGdiFileGivesTheFormAndTheJobSettings) {
    // The value is 2 + (1 << 2) + (3 << 4). The three settings differ, so a mix-up of their places
    // in the result would show.
    tslib::Shared()->gdiJobSettings = 0x36; // density 3, option 2 = 1, option 1 = 2
    struct Row {
        bool packed;
        uint16_t layout;
        WORD form;
        WORD shortEdge;
    };
    // The form is 3 for a packed header and 2 for the other one. The last value is 1 for layouts
    // ending in 2 or 6 and 0 for those ending in 1 or 5, with or without 0xFF in the high byte.
    for (const Row& row : {Row{true, 0x0002, 3, 1}, Row{false, 0xFF06, 2, 1},
                           Row{true, 0x0001, 3, 0}, Row{true, 0xFF05, 3, 0}}) {
        GdiPageHeader h = Header(1);
        h.twoSidedLayout = row.layout;
        h.resolutionCode = GDI_RES_630;
        h.method = GDI_METHOD_M9;
        // The pages are still LZRW data although the header names another method. The export has
        // to report what the header says.
        const std::string path = Store("GDI1.TMP", GdiFile(MakePages(1), h, row.packed));
        WORD out[6] = {};
        EXPECT_EQ(SPOOLER_IsGDIFile(path.c_str(), out), row.form);
        const WORD want[6] = {GDI_RES_630, 1, 2, 3, GDI_METHOD_M9, row.shortEdge};
        EXPECT_TRUE(std::equal(out, out + 6, want)) << row.layout;
    }
    WORD out[6] = {};
    EXPECT_EQ(SPOOLER_IsGDIFile("C:\\SPOOL\\NONE.TMP", out), 0xFFFF);
    Bytes shortFile = GdiFile(MakePages(1));
    // A file too short to be recognised gets the same answer as one that does not exist.
    shortFile.resize(540);
    EXPECT_EQ(SPOOLER_IsGDIFile(Store("GDI4.TMP", shortFile).c_str(), out), 0xFFFF);
}

// In these rows a two-sided layout rounds the page count up to an even number, so 7 gives 8. With
// 0xFF in the high byte and the guide option set, 2 more are added, so both 7 and 8 give 10. A
// single page stays 1, and layout 0 leaves 7 as it is.
TEST_F(GdiReader, SheetCountFollowsTheTwoSidedLayout) {
    struct Row {
        uint16_t pages;
        uint16_t layout;
        INT sheets;
        uint16_t options = GDI_OPT_GUIDE_PAGES; // as the driver writes guide pages
    };
    // Guide pages without the job's guide option lay down no sheets (Duplexing 2).
    for (const Row& row :
         {Row{7, 0xFF01, 10}, Row{7, 0x0001, 8}, Row{7, 0x0000, 7}, Row{1, 0xFF02, 1},
          Row{8, 0xFF02, 10}, Row{8, 0x0006, 8}, Row{7, 0xFF01, 8, 0}}) {
        GdiPageHeader h = Header(row.pages);
        h.twoSidedLayout = row.layout;
        h.options = row.options;
        const std::string path = Store("GDI1.TMP", GdiFile(MakePages(row.pages), h));
        EXPECT_EQ(SPOOLER_GetGDIPage(path.c_str()), row.sheets) << row.pages << " " << row.layout;
    }
    // A file that cannot be opened gives -1.
    EXPECT_EQ(SPOOLER_GetGDIPage("C:\\SPOOL\\NONE.TMP"), -1);
}

TEST_F(GdiReader, TitleIsAtMost63Characters) {
    const std::string longName(64, 'T');
    const std::string path = Store("GDI1.TMP", GdiFile(MakePages(1), Header(1, longName)));
    char title[80];
    // Filled with a visible character instead of zeros, so the terminator found after 63
    // characters must have been written by the export.
    std::memset(title, '#', sizeof title);
    ASSERT_TRUE(SPOOLER_GetGDITitle(path.c_str(), title));
    EXPECT_EQ(std::string(title), std::string(63, 'T'));
    EXPECT_FALSE(SPOOLER_GetGDITitle("C:\\SPOOL\\NONE.TMP", title));
}

TEST_F(GdiReader, SourceAndPaperOfAPageComeFromItsBlock) {
    std::vector<Page> pages = MakePages(150);
    // Index 100 is page 101, the first entry of the second block.
    pages[100].entry.paperCode = 7;
    pages[100].entry.sourceCode = 4;
    Bytes file = GdiFile(pages);
    const std::string path = Store("GDI1.TMP", file);
    // The source is in the high word and the paper in the low word: (4 << 16) | 7. Pages count
    // from 1, so page 0 below gives 0.
    EXPECT_EQ(GetJobSourceAndSize(path.c_str(), 101), 0x00040007u);
    EXPECT_EQ(GetJobSourceAndSize(path.c_str(), 1), (DWORD{pages[0].entry.sourceCode} << 16) | 1);
    EXPECT_EQ(GetJobSourceAndSize(path.c_str(), 0), 0u);
    // The second index word locates the block of pages 101 to 200. Pointing it far past the end of
    // the file must give 0 for page 101.
    SetField(file, GDI_INDEX_OFFSET + 4, 0xFFFFFF00u);
    EXPECT_EQ(GetJobSourceAndSize(Store("GDI2.TMP", file).c_str(), 101), 0u);
}

} // namespace
