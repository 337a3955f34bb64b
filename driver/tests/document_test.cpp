/*
 * Drives whole documents through the DDI calls and checks the bytes that reach the printer. Each
 * test enables a device and its surface, then runs DrvStartDoc, DrvStartPage, drawing, DrvSendPage
 * and DrvEndDoc in that order, while the fixture gathers the output in stream_ and counts the
 * writes. ParseDirectStream splits that output into job header and pages, and ExpectedLines works
 * out from the drawn bitmap what a decoded page must hold. Cancelled, aborted, failing and
 * captured jobs are checked by what is left out of the stream and by the return value of each
 * call.
 */
#include "data_files.h"
#include "page_road_fixture.h"

#include <algorithm>

#include <random>

namespace {

using namespace tsgdi;

using DocumentRoad = PageRoadRoot;

std::vector<BYTE> Settings(USHORT model, bool landscape,
                           const std::function<void(PrivateDevmode&)>& more = {}) {
    // The additional edit runs last, so it can override the model as well as add fields.
    return DevmodeBuilder()
        .Public([&](DEVMODEW& d) { d.dmOrientation = landscape ? 2 : 1; })
        .Private([&](PrivateDevmode& p) {
            p.dwPrinterType = model;
            if (more) {
                more(p);
            }
        })
        .Bytes();
}

// Page patterns in the drawing sense (a set bit is white): text-like
// stripes, dense noise (more data than the first output buffer holds), and
// a mostly white page with one line each way.
void DrawPattern(PDEV* pdev, int kind, unsigned seed) {
    // A fixed seed gives the same page on each run, so a failure can be repeated.
    std::mt19937 rng(seed);
    const LONG stride = pdev->lDelta;
    for (LONG y = 0; y < pdev->cyPage; ++y) {
        BYTE* row = pdev->pjPageBits + static_cast<size_t>(y) * stride;
        for (LONG x = 0; x < stride; ++x) {
            BYTE v = 0xFF;
            if (kind == 0 && (y / 24) % 3 == 1 && x % 9 < 6) {
                v = static_cast<BYTE>(rng() | 0x81);
            } else if (kind == 1) {
                v = static_cast<BYTE>(rng());
            } else if (kind == 2 && (x == stride / 3 || y == pdev->cyPage / 2)) {
                v = 0x00;
            }
            row[x] = v;
        }
    }
}

// What the printer must receive: the page inverted, turned for landscape
// (pixel (x, y) to row W-1-x, column y; with the 270 turn to row x, column
// H-1-y), then four blank lines.
std::vector<uint8_t> ExpectedLines(const std::vector<uint8_t>& drawn, LONG w, LONG h,
                                   bool landscape, bool rotate270) {
    // Works on packed lines of w / 8 bytes, so the drawn bitmap must have no padding and w must be
    // a multiple of 8; for landscape h must be one too. Inverting comes first because a set bit is
    // white on the page and black for the printer.
    std::vector<uint8_t> printer(drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
        printer[i] = static_cast<uint8_t>(~drawn[i]);
    }
    size_t line = static_cast<size_t>(w / 8);
    if (landscape) {
        std::vector<uint8_t> turned(printer.size(), 0);
        // After the turn a line runs along the old height, so it is h / 8 bytes long and there are
        // w of them.
        const size_t out = static_cast<size_t>(h / 8);
        for (LONG y = 0; y < h; ++y) {
            for (LONG xb = 0; xb < w / 8; ++xb) {
                uint8_t b = printer[static_cast<size_t>(y) * line + xb];
                // Only black pixels are carried over, the target being blank already; a byte of 0
                // is skipped at once.
                for (int bit = 0; b != 0 && bit < 8; ++bit) {
                    if (!(b & (0x80 >> bit))) {
                        continue;
                    }
                    LONG x = xb * 8 + bit;
                    // For a page 16 wide and 8 high, pixel (0, 0) lands on row 15, column 0, and
                    // with the 270 turn on row 0, column 7.
                    LONG row = rotate270 ? x : w - 1 - x;
                    LONG col = rotate270 ? h - 1 - y : y;
                    turned[static_cast<size_t>(row) * out + col / 8] |= 0x80 >> (col % 8);
                }
            }
        }
        printer = std::move(turned);
        line = out;
    }
    // The four blank lines have the length of the turned line, so line must have been updated by
    // now. Zero is blank in the printer's sense.
    printer.resize(printer.size() + 4 * line, 0);
    return printer;
}

struct PrintedPage {
    std::vector<uint8_t> drawn;
};

// A document of `pages` pages through the DDI; the drawn bitmaps are kept.
std::vector<PrintedPage> PrintDocument(tsengine::Device& device, SURFOBJ* pso, int pages,
                                       const char16_t* name, std::vector<BOOL>* sent = nullptr) {
    PDEV* pdev = reinterpret_cast<PDEV*>(device.Pdev());
    std::vector<PrintedPage> out;
    // EXPECT and not ASSERT, since the fatal form returns without a value and cannot be used in a
    // function that returns one.
    EXPECT_TRUE(DrvStartDoc(pso, const_cast<LPWSTR>(name), 7));
    for (int p = 0; p < pages; ++p) {
        // A refused page ends the loop, so the length of the result, and of sent, tells how many
        // pages were started. DrvEndDoc is still called, as the document has to be closed after a
        // failure too.
        if (!DrvStartPage(pso)) {
            break;
        }
        // The three patterns alternate and the seed changes with the page, so pages sent in the
        // wrong order would not match.
        DrawPattern(pdev, p % 3, 100 + p);
        PrintedPage page;
        // Copied before the page is sent, because the next page is drawn into the same memory.
        page.drawn.assign(pdev->pjPageBits, pdev->pjPageBits + pdev->cjPageBits);
        out.push_back(std::move(page));
        BOOL ok = DrvSendPage(pso);
        if (sent != nullptr) {
            sent->push_back(ok);
        }
    }
    EXPECT_TRUE(DrvEndDoc(pso, 0));
    return out;
}

TEST_F(DocumentRoad, ThreePagesComeOutAsDirectPages) {
    struct Case {
        USHORT model;
        bool landscape;
        uint16_t method;
    } cases[] = {
        {68, false, 2}, {68, true, 2},  {69, false, 2}, {69, true, 2}, {70, false, 2},
        {70, true, 2},  {71, false, 3}, {71, true, 3},  {66, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "model " << c.model << (c.landscape ? " landscape" : ""));
        // The stream and the write count build up across devices, so both are reset before each
        // case.
        stream_.clear();
        writes_ = 0;
        auto device = Enable(Settings(c.model, c.landscape));
        ASSERT_NE(device, nullptr);
        ASSERT_NE(device->EnableSurface(), nullptr);
        PDEV* pdev = Pdev(*device);
        SURFOBJ* pso = Surface(*device);
        auto drawn = PrintDocument(*device, pso, 3, u"C:\\Docs\\Quarterly report.doc");
        ASSERT_EQ(drawn.size(), 3u);

        ParsedStream s = ParseDirectStream(stream_);
        ASSERT_TRUE(s.whole);
        ASSERT_TRUE(s.job);
        EXPECT_EQ(writes_, 4u); // the job header, then one write per page
        const GdiJobHeader& job = *s.job;
        EXPECT_EQ(job.jobPages, 1);
        EXPECT_EQ(job.jobCopies, 1);
        EXPECT_EQ(job.jobResolution, 600);
        EXPECT_EQ(job.jobMethod, c.method);
        EXPECT_EQ(job.jobNup, 1);
        EXPECT_EQ(job.jobSpooled, 0u);
        EXPECT_EQ(job.jobFlags, GDI_JOB_FLAG_DIRECT);
        EXPECT_STREQ(job.jobDocName, "C:\\Docs\\Quarterly report.doc");
        ASSERT_EQ(s.pages.size(), 3u);

        const bool rotate270 = c.model == 66;
        // Model 71 has fixed placements; the others take twice the values in columns 8 and 7 of
        // the row for the current paper.
        const USHORT wantA =
            c.model == 71 ? 92 : static_cast<USHORT>(2 * Paper95RLQ[pdev->iPaper][8]);
        const USHORT wantB =
            c.model == 71 ? 15 : static_cast<USHORT>(2 * Paper95RLQ[pdev->iPaper][7]);
        // Landscape swaps the sides: the line length comes from the page height and the line count
        // from its width.
        const size_t line = static_cast<size_t>(c.landscape ? pdev->cyPage / 8 : pdev->cxPage / 8);
        const size_t lines = static_cast<size_t>(c.landscape ? pdev->cxPage : pdev->cyPage);
        for (size_t p = 0; p < 3; ++p) {
            SCOPED_TRACE(p);
            const StreamPage& page = s.pages[p];
            EXPECT_EQ(page.header.pageCount, 1);
            EXPECT_EQ(page.header.copies, 1);
            EXPECT_EQ(page.header.method, c.method);
            EXPECT_EQ(page.header.headerForm, GDI_HEADER_FORM_PACKED);
            EXPECT_EQ(uint32_t{page.header.indexOffset}, GDI_INDEX_OFFSET); // packed: by value
            EXPECT_EQ(page.header.resolutionCode, GDI_RES_600);
            EXPECT_EQ(page.header.fixedWord44, 2);
            EXPECT_EQ(page.header.fixedWord46, 1);
            // Each page travels under a header of its own, so the index has one block and the
            // directory one entry; the second of each must be zero.
            EXPECT_EQ(page.index.blockOffset[0], GDI_FIRST_BLOCK_OFFSET);
            EXPECT_EQ(page.index.blockOffset[1], 0u);
            const GdiPageDirEntry& e = page.dir.entry[0];
            EXPECT_EQ(e.dataLength, page.data.size());
            EXPECT_EQ(e.dataOffset, GDI_FIRST_PAGE_DATA_OFFSET);
            EXPECT_EQ(e.bytesPerLine, line);
            // The four blank lines at the end count as lines of the page.
            EXPECT_EQ(e.lineCount, lines + 4);
            EXPECT_EQ(e.paperCode, pdev->dmPrivate.CurrentPaper.printerPaperCode);
            EXPECT_EQ(e.sourceCode, pdev->dmPrivate.CurrentBin.printerSourceCode);
            EXPECT_EQ(e.placementA, wantA);
            EXPECT_EQ(e.placementB, wantB);
            EXPECT_EQ(page.dir.entry[1].dataLength, 0u);

            // Decoding and comparing the whole page covers compression, inversion and rotation
            // together. The noise pattern on the second page also makes the output outgrow its
            // first buffer.
            auto decoded = DecodePageData(c.method, page.data, e.bytesPerLine, e.lineCount);
            ASSERT_TRUE(decoded);
            EXPECT_TRUE(*decoded == ExpectedLines(drawn[p].drawn, pdev->cxPage, pdev->cyPage,
                                                  c.landscape, rotate270));
        }
        // The end of the document must leave no state behind: flags cleared, output buffer
        // released, library unloaded.
        EXPECT_EQ(pdev->ulFlags & (PDEV_INDOC | PDEV_ABORT | PDEV_COMPRESS_FILE), 0u);
        EXPECT_EQ(pdev->pjOutBuffer, nullptr);
        EXPECT_EQ(pdev->hSquz, nullptr); // unloaded at the end of the document
    }
}

// ThreePagesComeOutAsDirectPages takes its expected placement from Paper95RLQ itself and would
// follow a change in that table. The literal 80, twice a table value of 40, pins the result down.
TEST_F(DocumentRoad, LetterAt600DpiOnModel68IsPlacedAt80) {
    auto device = Enable(Settings(68, false));
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->EnableSurface(), nullptr);
    PrintDocument(*device, Surface(*device), 1, u"p");
    ParsedStream s = ParseDirectStream(stream_);
    ASSERT_EQ(s.pages.size(), 1u);
    EXPECT_EQ(s.pages[0].dir.entry[0].placementA, 80);
    EXPECT_EQ(s.pages[0].dir.entry[0].placementB, 80);
}

// A second document on the same surface binds the library again and gets
// its own job header.
TEST_F(DocumentRoad, SecondDocumentOnTheSameSurface) {
    auto device = Enable(Settings(70, false));
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->EnableSurface(), nullptr);
    SURFOBJ* pso = Surface(*device);
    PrintDocument(*device, pso, 1, u"first");
    PrintDocument(*device, pso, 2, u"second");
    std::vector<BYTE> all = stream_;
    // Parsed only to learn the size of the first page's data. Whether the parse is whole is not
    // checked, as the stream goes on with another job header.
    ParsedStream first = ParseDirectStream(all);
    // The first document: its header and one page; the second starts a new header.
    size_t firstBytes = sizeof(GdiJobHeader) + GDI_FIRST_PAGE_DATA_OFFSET +
                        (first.pages.empty() ? 0 : first.pages[0].data.size());
    // Has to hold before the span is built: with a shorter stream the unsigned subtraction would
    // wrap to a huge length.
    ASSERT_GE(all.size(), firstBytes);
    ParsedStream second =
        ParseDirectStream(std::span<const BYTE>(all.data() + firstBytes, all.size() - firstBytes));
    ASSERT_TRUE(second.whole);
    ASSERT_TRUE(second.job);
    EXPECT_STREQ(second.job->jobDocName, "second");
    EXPECT_EQ(second.pages.size(), 2u);
}

// Document names: short names whole, long paths by their file part, long
// names without a backslash cut; an empty or absent name keeps the last.
TEST_F(DocumentRoad, DocumentNameRules) {
    // 3 + 86 + 1 + 10 characters make 100, the same length as the plain name, so the two differ
    // only in having a backslash to cut at.
    const std::u16string path = u"C:\\" + std::u16string(86, u'd') + u"\\abcdefghij";
    ASSERT_EQ(path.size(), 100u);
    const std::u16string plain(100, u'n');
    struct Case {
        const char16_t* name;
        std::string want;
    } cases[] = {
        {u"Letter.txt", "Letter.txt"},
        {path.c_str(), "...\\abcdefghij"},
        {plain.c_str(), std::string(60, 'n') + "..."},
        {u"", std::string(60, 'n') + "..."},
        {nullptr, std::string(60, 'n') + "..."},
    };
    auto device = Enable(Settings(68, false));
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->EnableSurface(), nullptr);
    SURFOBJ* pso = Surface(*device);
    PDEV* pdev = Pdev(*device);
    // The order of the cases matters: the empty and the null name expect what the long plain name
    // left behind on the same device.
    for (const Case& c : cases) {
        ASSERT_TRUE(DrvStartDoc(pso, const_cast<LPWSTR>(c.name), 1));
        EXPECT_EQ(tsroot::Narrow(pdev->wchDocName), c.want);
        // The narrow copy holds at most 63 characters, and the longest result here, 60 letters and
        // three dots, just fits.
        EXPECT_EQ(std::string(pdev->dmPrivate.szDocName), c.want.substr(0, 63));
        ASSERT_TRUE(DrvEndDoc(pso, 0));
    }
}

TEST_F(DocumentRoad, CancelBetweenPagesStopsAtTheNextPage) {
    // The record has to exist from the start, since the driver does not create it; 0 means no
    // request yet.
    WriteBiDi(0);
    auto device = Enable(Settings(68, false));
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->EnableSurface(), nullptr);
    SURFOBJ* pso = Surface(*device);
    PDEV* pdev = Pdev(*device);
    ASSERT_TRUE(DrvStartDoc(pso, const_cast<LPWSTR>(u"doc"), 1));
    ASSERT_TRUE(DrvStartPage(pso));
    DrawPattern(pdev, 2, 1);
    ASSERT_TRUE(DrvSendPage(pso));
    // Marks the end of the first page's output. Nothing may be added after the cancel, neither by
    // the dropped page nor by DrvEndDoc.
    const size_t afterFirst = stream_.size();
    WriteBiDi(kBiDiCancel);
    EXPECT_TRUE(DrvStartPage(pso)); // the page starts, but it is dropped
    // The request is noticed while the page starts, but the first call to fail is this one. From
    // then on DrvStartPage refuses as well, and DrvEndDoc still succeeds.
    EXPECT_FALSE(DrvSendPage(pso));
    EXPECT_FALSE(DrvStartPage(pso));
    EXPECT_TRUE(DrvEndDoc(pso, 0));
    EXPECT_EQ(stream_.size(), afterFirst);
    ParsedStream s = ParseDirectStream(stream_);
    EXPECT_TRUE(s.whole);
    EXPECT_EQ(s.pages.size(), 1u);
    EXPECT_FALSE(pdev->ulFlags & PDEV_ABORT); // cleared for the next document
}

// A cancelled job on printer 67 with its layout bits set emits nothing at
// the end of the document either.
TEST_F(DocumentRoad, CancelledPrinter67JobEndsWithoutOutput) {
    WriteBiDi(0);
    auto device = Enable(Settings(67, false, [](PrivateDevmode& p) {
        p.wTwoSided = 0x8000;
        p.dwSpoolJob = 1;
    }));
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->EnableSurface(), nullptr);
    SURFOBJ* pso = Surface(*device);
    PDEV* pdev = Pdev(*device);
    ASSERT_TRUE(DrvStartDoc(pso, const_cast<LPWSTR>(u"doc"), 1));
    WriteBiDi(kBiDiCancel);
    ASSERT_TRUE(DrvStartPage(pso));
    // Makes sure that one of the layout flags is really set; without it the empty stream below
    // would say nothing about the end of such a job.
    EXPECT_TRUE(pdev->ulFlags & (PDEV_DUPLEX_BIN | PDEV_NUP_SINGLE));
    EXPECT_FALSE(DrvSendPage(pso));
    EXPECT_TRUE(DrvEndDoc(pso, 0));
    // Even the job header is absent, so DrvStartDoc alone sends nothing to the printer.
    EXPECT_TRUE(stream_.empty());
}

TEST_F(DocumentRoad, EngineAbortStopsTheDocument) {
    auto device = Enable(Settings(68, false));
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->EnableSurface(), nullptr);
    SURFOBJ* pso = Surface(*device);
    ASSERT_TRUE(DrvStartDoc(pso, const_cast<LPWSTR>(u"doc"), 1));
    ASSERT_TRUE(DrvStartPage(pso));
    tsengine::SetJobAborted(device->Hdev(), true);
    // Starts at (0, 0), so the -1 values below must have been written by the driver.
    POINTL origin{};
    EXPECT_FALSE(DrvNextBand(pso, &origin));
    EXPECT_EQ(origin.x, -1);
    EXPECT_EQ(origin.y, -1);
    EXPECT_FALSE(DrvStartPage(pso));
    EXPECT_TRUE(DrvEndDoc(pso, 0));
    // Takes the engine's abort back once the document is closed.
    tsengine::SetJobAborted(device->Hdev(), false);
    EXPECT_TRUE(stream_.empty());
}

// Without the compression library the document starts, no page is emitted,
// and the process goes on.
TEST_F(DocumentRoad, MissingCompressionLibraryFailsThePage) {
    RemoveSquz();
    auto device = Enable(Settings(68, false));
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->EnableSurface(), nullptr);
    SURFOBJ* pso = Surface(*device);
    std::vector<BOOL> sent;
    PrintDocument(*device, pso, 2, u"doc", &sent);
    // Two results mean that the second page was started too: a missing library fails each send but
    // does not abort the job, unlike a short write.
    EXPECT_EQ(sent, (std::vector<BOOL>{FALSE, FALSE}));
    // The job header is held back as well, so the printer does not see a job without pages.
    EXPECT_TRUE(stream_.empty());
}

// A short write of the job header or of a page aborts the job; later pages
// are dropped.
TEST_F(DocumentRoad, ShortWritesAbortTheJob) {
    // The first limit ends inside the job header, the second 10 bytes into the first page.
    for (size_t limit : {size_t{100}, sizeof(GdiJobHeader) + 10}) {
        SCOPED_TRACE(limit);
        stream_.clear();
        writeLimit_ = limit;
        auto device = Enable(Settings(68, false));
        ASSERT_NE(device, nullptr);
        ASSERT_NE(device->EnableSurface(), nullptr);
        std::vector<BOOL> sent;
        PrintDocument(*device, Surface(*device), 2, u"doc", &sent);
        // One result for two pages: the failed send sets the abort, and DrvStartPage then refuses
        // the second page.
        EXPECT_EQ(sent, (std::vector<BOOL>{FALSE}));
        // Nothing follows the cut, so the driver neither repeats the write nor goes on with the
        // rest.
        EXPECT_EQ(stream_.size(), limit);
    }
    // The limit belongs to the fixture and is lifted so that it does not outlast the loop.
    writeLimit_.reset();
}

// A remote printer's documents never carry a job header, the second no more
// than the first.
TEST_F(DocumentRoad, RemotePrinterNeverGetsAJobHeader) {
    auto device =
        Enable(Settings(68, false, [](PrivateDevmode& p) { p.dwFlags |= PDM_FLAG_REMOTE; }));
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->EnableSurface(), nullptr);
    SURFOBJ* pso = Surface(*device);
    for (int doc = 0; doc < 2; ++doc) {
        PrintDocument(*device, pso, 1, u"doc");
        // Checked after each document, because the flag must outlive DrvEndDoc for the next
        // document to go without a header too.
        EXPECT_TRUE(Pdev(*device)->ulFlags & PDEV_NOJOBHEADER);
    }
    // Searches the whole stream and not just its start, as a header of the second document would
    // lie behind the first one's page.
    EXPECT_EQ(std::search(stream_.begin(), stream_.end(), GDI_JOB_MAGIC, GDI_JOB_MAGIC + 4),
              stream_.end());
}

// Capture mode 2: the page goes to TSIMAGE.BMP in the drawing sense, nothing
// reaches the printer, and the page still counts.
TEST_F(DocumentRoad, CaptureModeWritesTheBitmapInsteadOfPrinting) {
    WriteBiDi(0, 2);
    auto device = Enable(Settings(68, false));
    ASSERT_NE(device, nullptr);
    ASSERT_NE(device->EnableSurface(), nullptr);
    SURFOBJ* pso = Surface(*device);
    PDEV* pdev = Pdev(*device);
    ASSERT_TRUE(DrvStartDoc(pso, const_cast<LPWSTR>(u"doc"), 1));
    ASSERT_TRUE(DrvStartPage(pso));
    DrawPattern(pdev, 2, 1);
    // Taken before the send, so the file is compared with the page as it was drawn.
    std::vector<BYTE> drawn(pdev->pjPageBits, pdev->pjPageBits + pdev->cjPageBits);
    ASSERT_TRUE(DrvSendPage(pso));
    EXPECT_EQ(pdev->cSheetsWritten, 1u);
    EXPECT_EQ(pdev->cPagesEmitted, 1u);
    ASSERT_TRUE(DrvEndDoc(pso, 0));
    EXPECT_TRUE(stream_.empty());
    std::string bmp = ReadFile(std::string(kSystemDir) + "/TSSPOOL/TSIMAGE.BMP");
    // The file is 62 bytes of header and colour table followed by the lines, without the inversion
    // or the blank lines of a printed page.
    ASSERT_EQ(bmp.size(), 62 + drawn.size());
    const size_t line = static_cast<size_t>(pdev->lDelta);
    const size_t lines = drawn.size() / line;
    // Mode 2 stores the last line first.
    EXPECT_EQ(std::memcmp(bmp.data() + 62, drawn.data() + (lines - 1) * line, line), 0);
    EXPECT_EQ(std::memcmp(bmp.data() + 62 + (lines - 1) * line, drawn.data(), line), 0);
}

} // namespace
