// A document carried from one PDEV to the next when the application changes
// its settings in mid-document.
#include "page_road_fixture.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace tsgdi;
using Bits = std::vector<uint8_t>;

class PdevReset : public PageRoadRoot {
  protected:
    void TearDown() override {
        next_.reset(); // before the driver it belongs to
        PageRoadRoot::TearDown();
    }

    struct Settings {
        bool landscape = false;
        short paper = DMPAPER_LETTER;
        USHORT nup = 1;
        ULONG spool = 0;
        short collatedCopies = 0;
    };

    std::unique_ptr<tsengine::Device> Open(const Settings& s) {
        return Enable(DevmodeBuilder()
                          .Public([&](DEVMODEW& d) {
                              d.dmOrientation = s.landscape ? 2 : 1;
                              d.dmPaperSize = s.paper;
                              if (s.collatedCopies > 0) {
                                  d.dmFields |= DM_COLLATE;
                                  d.dmCollate = DMCOLLATE_TRUE;
                                  d.dmCopies = s.collatedCopies;
                              }
                          })
                          .Private([&](PrivateDevmode& p) {
                              p.wNup = s.nup;
                              p.dwSpoolJob = s.spool;
                          })
                          .Bytes());
    }

    // Pages with a black block of their own (drawing sense: clear is black).
    static void Pages(SURFOBJ* pso, PDEV* pdev, int first, int count) {
        for (int p = first; p < first + count; ++p) {
            ASSERT_TRUE(DrvStartPage(pso));
            for (int y = 8 * p; y < 8 * p + 8; ++y) {
                pdev->pjPageBits[static_cast<size_t>(y) * pdev->lDelta + p] = 0;
            }
            ASSERT_TRUE(DrvSendPage(pso)) << p;
        }
    }

    // Starts a document of `before` pages with the first settings, resets
    // to the second, and goes on with `after` pages on the new record, as
    // the engine does: the new record is enabled, takes the document over,
    // gets its surface, the old one is disabled, the document starts again.
    void Run(const Settings& first, int before, const Settings& second, int after) {
        auto old = Open(first);
        ASSERT_NE(old, nullptr);
        ASSERT_NE(old->EnableSurface(), nullptr);
        SURFOBJ* pso = Surface(*old);
        ASSERT_TRUE(DrvStartDoc(pso, const_cast<LPWSTR>(u"Report"), 1));
        Pages(pso, Pdev(*old), 1, before);
        next_ = Open(second);
        ASSERT_NE(next_, nullptr);
        ASSERT_TRUE(DrvResetPDEV(old->Pdev(), next_->Pdev()));
        afterReset_ = stream_.size();
        pagesAfterReset_ = Pdev(*next_)->iPageNumber;
        sheetsAfterReset_ = Pdev(*next_)->cSheetsWritten;
        ASSERT_NE(next_->EnableSurface(), nullptr);
        old->Disable();
        SURFOBJ* npso = Surface(*next_);
        ASSERT_TRUE(DrvStartDoc(npso, const_cast<LPWSTR>(u"Other name"), 1));
        Pages(npso, Pdev(*next_), before + 1, after);
        ASSERT_TRUE(DrvEndDoc(npso, 0));
    }

    size_t JobHeaders() const {
        size_t n = 0;
        for (auto it = stream_.begin(); (it = std::search(it, stream_.end(), GDI_JOB_MAGIC,
                                                          GDI_JOB_MAGIC + 4)) != stream_.end();
             ++it) {
            ++n;
        }
        return n;
    }

    // The spool file of a spooled stream.
    GdiPageHeader95 SpooledHeader() const {
        GdiPageHeader95 h{};
        if (stream_.size() >= sizeof(GdiJobHeader) + sizeof h) {
            std::memcpy(&h, stream_.data() + sizeof(GdiJobHeader), sizeof h);
        }
        return h;
    }

    std::unique_ptr<tsengine::Device> next_;
    ULONG sheetsAfterReset_ = 0;
    size_t afterReset_ = 0;
    ULONG pagesAfterReset_ = 0;
};

TEST_F(PdevReset, BeforeTheDocumentNothingIsCarried) {
    auto old = Open({});
    auto next = Open({.landscape = true});
    ASSERT_NE(old, nullptr);
    ASSERT_NE(next, nullptr);
    const ULONG flags = Pdev(*next)->ulFlags;
    EXPECT_TRUE(DrvResetPDEV(old->Pdev(), next->Pdev()));
    EXPECT_EQ(Pdev(*next)->ulFlags, flags);
    EXPECT_EQ(Pdev(*next)->iPageNumber, 0u);
    EXPECT_FALSE(DrvResetPDEV(old->Pdev(), nullptr));
}

// The paper changes after three of five 2-up pages of a direct job: the
// half-filled sheet goes out with the old record, the new one counts its
// pages from 0, and the job header is not sent again.
TEST_F(PdevReset, DirectTwoUpJobChangesPaper) {
    Run({.nup = 2}, 3, {.paper = DMPAPER_A4, .nup = 2}, 2);
    ParsedStream s = ParseDirectStream(stream_);
    ASSERT_TRUE(s.whole);
    EXPECT_EQ(JobHeaders(), 1u);
    ASSERT_EQ(s.pages.size(), 3u);
    EXPECT_EQ(pagesAfterReset_, 0u);
    // Two sheets had gone out by the reset: the full one and the half one.
    EXPECT_EQ(afterReset_, sizeof(GdiJobHeader) + 2 * GDI_FIRST_PAGE_DATA_OFFSET +
                               s.pages[0].data.size() + s.pages[1].data.size());
    const StreamPage& half = s.pages[1];
    const GdiPageDirEntry& e = half.dir.entry[0];
    auto bits = DecodePageData(half.header.method, half.data, e.bytesPerLine, e.lineCount);
    ASSERT_TRUE(bits);
    const size_t n = (e.lineCount - 4u) / 2;
    // Page 3 is in the cell of odd pages (from line n); the other is white.
    EXPECT_TRUE(std::all_of(bits->begin(), bits->begin() + n * e.bytesPerLine,
                            [](uint8_t b) { return b == 0; }));
    EXPECT_FALSE(std::all_of(bits->begin() + n * e.bytesPerLine, bits->end(),
                             [](uint8_t b) { return b == 0; }));
    EXPECT_NE(s.pages[2].dir.entry[0].paperCode, s.pages[0].dir.entry[0].paperCode);
}

// A spooled job whose orientation changes: the spool file and its records go
// on in the new record and the file is sent once, with every page.
TEST_F(PdevReset, SpooledJobChangesOrientation) {
    Run({.spool = 1}, 2, {.landscape = true, .spool = 1}, 2);
    EXPECT_EQ(afterReset_, 0u);
    EXPECT_EQ(JobHeaders(), 1u);
    const GdiPageHeader95 h = SpooledHeader();
    EXPECT_EQ(h.pageCount, 4);
    GdiPageDirBlock block;
    std::memcpy(&block, stream_.data() + sizeof(GdiJobHeader) + GDI_FIRST_BLOCK_OFFSET,
                sizeof block);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(block.entry[i].dataOffset,
                  block.entry[i - 1].dataOffset + block.entry[i - 1].dataLength);
    }
    EXPECT_EQ(block.entry[3].dataOffset + block.entry[3].dataLength,
              stream_.size() - sizeof(GdiJobHeader));
}

TEST_F(PdevReset, UnchangedSpooledJobContinuesItsPageNumbers) {
    Run({.spool = 1}, 2, {.spool = 1}, 1);
    EXPECT_EQ(pagesAfterReset_, 2u);
    EXPECT_EQ(JobHeaders(), 1u);
    EXPECT_EQ(SpooledHeader().pageCount, 3);
}

// A spooled 2-up job with a half-filled sheet: the sheet is printed into the
// spool file with the old record before the records are carried.
TEST_F(PdevReset, SpooledHalfSheetIsPrintedBeforeTheCarryOver) {
    Run({.nup = 2, .spool = 1}, 3, {.landscape = true, .nup = 2, .spool = 1}, 2);
    EXPECT_EQ(JobHeaders(), 1u);
    EXPECT_EQ(SpooledHeader().pageCount, 3); // two sheets, then one of the new layout
}

// A job spooled for its collated copies, with nothing of the layout changed,
// still gets its job header at the end.
TEST_F(PdevReset, CollatedJobKeepsItsJobHeader) {
    Run({.collatedCopies = 2}, 2, {.collatedCopies = 2}, 1);
    EXPECT_EQ(JobHeaders(), 1u);
    const GdiPageHeader95 h = SpooledHeader();
    EXPECT_EQ(h.pageCount, 6);
    EXPECT_EQ(h.copies, 1);
}

// A direct 2-up job reset with the same layout while a sheet is half full:
// the new record goes on filling that sheet and knows what was written.
TEST_F(PdevReset, DirectHalfSheetContinuesInTheNewRecord) {
    Run({.nup = 2}, 3, {.nup = 2}, 1);
    EXPECT_EQ(pagesAfterReset_, 3u);
    EXPECT_EQ(sheetsAfterReset_, 1u);
    ParsedStream s = ParseDirectStream(stream_);
    ASSERT_TRUE(s.whole);
    EXPECT_EQ(JobHeaders(), 1u);
    ASSERT_EQ(s.pages.size(), 2u);
    const StreamPage& sheet = s.pages[1];
    const GdiPageDirEntry& e = sheet.dir.entry[0];
    auto bits = DecodePageData(sheet.header.method, sheet.data, e.bytesPerLine, e.lineCount);
    ASSERT_TRUE(bits);
    const size_t half = (e.lineCount - 4u) / 2 * e.bytesPerLine;
    auto blank = [](auto from, auto to) {
        return std::all_of(from, to, [](uint8_t b) { return b == 0; });
    };
    EXPECT_FALSE(blank(bits->begin(), bits->begin() + half));            // page 4
    EXPECT_FALSE(blank(bits->begin() + half, bits->begin() + 2 * half)); // page 3
}

TEST_F(PdevReset, DirectOneUpJobWithEveryPageSentStartsAtZero) {
    Run({}, 2, {}, 1);
    EXPECT_EQ(pagesAfterReset_, 0u);
    ParsedStream s = ParseDirectStream(stream_);
    ASSERT_TRUE(s.whole);
    EXPECT_EQ(JobHeaders(), 1u);
    EXPECT_EQ(s.pages.size(), 3u);
}

// The new record keeps what it owns itself: its own direct bit and its own
// surface files, whatever the old record held.
TEST_F(PdevReset, OwnershipBitsStayWithTheirRecord) {
    auto old = Open({.landscape = true});
    ASSERT_NE(old, nullptr);
    tsengine::SetAllocFailure([](ULONG size, ULONG) { return size > 1000000; });
    ASSERT_NE(old->EnableSurface(), nullptr); // its page bitmap lives in TSPTXXX.RAW
    tsengine::ClearAllocFailure();
    ASSERT_TRUE(Pdev(*old)->ulFlags & PDEV_PAGEFILE);
    SURFOBJ* pso = Surface(*old);
    ASSERT_TRUE(DrvStartDoc(pso, const_cast<LPWSTR>(u"Report"), 1));
    Pages(pso, Pdev(*old), 1, 1);
    auto next = Open({});
    ASSERT_NE(next, nullptr);
    ASSERT_NE(next->EnableSurface(), nullptr);
    ASSERT_TRUE(DrvResetPDEV(old->Pdev(), next->Pdev()));
    EXPECT_FALSE(Pdev(*next)->ulFlags & (PDEV_PAGEFILE | PDEV_ROTATE_FILE));
    EXPECT_TRUE(Pdev(*next)->ulFlags & PDEV_DIRECT);
    old->Disable();
    SURFOBJ* npso = Surface(*next);
    ASSERT_TRUE(DrvStartDoc(npso, const_cast<LPWSTR>(u"Report"), 1));
    Pages(npso, Pdev(*next), 2, 1);
    ASSERT_TRUE(DrvEndDoc(npso, 0));
    EXPECT_EQ(ParseDirectStream(stream_).pages.size(), 2u);
}

} // namespace
