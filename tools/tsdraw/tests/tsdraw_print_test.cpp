// tsdraw through the installed driver to the printer emulator: the printed
// page holds the text, lines, boxes and picture where tsdraw's 1-bit memory DC
// of the printer's page size draws them.
#include "installed_root.h"
#include "png_bits.h"
#include "printed_pages.h"
#include "shell_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::Quoted;
using testsupport::Shell;

struct Page {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> gray;
    bool Black(long x, long y) const {
        return x >= 0 && y >= 0 && x < long(width) && y < long(height) &&
               gray[size_t(y) * width + size_t(x)] < 128;
    }
    // Whether a black pixel lies within one pixel of (x, y).
    bool BlackNear(long x, long y) const {
        for (long dy = -1; dy <= 1; ++dy)
            for (long dx = -1; dx <= 1; ++dx)
                if (Black(x + dx, y + dy))
                    return true;
        return false;
    }
};

TEST(TsdrawPrint, ThePrintedPageIsTheMemoryDcsPageWithinAPixel) {
    testsupport::InstalledRoot installed;
    ASSERT_TRUE(installed.Install("tsdrawprint", TS_INSTALLER, TS_BUILD_DIR));
    const fs::path root = installed.root();
    ASSERT_TRUE(installed.StartPrinter(TS_PRINTER, 68));

    const fs::path png = root / "drawn.png";
    ASSERT_TRUE(Shell(installed.env() + Quoted(TS_DRAW) + " --png " + Quoted(png)));
    auto job = Shell(installed.env() + Quoted(TS_DRAW) + " --pages 1");
    ASSERT_TRUE(job);
    const std::string name = job->substr(job->rfind('\\') + 1, job->size() - job->rfind('\\') - 2);
    auto printed = Shell(installed.env() + Quoted(TS_PRINT) + " " + name);
    ASSERT_TRUE(printed);
    const std::vector<fs::path> pngs = testsupport::PrintedPages(root, 1);
    ASSERT_EQ(pngs.size(), 1u);

    Page drawn, out;
    drawn.gray = testsupport::PngGray(png, &drawn.width, &drawn.height);
    out.gray = testsupport::PngGray(pngs[0], &out.width, &out.height);
    ASSERT_GT(drawn.width, 1000u);
    // The printed page holds the drawn one (its lines may be padded).
    ASSERT_GE(out.width, drawn.width);
    ASSERT_GE(out.height, drawn.height);

    // Black pixels of the drawing without printed ink near them, and printed
    // ink with no drawn black near it. The driver halftones its black, so a
    // few drawn pixels print white; none prints where nothing was drawn.
    size_t drawnBlack = 0, missing = 0, stray = 0;
    for (long y = 0; y < long(out.height); ++y)
        for (long x = 0; x < long(out.width); ++x) {
            if (drawn.Black(x, y)) {
                ++drawnBlack;
                missing += !out.BlackNear(x, y);
            }
            if (out.Black(x, y) && !drawn.BlackNear(x, y))
                ++stray;
        }
    ASSERT_GT(drawnBlack, 10000u);
    EXPECT_LT(missing, drawnBlack / 100);
    EXPECT_EQ(stray, 0u);

    // Each part of the page is there: the frame, the solid box, the arrow
    // and the title's text.
    const long m = long(drawn.width) / 20;
    EXPECT_TRUE(out.BlackNear(long(drawn.width) / 2, m));
    EXPECT_TRUE(out.BlackNear(3 * m, 3 * m));
    EXPECT_TRUE(out.BlackNear(long(drawn.width) / 2 - 16 + 2, long(drawn.height) / 2));
    size_t textInk = 0;
    for (long y = long(drawn.height) / 2 + 2 * m; y < long(drawn.height) / 2 + 3 * m; ++y)
        for (long x = 2 * m; x < 6 * m; ++x)
            textInk += out.Black(x, y);
    EXPECT_GT(textInk, size_t(m * m / 20));
}

} // namespace
