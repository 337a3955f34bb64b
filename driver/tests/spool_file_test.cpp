// The spool file of a spooled job: page placement, collated copies, the
// header words, the consumed mark, and the failures that must not pass as
// success or leave a corrupt file.
#include "job_output.h"
#include "page_road.h"
#include "page_road_fixture.h"
#include "spool_file.h"

#include <cstring>
#include <filesystem>

namespace {

using namespace tsgdi;

class SpoolFile : public PageRoadRoot {
  protected:
    // A spooled device (the job-control spool option) with these settings.
    std::unique_ptr<tsengine::Device>
    SpooledDevice(const std::function<void(PrivateDevmode&)>& more = {}, bool landscape = false,
                  short collatedCopies = 0) {
        auto device = Enable(DevmodeBuilder()
                                 .Public([&](DEVMODEW& d) {
                                     d.dmOrientation = landscape ? 2 : 1;
                                     if (collatedCopies > 0) {
                                         d.dmFields |= DM_COLLATE;
                                         d.dmCollate = DMCOLLATE_TRUE;
                                         d.dmCopies = collatedCopies;
                                     }
                                 })
                                 .Private([&](PrivateDevmode& p) {
                                     p.dwSpoolJob = 1;
                                     if (more) {
                                         more(p);
                                     }
                                 })
                                 .Bytes());
        if (device != nullptr && device->EnableSurface() == nullptr) {
            return nullptr;
        }
        return device;
    }

    // Appends a finished page of `size` bytes of page data, each byte the
    // page's number, as the page road does after compressing it.
    static LONG AppendPage(PDEV* pdev, ULONG page, ULONG size) {
        pdev->cjPageData = size;
        std::memset(pdev->pjOutBuffer + kHeadArea, static_cast<int>(page & 0xFF), size);
        return GDIStartPrint(pdev);
    }

    static ULONG PageSize(ULONG page) { return 16 + page % 7; }

    // Starts a document and appends `pages` pages.
    void Document(tsengine::Device& device, ULONG pages) {
        SURFOBJ* pso = Surface(device);
        ASSERT_TRUE(DrvStartDoc(pso, const_cast<LPWSTR>(u"Spooled"), 1));
        for (ULONG p = 1; p <= pages; ++p) {
            ASSERT_EQ(AppendPage(Pdev(device), p, PageSize(p)), 1) << p;
        }
    }

    struct Sent {
        GdiJobHeader job;
        std::vector<uint8_t> file;
    };
    // The stream of a spooled job: the job header, then the spool file.
    std::optional<Sent> SentJob() const {
        if (stream_.size() < sizeof(GdiJobHeader) ||
            std::memcmp(stream_.data(), GDI_JOB_MAGIC, 4) != 0) {
            return std::nullopt;
        }
        Sent s;
        std::memcpy(&s.job, stream_.data(), sizeof s.job);
        s.file.assign(stream_.begin() + sizeof s.job, stream_.end());
        return s;
    }

    template <typename T> static T At(const std::vector<uint8_t>& f, size_t off) {
        T v{};
        EXPECT_LE(off + sizeof v, f.size());
        if (off + sizeof v <= f.size()) {
            std::memcpy(&v, f.data() + off, sizeof v);
        }
        return v;
    }
    // Directory entry j (0-based) of a file, through its index.
    static GdiPageDirEntry Entry(const std::vector<uint8_t>& f, ULONG j) {
        const uint32_t block = At<uint32_t>(f, GDI_INDEX_OFFSET + 4 * (j / 100));
        return At<GdiPageDirEntry>(f, block + GDI_DIR_ENTRY_SIZE * (j % 100));
    }

    // The end of the data of pages 1 to n as the writer lays them down.
    static ULONG DataEnd(ULONG n) {
        ULONG end = GDI_FIRST_PAGE_DATA_OFFSET;
        for (ULONG p = 1; p <= n; ++p) {
            if (p > 100 && p % 100 == 1) {
                end += GDI_DIR_BLOCK_SIZE;
            }
            end += PageSize(p);
        }
        return end;
    }

    std::string SpoolFileHostPath(const PDEV* pdev) const {
        std::u16string w(pdev->wchSpoolFile);
        std::string name(w.begin() + static_cast<ptrdiff_t>(w.rfind(u'\\') + 1), w.end());
        return std::string(kSystemDir) + "/" + name;
    }
};

// A packed header of a spooled file, byte for byte: every word at its place.
struct HeaderWord {
    size_t offset;
    size_t width;
    uint32_t value;
};

void ExpectHeaderBytes(const std::vector<uint8_t>& file, std::initializer_list<HeaderWord> words,
                       const char* docName) {
    std::vector<uint8_t> want(GDI_HEADER_SIZE, 0);
    for (const HeaderWord& w : words) {
        for (size_t i = 0; i < w.width; ++i) {
            want[w.offset + i] = static_cast<uint8_t>(w.value >> (8 * i));
        }
    }
    std::memcpy(want.data() + 38, "TSFW", 4);
    std::memcpy(want.data() + 478, docName, std::strlen(docName));
    ASSERT_GE(file.size(), GDI_HEADER_SIZE);
    for (size_t i = 0; i < GDI_HEADER_SIZE; ++i) {
        EXPECT_EQ(file[i], want[i]) << "header byte " << i;
    }
}

TEST_F(SpoolFile, ThreePagesWithTwoCollatedCopies) {
    auto device = SpooledDevice({}, false, 2);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(Pdev(*device)->cCopies, 2u);
    Document(*device, 3);
    const ULONG length = DataEnd(3);
    ASSERT_TRUE(DrvEndDoc(Surface(*device), 0));
    auto sent = SentJob();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->job.jobPages, 3);
    EXPECT_EQ(sent->job.jobCopies, 2);
    EXPECT_EQ(sent->job.jobCollate, 1u);
    EXPECT_EQ(sent->job.jobSpooled, 1u);
    ASSERT_EQ(sent->file.size(), length); // the collation adds no bytes
    ExpectHeaderBytes(sent->file,
                      {{0, 2, 6},    // pageCount
                       {2, 2, 1},    // copies
                       {8, 2, 1},    // resolutionCode: 600 dpi
                       {16, 2, 2},   // method: LZRW (printer 68)
                       {18, 2, 0},   // options: none on a direct port
                       {20, 2, 3},   // headerForm
                       {22, 4, 544}, // indexOffset
                       {42, 2, 2},   // fixedWord44
                       {44, 2, 1}},  // fixedWord46
                      "Spooled");
    EXPECT_EQ(At<uint32_t>(sent->file, GDI_INDEX_OFFSET), 944u);
    for (ULONG j = 0; j < 3; ++j) {
        const GdiPageDirEntry first = Entry(sent->file, j);
        const GdiPageDirEntry copy = Entry(sent->file, j + 3);
        EXPECT_EQ(first.dataLength, PageSize(j + 1));
        EXPECT_EQ(std::memcmp(&first, &copy, sizeof first), 0) << j;
        EXPECT_EQ(sent->file[first.dataOffset], j + 1);
    }
    EXPECT_EQ(Entry(sent->file, 0).dataOffset, 2944u);
    EXPECT_EQ(Entry(sent->file, 6).dataLength, 0u);
}

TEST_F(SpoolFile, SixtyPagesWithTwoCollatedCopiesGetANewBlock) {
    auto device = SpooledDevice({}, false, 2);
    ASSERT_NE(device, nullptr);
    Document(*device, 60);
    ASSERT_TRUE(DrvEndDoc(Surface(*device), 0));
    auto sent = SentJob();
    ASSERT_TRUE(sent);
    const ULONG end = DataEnd(60);
    ASSERT_EQ(sent->file.size(), end + GDI_DIR_BLOCK_SIZE);
    EXPECT_EQ(At<uint16_t>(sent->file, 0), 120);
    EXPECT_EQ(At<uint16_t>(sent->file, 2), 1);
    EXPECT_EQ(At<uint32_t>(sent->file, GDI_INDEX_OFFSET + 4), end); // block 1 after page 60
    EXPECT_EQ(At<uint32_t>(sent->file, GDI_INDEX_OFFSET + 8), 0u);
    for (ULONG j = 60; j < 120; ++j) {
        const GdiPageDirEntry e = Entry(sent->file, j);
        const GdiPageDirEntry of = Entry(sent->file, j % 60);
        EXPECT_EQ(std::memcmp(&e, &of, sizeof e), 0) << j;
    }
    // Entry 101 is slot 0 of the new block and repeats page 41.
    EXPECT_EQ(At<uint32_t>(sent->file, end + 4), Entry(sent->file, 40).dataOffset);
}

TEST_F(SpoolFile, PagesLandInTheirBlocksAndSlots) {
    auto device = SpooledDevice();
    ASSERT_NE(device, nullptr);
    Document(*device, 201);
    ASSERT_TRUE(DrvEndDoc(Surface(*device), 0));
    auto sent = SentJob();
    ASSERT_TRUE(sent);
    const std::vector<uint8_t>& f = sent->file;
    EXPECT_EQ(At<uint16_t>(f, 0), 201);
    const uint32_t block1 = At<uint32_t>(f, GDI_INDEX_OFFSET + 4);
    const uint32_t block2 = At<uint32_t>(f, GDI_INDEX_OFFSET + 8);
    EXPECT_EQ(block1, DataEnd(100));
    EXPECT_EQ(block2, DataEnd(200));
    struct Case {
        ULONG page;
        uint32_t block;
        ULONG slot;
    } cases[] = {{100, 944, 99}, {101, block1, 0}, {200, block1, 99}, {201, block2, 0}};
    for (const Case& c : cases) {
        const auto e = At<GdiPageDirEntry>(f, c.block + GDI_DIR_ENTRY_SIZE * c.slot);
        EXPECT_EQ(e.dataLength, PageSize(c.page)) << c.page;
        EXPECT_EQ(e.dataOffset + e.dataLength, DataEnd(c.page)) << c.page;
        EXPECT_EQ(f[e.dataOffset], c.page & 0xFF) << c.page;
    }
    EXPECT_EQ(At<GdiPageDirEntry>(f, block1).dataOffset, block1 + GDI_DIR_BLOCK_SIZE);
    EXPECT_EQ(f.size(), DataEnd(201));
}

// A landscape manual two-sided job on the second binding with guide pages,
// on a port listed in the settings: layout 2 + 4 with the high byte 0xFF,
// the guide and spool options, the side order.
TEST_F(SpoolFile, LandscapeTwoSidedHeader) {
    auto device = SpooledDevice(
        [](PrivateDevmode& p) {
            p.dwFlags |= PDM_FLAG_LISTED_PORT;
            p.wTwoSided = 0x8001; // on, second binding: 2
            p.dwDuplexGuide = 1;
            p.dwDuplexOrder = 1;
        },
        true);
    ASSERT_NE(device, nullptr);
    ASSERT_EQ(Pdev(*device)->dmPrivate.wTwoSided, 2);
    Document(*device, 2);
    ASSERT_TRUE(DrvEndDoc(Surface(*device), 0));
    auto sent = SentJob();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->job.jobTwoSided, 2u);
    ExpectHeaderBytes(sent->file,
                      {{0, 2, 2},       // pageCount
                       {2, 2, 1},       // copies
                       {4, 2, 0xFF06},  // twoSidedLayout: 2 + 4, guide pages
                       {6, 2, 1},       // sideOrder
                       {8, 2, 1},       // resolutionCode
                       {16, 2, 2},      // method
                       {18, 2, 0x4008}, // options: spool option, guide pages
                       {20, 2, 3},      // headerForm
                       {22, 4, 544},    // indexOffset
                       {42, 2, 2},      // fixedWord44
                       {44, 2, 1}},     // fixedWord46
                      "Spooled");
}

TEST_F(SpoolFile, TwoUpSwapsTheBindings) {
    for (const auto& [twoSided, layout] : {std::pair{0x8000, 2}, std::pair{0x8001, 1}}) {
        stream_.clear();
        auto device = SpooledDevice([&](PrivateDevmode& p) {
            p.wTwoSided = static_cast<uint16_t>(twoSided);
            p.wNup = 2;
        });
        ASSERT_NE(device, nullptr);
        Document(*device, 1);
        ASSERT_TRUE(DrvEndDoc(Surface(*device), 0));
        auto sent = SentJob();
        ASSERT_TRUE(sent);
        EXPECT_EQ(At<uint16_t>(sent->file, 4), layout);
        EXPECT_EQ(At<uint16_t>(sent->file, 18), GDI_OPT_NUP);
    }
}

TEST_F(SpoolFile, ConsumedMarkAfterTheDocument) {
    auto device = SpooledDevice();
    ASSERT_NE(device, nullptr);
    Document(*device, 2);
    ASSERT_TRUE(DrvEndDoc(Surface(*device), 0));
    const std::string file = ReadFile(SpoolFileHostPath(Pdev(*device)));
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(file.substr(0, 6), "Delete");
    ASSERT_TRUE(SentJob());
    EXPECT_EQ(SentJob()->file.size(), DataEnd(2)); // the mark is made after the send
}

// A longer file of another job under the same name sends none of its bytes.
TEST_F(SpoolFile, EveryDocumentStartsAFreshFile) {
    auto device = SpooledDevice();
    ASSERT_NE(device, nullptr);
    WriteFile(SpoolFileHostPath(Pdev(*device)), std::string(100000, 'X'));
    Document(*device, 2);
    ASSERT_TRUE(DrvEndDoc(Surface(*device), 0));
    auto sent = SentJob();
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->file.size(), DataEnd(2));
    EXPECT_EQ(std::find(sent->file.begin(), sent->file.end(), 'X'), sent->file.end());
    // And a second, shorter document on the same device.
    stream_.clear();
    Document(*device, 1);
    ASSERT_TRUE(DrvEndDoc(Surface(*device), 0));
    ASSERT_TRUE(SentJob());
    EXPECT_EQ(SentJob()->file.size(), DataEnd(1));
}

TEST_F(SpoolFile, DocumentWithoutPagesSendsNothing) {
    auto device = SpooledDevice();
    ASSERT_NE(device, nullptr);
    Document(*device, 0);
    EXPECT_TRUE(DrvEndDoc(Surface(*device), 0));
    EXPECT_TRUE(stream_.empty());
}

// A page that cannot be appended fails, and so do the later pages and the
// end of the document; nothing is sent, and the next document starts clean.
TEST_F(SpoolFile, FailedAppendIsReportedAndForgottenByTheNextDocument) {
    auto device = SpooledDevice();
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    const std::string spool = SpoolFileHostPath(pdev);
    std::filesystem::remove(Host(spool));
    std::filesystem::create_directories(Host(spool)); // no file can be mapped there
    SURFOBJ* pso = Surface(*device);
    ASSERT_TRUE(DrvStartDoc(pso, const_cast<LPWSTR>(u"doc"), 1));
    EXPECT_EQ(AppendPage(pdev, 1, 20), 0);
    EXPECT_TRUE(pdev->bSpoolFailed);
    pdev->ulFlags &= ~PDEV_ABORT; // even a later page that gets this far fails
    EXPECT_EQ(AppendPage(pdev, 2, 20), 0);
    EXPECT_FALSE(DrvEndDoc(pso, 0));
    EXPECT_TRUE(stream_.empty());
    std::filesystem::remove(Host(spool));
    Document(*device, 1);
    EXPECT_TRUE(DrvEndDoc(pso, 0));
    EXPECT_TRUE(SentJob());
}

TEST_F(SpoolFile, FailedSendIsReported) {
    auto device = SpooledDevice();
    ASSERT_NE(device, nullptr);
    writeLimit_ = 1000; // the job header, then a short write of the file
    Document(*device, 2);
    EXPECT_FALSE(DrvEndDoc(Surface(*device), 0));
    writeLimit_.reset();
}

// A GDI file holds 10,000 pages: the next page fails and the document is not
// sent; collated copies beyond that print uncollated.
TEST_F(SpoolFile, LimitsOfTheFile) {
    auto device = SpooledDevice();
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    Document(*device, 10000);
    EXPECT_EQ(AppendPage(pdev, 10001, 16), 0);
    EXPECT_EQ(pdev->pageHeader.pageCount, 10000);
    EXPECT_FALSE(DrvEndDoc(Surface(*device), 0));
    EXPECT_TRUE(stream_.empty());

    auto collated = SpooledDevice({}, false, 51);
    ASSERT_NE(collated, nullptr);
    Document(*collated, 200); // 10,200 entries would not fit
    ASSERT_TRUE(DrvEndDoc(Surface(*collated), 0));
    auto sent = SentJob();
    ASSERT_TRUE(sent);
    EXPECT_EQ(At<uint16_t>(sent->file, 0), 200);
    EXPECT_EQ(At<uint16_t>(sent->file, 2), 51);
    EXPECT_EQ(sent->file.size(), DataEnd(200));
}

} // namespace
