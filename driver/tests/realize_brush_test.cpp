// DrvRealizeBrush: the stored rows and colours of each kind of pattern.
#include "raster_fixture.h"
#include "rbrush.h"
#include "tsgdi.h"

namespace {

using namespace tsgdi;

// Goes through the engine's BRUSHOBJ_pvGetRbrush, which calls the DrvRealizeBrush handed to the
// Brush constructor. The record belongs to the brush, so it must not be used after the brush is
// gone.
RBRUSH* Realize(tsengine::Brush& brush) {
    return static_cast<RBRUSH*>(BRUSHOBJ_pvGetRbrush(brush.get()));
}

TEST(RealizeBrush, ThirtyTwoBitPatternsBecomeDeviceColourRows) {
    SmallPage page;
    auto pattern = std::make_unique<tsengine::Bitmap>(3, 2, BMF_32BPP, false);
    pattern->SetPixel(0, 0, 0x00FF0000); // red, bytes blue green red
    pattern->SetPixel(1, 0, 0x0000FF00);
    pattern->SetPixel(2, 1, 0x000000FF);
    tsengine::Brush brush(std::move(pattern), std::make_unique<tsengine::Xlate>(PAL_BGR),
                          DrvRealizeBrush, page.so());
    RBRUSH* rb = Realize(brush);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->format, static_cast<ULONG>(BMF_24BPP));
    EXPECT_TRUE(rb->flags & BMF_TOPDOWN);
    EXPECT_EQ(rb->cjScan, 12u); // 9 bytes padded to 12
    const BYTE* bits = RbrushBits(rb);
    const BYTE row0[12] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0, 0, 0};
    // Only the nine pixel bytes are compared; the three padding bytes of the row are left out.
    EXPECT_TRUE(std::equal(row0, row0 + 9, bits));
    // Second row at 12, third pixel at 2 * 3 = 6, third byte of it at 2: offset 20. The pattern is
    // bottom-up, yet its top row comes first in the record.
    EXPECT_EQ(bits[12 + 8], 0xFF); // blue of pixel (2, 1), red first
}

TEST(RealizeBrush, RowsAreStoredTopFirstWithTheirColours) {
    for (bool topDown : {true, false}) {
        SCOPED_TRACE(topDown);
        SmallPage page;
        auto pattern = std::make_unique<tsengine::Bitmap>(8, 3, BMF_1BPP, topDown);
        pattern->Row(0)[0] = 0x81;
        pattern->Row(2)[0] = 0x3C;
        // The trailing 7 is the hatch index, which must come back unchanged in iHatch.
        tsengine::Brush brush(
            std::move(pattern),
            std::make_unique<tsengine::Xlate>(std::vector<ULONG>{0x0000FF, 0xFFFFFF}),
            DrvRealizeBrush, page.so(), 7);
        RBRUSH* rb = Realize(brush);
        ASSERT_NE(rb, nullptr);
        EXPECT_EQ(rb->type, 2u);
        EXPECT_EQ(rb->iHatch, 7u);
        EXPECT_EQ(rb->cColors, 2u);
        // The colours follow the rows directly: one byte of pixels per row is padded to 4, and
        // three rows take 12 bytes after the header.
        EXPECT_EQ(rb->offColors, sizeof(RBRUSH) + 3 * 4);
        EXPECT_EQ(RbrushBits(rb)[0], 0x81);
        EXPECT_EQ(RbrushBits(rb)[8], 0x3C);
        EXPECT_EQ(RbrushColors(rb)[0], 0x0000FFu);
        EXPECT_EQ(RbrushColors(rb)[1], 0xFFFFFFu);
    }
}

// A pattern whose rows lie further apart than its stored rows is copied row
// by row into the record's own room.
TEST(RealizeBrush, AWideStrideFitsTheRecord) {
    SmallPage page;
    // The rows lie 64 bytes apart, 256 bytes in all, while the record needs only 4 * 4 = 16.
    // Copying by the source's stride would run past it.
    std::vector<BYTE> bits(64 * 4, 0);
    for (int y = 0; y < 4; ++y) {
        bits[y * 64] = static_cast<BYTE>(0x11 * (y + 1));
    }
    HSURF h = reinterpret_cast<HSURF>(
        EngCreateBitmap(SIZEL{8, 4}, 64, BMF_1BPP, BMF_TOPDOWN, bits.data()));
    SURFOBJ* pso = EngLockSurface(h);
    tsengine::Brush brush(0xFFFFFFFF);
    // Called directly, not through Realize(), so the record is read from pvRbrush.
    ASSERT_TRUE(DrvRealizeBrush(brush.get(), page.so(), pso, nullptr, nullptr, 0));
    auto* rb = static_cast<RBRUSH*>(brush.get()->pvRbrush);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->cjScan, 4u);
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(RbrushBits(rb)[4 * y], 0x11 * (y + 1));
    }
    EngDeleteSurface(h);
}

TEST(RealizeBrush, RefusedWithoutPatternOrOnAbort) {
    SmallPage page;
    tsengine::Brush brush(0xFFFFFFFF);
    EXPECT_FALSE(DrvRealizeBrush(brush.get(), page.so(), nullptr, nullptr, nullptr, 0));
    tsengine::Bitmap pattern(8, 8, BMF_1BPP);
    // The abort comes after the case without a pattern, and with a valid pattern, so each refusal
    // has a single cause.
    tsengine::SetJobAborted(page.hdev(), true);
    EXPECT_FALSE(DrvRealizeBrush(brush.get(), page.so(), pattern.so(), nullptr, nullptr, 0));
    EXPECT_TRUE(page.pdev()->ulFlags & PDEV_ABORT);
}

} // namespace
