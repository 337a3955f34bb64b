/*
 * Enables devices with different page layouts and checks where EnableSurface puts the page bitmap
 * and the rotation work buffer. The first test lets the pool serve both; the others refuse chosen
 * allocation sizes, so that the page file, the rotation file or the failure path is taken. The
 * failure hook is set after Enable and cleared right after EnableSurface, which keeps the refusals
 * to that one call.
 */
#include "driver_fixture.h"
#include "string_utils.h"

namespace {

using namespace tsgdi;

using DriverSurface = DriverRoot;

std::vector<BYTE> Layout(int nup, bool landscape) {
    return DevmodeBuilder()
        .Public([&](DEVMODEW& d) { d.dmOrientation = landscape ? 2 : 1; })
        .Private([&](PrivateDevmode& p) { p.wNup = static_cast<USHORT>(nup); })
        .Bytes();
}

TEST_F(DriverSurface, PoolBitmapOfEachLayout) {
    struct Case {
        int nup;
        bool landscape;
        // The low bits hold the pages per sheet and 0x80 marks landscape, so four-up landscape is
        // 0x84.
        ULONG layout;
        int xFactor, yFactor;
        bool workBuffer;
    } cases[] = {
        {1, false, 1, 1, 1, false},  {2, false, 2, 1, 1, true},    {4, false, 4, 2, 1, false},
        {1, true, 0x81, 1, 1, true}, {2, true, 0x82, 1, 1, false}, {4, true, 0x84, 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        auto device = Enable(Layout(c.nup, c.landscape));
        ASSERT_NE(device, nullptr);
        HSURF hsurf = device->EnableSurface();
        ASSERT_NE(hsurf, nullptr);
        const PDEV* pdev = Pdev(*device);
        EXPECT_EQ(pdev->iLayout, c.layout);
        // Each side of the page is rounded up to a multiple of 32 before the factor applies: a
        // width of 33 would become 64, and 128 in four-up portrait.
        EXPECT_EQ(pdev->cxBitmap, ((pdev->cxPage + 31) & ~31) * c.xFactor);
        EXPECT_EQ(pdev->cyBitmap, ((pdev->cyPage + 31) & ~31) * c.yFactor);
        EXPECT_EQ(pdev->pjRotateBits != nullptr, c.workBuffer);
        // The stride comes from the page width itself, not from the padded bitmap width.
        EXPECT_EQ(pdev->lDelta, pdev->cxPage / 8);
        EXPECT_FALSE(pdev->ulFlags & PDEV_PAGEFILE);
        auto info = tsengine::DescribeSurface(hsurf);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->pvBits, pdev->pjPageBits);
        EXPECT_EQ(info->size.cx, pdev->cxPage);
        EXPECT_EQ(info->flHooks, 0x5FBu);
        EXPECT_EQ(info->hdevAssociated, device->Hdev());
        EXPECT_EQ(info->fl & BMF_TOPDOWN, static_cast<FLONG>(BMF_TOPDOWN));
    }
}

// The pool refuses the page bitmap: the page file takes it, with room for
// every page of the sheet.
TEST_F(DriverSurface, PageFileWhenThePoolRefuses) {
    for (int nup : {1, 4}) {
        SCOPED_TRACE(nup);
        auto device = Enable(Layout(nup, false));
        ASSERT_NE(device, nullptr);
        PDEV* pdev = Pdev(*device);
        // The size limit lets small allocations through, so just the big bitmaps are forced out of
        // the pool.
        tsengine::SetAllocFailure([](ULONG size, ULONG) { return size > 1000000; });
        HSURF hsurf = device->EnableSurface();
        tsengine::ClearAllocFailure();
        ASSERT_NE(hsurf, nullptr);
        EXPECT_TRUE(pdev->ulFlags & PDEV_PAGEFILE);
        EXPECT_EQ(pdev->pjPageBits, pdev->pjPageFileView);
        std::string name = tsroot::Narrow(pdev->wchPageFile);
        auto host = tsroot::HostPath(name);
        ASSERT_TRUE(host);
        ULONG bitmap = static_cast<ULONG>(pdev->cxBitmap / 8 * pdev->cyBitmap);
        EXPECT_EQ(std::filesystem::file_size(*host), bitmap);
        EXPECT_GE(bitmap, pdev->cjPageBits * static_cast<ULONG>(nup == 4 ? 2 : 1));
        pdev->pjPageBits[bitmap - 1] = 0xAB; // the whole bitmap is writable
        device->DisableSurface();
        EXPECT_EQ(pdev->hPageFile, nullptr);
        EXPECT_FALSE(pdev->ulFlags & PDEV_PAGEFILE);
    }
}

TEST_F(DriverSurface, NoPoolAndNoFileGivesNoSurface) {
    auto device = Enable(Layout(2, false));
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    // With the reserved file gone and the path moved to another directory, the fallback to a page
    // file has to fail as well.
    std::filesystem::remove_all(Host(kSystemDir) / "TSPT321.RAW");
    CopyStringW(pdev->wchPageFile, u"C:\\NOWHERE\\TSPT321.RAW", kPathChars);
    size_t memory = tsengine::LiveAllocations();
    tsengine::SetAllocFailure([](ULONG size, ULONG) { return size > 1000000; });
    // Clearing the error first proves that the code checked below was set by EnableSurface.
    EngSetLastError(0);
    EXPECT_EQ(device->EnableSurface(), nullptr);
    tsengine::ClearAllocFailure();
    EXPECT_EQ(EngGetLastError(), static_cast<ULONG>(ERROR_NOT_ENOUGH_MEMORY));
    EXPECT_EQ(pdev->pjRotateBits, nullptr);
    EXPECT_FALSE(pdev->ulFlags & PDEV_ROTATE_FILE);
    EXPECT_EQ(tsengine::LiveAllocations(), memory);
}

TEST_F(DriverSurface, MissingWorkBufferUsesTheRotationFile) {
    auto device = Enable(Layout(1, true));
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    // This is one padded page in bytes. By the factors of the layout test, the page bitmap of
    // one-up landscape comes to the same size, so the hook can refuse that one too; the test looks
    // at the rotation file alone.
    ULONG work = static_cast<ULONG>(((pdev->cxPage + 31) & ~31) / 8 * ((pdev->cyPage + 31) & ~31));
    tsengine::SetAllocFailure([work](ULONG size, ULONG) { return size == work; });
    HSURF hsurf = device->EnableSurface();
    tsengine::ClearAllocFailure();
    EXPECT_NE(hsurf, nullptr);
    EXPECT_TRUE(pdev->ulFlags & PDEV_ROTATE_FILE);
}

} // namespace
