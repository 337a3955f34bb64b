// DEVMODEs that the fuzzer found to upset the device set-up, replayed from
// the seeds of the driver's DEVMODE fuzz target: the device is set up without
// an overflow, with the values the saturating arithmetic gives.
#include "driver_fixture.h"

#include <fstream>
#include <iterator>

namespace {

using namespace tsgdi;

using DriverDevmodeExtremes = DriverRoot;

std::vector<BYTE> Seed(const char* name) {
    const auto path =
        std::filesystem::path(__FILE__).parent_path() / "../fuzz/seeds/devmode" / name;
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST_F(DriverDevmodeExtremes, DamagedDevmodesGiveSaturatedGeometry) {
    struct Case {
        const char* seed;
        size_t size;
        std::function<void(const GDIINFO&)> check;
    } cases[] = {
        // A resolution of 65535 with no rendering resolution: the printable
        // height in micrometres saturates at the LONG minimum before it is negated.
        {"saturated_page_size", 1609,
         [](const GDIINFO& g) { EXPECT_EQ(g.ulVertSize, 0x80000000u); }},
        // A physical offset of some 55 million pixels scaled by 256 percent:
        // the product does not fit a LONG, the scaled offset does.
        {"scaled_offset_overflow", 516,
         [](const GDIINFO& g) {
             EXPECT_EQ(g.ptlPhysOffset.x, 141761991);
             EXPECT_EQ(g.ptlPhysOffset.y, -141761981);
         }},
        // A paper row whose imageable edges lie further apart than a LONG reaches.
        {"paper_row_overflow", 2682,
         [](const GDIINFO& g) {
             EXPECT_EQ(g.ulHorzRes, 0u);     // the left edge lies right of the right edge
             EXPECT_EQ(g.ulVertRes, 62080u); // from the height saturated at the LONG maximum
         }},
        // Word sizing of a huge paper row: the scaled size is cut to 16 bits.
        {"word_sizing_overflow", 581,
         [](const GDIINFO& g) {
             EXPECT_EQ(g.szlPhysSize.cx, -1); // the LONG maximum's low 16 bits
             EXPECT_EQ(g.ulVertRes, 1292480u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        const std::vector<BYTE> bytes = Seed(c.seed);
        ASSERT_EQ(bytes.size(), c.size);
        auto device = Enable(bytes);
        ASSERT_NE(device, nullptr);
        c.check(device->GdiInfo());
    }
}

} // namespace
