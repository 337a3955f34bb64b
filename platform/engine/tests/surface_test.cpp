/*
 * Checks the life of surface, device and palette handles: creation with good and bad arguments,
 * what a locked or described surface reports, and deletion, after which a handle is refused.
 * Surfaces are made over the test's own bits or with null bits, and the device test joins a
 * surface to a device and reads the device's file names back.
 */
#include "engine_fixture.h"
#include "ts_engine.h"

#include <vector>

namespace {

using EngineSurface = EngineRoot;

TEST_F(EngineSurface, DriverBitsTopDownAndBottomUp) {
    std::vector<BYTE> bits(8 * 4);
    struct Case {
        FLONG fl;
        // Without BMF_TOPDOWN the top row lies last in memory: scan 0 starts at byte 8 * 3 = 24
        // and the stride is -8, while pvBits stays at the buffer's start.
        BYTE* scan0;
        LONG lDelta;
    } cases[] = {{BMF_TOPDOWN, bits.data(), 8}, {0, bits.data() + 8 * 3, -8}};
    for (const Case& c : cases) {
        HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap({64, 4}, 8, BMF_1BPP, c.fl, bits.data()));
        ASSERT_NE(h, nullptr);
        SURFOBJ* so = EngLockSurface(h);
        ASSERT_NE(so, nullptr);
        EXPECT_EQ(so->pvBits, bits.data());
        EXPECT_EQ(so->pvScan0, c.scan0);
        EXPECT_EQ(so->lDelta, c.lDelta);
        EXPECT_EQ(so->cjBits, 32u);
        EXPECT_EQ(so->iBitmapFormat, static_cast<ULONG>(BMF_1BPP));
        EXPECT_EQ(so->hsurf, h);
        EngUnlockSurface(so);
        EXPECT_TRUE(EngDeleteSurface(h));
        EXPECT_FALSE(EngDeleteSurface(h));
    }
}

TEST_F(EngineSurface, BadRequestsFail) {
    EXPECT_EQ(EngCreateBitmap({0, 4}, 8, BMF_1BPP, 0, nullptr), nullptr);
    EXPECT_EQ(EngCreateBitmap({64, 4}, 8, 99, 0, nullptr), nullptr);
    // 64 one-bit pixels take 64 / 8 = 8 bytes a row.
    EXPECT_EQ(EngCreateBitmap({64, 4}, 4, BMF_1BPP, 0, nullptr), nullptr); // stride too small
}

TEST_F(EngineSurface, AssociateNeedsAKnownDevice) {
    // A stride of 0 with null bits leaves the row size to the engine: 32 pixels give 4 bytes.
    HSURF h = reinterpret_cast<HSURF>(EngCreateBitmap({32, 2}, 0, BMF_1BPP, BMF_TOPDOWN, nullptr));
    ASSERT_NE(h, nullptr);
    HDEV hdev = tsengine::CreateDevice(u"C:\\d\\TSGDI.DLL", u"C:\\d\\NQGDIUI.DAT");
    // A live handle of another kind does not pass as a device.
    EXPECT_FALSE(EngAssociateSurface(h, reinterpret_cast<HDEV>(h), HOOK_BITBLT));
    EXPECT_TRUE(EngAssociateSurface(h, hdev, 0x5FB));
    auto info = tsengine::DescribeSurface(h);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->hdevAssociated, hdev);
    EXPECT_EQ(info->flHooks, 0x5FBu);
    EXPECT_EQ(info->lDelta, 4); // rows padded to 32 bits
    EXPECT_EQ(std::u16string(EngGetDriverName(hdev)), u"C:\\d\\TSGDI.DLL");
    EXPECT_EQ(std::u16string(EngGetPrinterDataFileName(hdev)), u"C:\\d\\NQGDIUI.DAT");
    tsengine::DeleteDevice(hdev);
    EXPECT_EQ(EngGetDriverName(hdev), nullptr);
    EngDeleteSurface(h);
}

TEST_F(EngineSurface, PalettesByMode) {
    HPALETTE rgb = EngCreatePalette(PAL_RGB, 0, nullptr, 0, 0, 0);
    ASSERT_NE(rgb, nullptr);
    EXPECT_EQ(tsengine::PaletteMode(rgb), static_cast<ULONG>(PAL_RGB));
    ULONG two[] = {0, 0xFFFFFF};
    HPALETTE indexed = EngCreatePalette(PAL_INDEXED, 2, two, 0, 0, 0);
    EXPECT_NE(indexed, nullptr);
    EXPECT_EQ(EngCreatePalette(PAL_INDEXED, 0, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(EngCreatePalette(0x40, 0, nullptr, 0, 0, 0), nullptr);
    // A palette handle is no surface, and the other way round.
    EXPECT_FALSE(EngDeleteSurface(reinterpret_cast<HSURF>(rgb)));
    // Also shows that the refused surface delete above left the palette alive.
    EXPECT_TRUE(EngDeletePalette(rgb));
    EXPECT_FALSE(EngDeletePalette(rgb));
    EXPECT_TRUE(EngDeletePalette(indexed));
}

} // namespace
