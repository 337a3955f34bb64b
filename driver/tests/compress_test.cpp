#include "compress.h"
#include "page_road.h"
#include "page_road_fixture.h"
#include "squz.h"

#include <random>

namespace {

using namespace tsgdi;

// The 1-up end of a page over a hand-made page bitmap of the PDEV: lines of
// 1,200 bytes, so that four trailer lines are more than 4,096 bytes, and
// noise enough to outgrow the first output buffer once.
class BandCompression : public PageRoadRoot {
  protected:
    static constexpr LONG kLine = 1200;
    static constexpr LONG kLines = 480;

    void SetUp() override {
        PageRoadRoot::SetUp();
        device_ = Enable();
        ASSERT_NE(device_, nullptr);
        pdev_ = Pdev(*device_);
        ASSERT_TRUE(LoadSquz(pdev_));
        bits_.resize(static_cast<size_t>(kLine * kLines));
        std::mt19937 rng(3);
        for (BYTE& b : bits_) {
            b = static_cast<BYTE>(rng());
        }
        page_ = bits_;
    }
    void TearDown() override {
        if (pdev_ != nullptr) {
            pdev_->pjPageBits = nullptr;
            FreeOutBuffer(pdev_);
            UnloadDLL(pdev_);
        }
        device_.reset();
        PageRoadRoot::TearDown();
    }

    // The page set up as Drv1stBandInit leaves it.
    bool Prepare(USHORT method) {
        PDEV* p = pdev_;
        p->dmPrivate.wCompression = method;
        p->dmPrivate.wNup = 1;
        p->iLayout = 1;
        p->pjPageBits = bits_.data();
        p->cjPageBits = static_cast<ULONG>(bits_.size());
        p->lDelta = kLine;
        p->cxPage = p->cxBandSurface = kLine * 8;
        p->cyPage = p->cyBandSurface = kLines;
        p->pjBand = p->pjPageBits;
        return BuffInit(p) && Drv1stBandInit(p);
    }

    // The page's data decode to `want`, lines of `line` bytes with the four
    // blank trailer lines among them.
    void ExpectPageData(USHORT method, const std::vector<uint8_t>& want, LONG line) {
        const LONG count = static_cast<LONG>(want.size()) / line;
        const GdiPageDirEntry& e = pdev_->pageDir.entry[0];
        EXPECT_EQ(e.lineCount, count);
        EXPECT_EQ(e.bytesPerLine, line);
        std::span<const uint8_t> data(pdev_->pjOutBuffer + kHeadArea, pdev_->cjPageData);
        auto lines =
            DecodePageData(method, data, static_cast<size_t>(line), static_cast<size_t>(count));
        ASSERT_TRUE(lines);
        EXPECT_TRUE(*lines == want);
    }

    // The page's data decode to the page and four blank lines.
    void ExpectWholePage(USHORT method) {
        std::vector<uint8_t> want = page_;
        want.resize(want.size() + 4 * kLine, 0);
        ExpectPageData(method, want, kLine);
    }

    std::unique_ptr<tsengine::Device> device_;
    PDEV* pdev_ = nullptr;
    std::vector<BYTE> bits_, page_;
};

TEST_F(BandCompression, OutgrownBufferGrowsOnceAndThePageStaysWhole) {
    struct Case {
        USHORT method;
        ULONG refuseFrom; // pool blocks of this size and above are refused; 0 none
        ULONG size;
        bool inFile;
    } cases[] = {
        {2, 0, 0x80000 + 0x40000, false},
        {3, 0, ((0x80000 - 2944) & ~0xFFu) + 0x40000, false},
        {2, 0x80001, 0x80000 + 0x40000, true}, // the larger buffer only
        {3, 0x80001, ((0x80000 - 2944) & ~0xFFu) + 0x40000, true},
        {2, 0x80000, 0x80000 + 0x40000, true}, // the first buffer too
        {3, 0x80000, ((0x80000 - 2944) & ~0xFFu) + 0x40000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " refuse " << c.refuseFrom);
        bits_ = page_;
        if (c.refuseFrom != 0) {
            tsengine::SetAllocFailure([&](ULONG size, ULONG) { return size >= c.refuseFrom; });
        }
        ASSERT_TRUE(Prepare(c.method));
        EXPECT_EQ(Drv1UpNextBand(pdev_), 1);
        tsengine::ClearAllocFailure();
        EXPECT_EQ(pdev_->cjOutBuffer, c.size);
        EXPECT_EQ((pdev_->ulFlags & PDEV_COMPRESS_FILE) != 0, c.inFile);
        ExpectWholePage(c.method);
        FreeOutBuffer(pdev_);
        pdev_->pageDir = GdiPageDirBlock{};
    }
}

// A buffer that lives in TSPVMXXX.RAW is not kept once the file is closed.
// A landscape page is inverted, turned into a work buffer that holds
// leftovers (nothing clears it) and compressed from there with its trailer:
// the page data decode to the turned page, by either turn and method, with
// the inversion done by the turn (a page bitmap of just the page) or before
// it (a page bitmap with bytes to spare).
TEST_F(BandCompression, LandscapePageComesOutTurned) {
    constexpr LONG kW = kLine * 8, kH = kLines; // drawn: rows of kLine bytes
    constexpr LONG kOutLine = kH / 8;
    auto bit = [](const std::vector<BYTE>& b, LONG stride, LONG x, LONG y) {
        return (b[static_cast<size_t>(y * stride + x / 8)] >> (7 - x % 8)) & 1;
    };
    for (USHORT method : {USHORT{2}, USHORT{3}}) {
        for (BOOL turn270 : {FALSE, TRUE}) {
            for (size_t spare : {size_t{0}, size_t{8}}) {
                SCOPED_TRACE(testing::Message()
                             << "method " << method << " 270 " << turn270 << " spare " << spare);
                bits_ = page_;
                bits_.resize(page_.size() + spare, 0x3C);
                std::vector<BYTE> work(bits_.size(), 0xA5);
                ASSERT_TRUE(Prepare(method));
                PDEV* p = pdev_;
                p->dmPrivate.bLsOrientation = 1;
                p->iLayout = 0x81;
                p->bRotate270 = turn270;
                p->pjRotateBits = work.data();
                ASSERT_TRUE(Drv1stBandInit(p));
                ASSERT_EQ(DrvxUpNextBand(p), 1);
                p->pjRotateBits = nullptr;

                std::vector<BYTE> want(static_cast<size_t>(kOutLine * (kW + 4)), 0);
                for (LONG y = 0; y < kH; ++y) {
                    for (LONG x = 0; x < kW; ++x) {
                        if (bit(page_, kLine, x, y) == 0) { // black as drawn
                            const LONG row = turn270 ? x : kW - 1 - x;
                            const LONG column = turn270 ? kH - 1 - y : y;
                            want[static_cast<size_t>(row * kOutLine + column / 8)] |=
                                static_cast<BYTE>(0x80 >> (column % 8));
                        }
                    }
                }
                ExpectPageData(method, want, kOutLine);
                FreeOutBuffer(p);
                p->pageDir = GdiPageDirBlock{};
            }
        }
    }
}

TEST_F(BandCompression, BufferInTheFileIsReplacedWhenTheFileCloses) {
    tsengine::SetAllocFailure([](ULONG size, ULONG) { return size >= 0x80000; });
    ASSERT_TRUE(BuffInit(pdev_));
    tsengine::ClearAllocFailure();
    ASSERT_TRUE(pdev_->ulFlags & PDEV_COMPRESS_FILE);
    ASSERT_TRUE(BuffInit(pdev_));
    EXPECT_FALSE(pdev_->ulFlags & PDEV_COMPRESS_FILE);
    EXPECT_EQ(pdev_->pjCompressFileView, nullptr);
    ASSERT_NE(pdev_->pjOutBuffer, nullptr);
    EXPECT_EQ(tsengine::AllocationTag(pdev_->pjOutBuffer), kPoolTag);
    std::memset(pdev_->pjOutBuffer, 0xA5, pdev_->cjOutBuffer);
}

TEST_F(BandCompression, NoMemoryAndNoFile) {
    pdev_->wchCompressFile[0] = 0; // no file can be mapped
    tsengine::SetAllocFailure([](ULONG size, ULONG) { return size >= 0x80000; });
    EXPECT_FALSE(BuffInit(pdev_));
    EXPECT_TRUE(pdev_->ulFlags & PDEV_ABORT);
    tsengine::SetAllocFailure([](ULONG size, ULONG) { return size > 0x80000; });
    pdev_->ulFlags &= ~PDEV_ABORT;
    ASSERT_TRUE(Prepare(2));
    EXPECT_EQ(Drv1UpNextBand(pdev_), kCompressNoMemory);
    tsengine::ClearAllocFailure();
}

ULONG WINAPI ClaimsTooMuch(const BYTE*, BYTE*, SquzContext* ctx, ULONG) {
    ctx->cjCompressOut = 10;
    return ctx->cjCompressIn + 1;
}
ULONG WINAPI WritesPastItsRoom(const BYTE*, BYTE*, SquzContext* ctx, ULONG) {
    ctx->cjCompressOut = ctx->cjCompressRoom + 1;
    return ctx->cjCompressIn;
}
ULONG WINAPI TakesNothing(const BYTE*, BYTE*, SquzContext*, ULONG) {
    return 0;
}

// A missing compressor or one that answers nonsense fails the page.
TEST_F(BandCompression, MissingOrUnsoundCompressor) {
    ASSERT_TRUE(Prepare(2));
    void* const bound = pdev_->pfnSquz[2];
    struct Case {
        void* fn;
    } cases[] = {{nullptr},
                 {reinterpret_cast<void*>(ClaimsTooMuch)},
                 {reinterpret_cast<void*>(WritesPastItsRoom)},
                 {reinterpret_cast<void*>(TakesNothing)}};
    for (const Case& c : cases) {
        pdev_->pfnSquz[2] = c.fn;
        pdev_->squz.cjCompressOut = 0;
        EXPECT_EQ(CompressData(pdev_), 0);
    }
    pdev_->pfnSquz[2] = bound;
    pdev_->dmPrivate.wCompression = 0;
    EXPECT_EQ(CompressData(pdev_), 0);
}

} // namespace
