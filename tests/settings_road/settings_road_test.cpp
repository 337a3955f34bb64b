// A DEVMODE that one process gets from DocumentPropertiesW, printed by
// another through the whole road: the printer's pages show its settings.
#include "installed_root.h"
#include "png_bits.h"
#include "printed_pages.h"
#include "private_devmode.h"
#include "shell_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testsupport::PngBits;
using testsupport::PrintedPages;
using testsupport::Quoted;
using testsupport::Shell;

class SettingsRoad : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(installed_.Install("settingsroad", TS_INSTALLER, TS_BUILD_DIR));
        root_ = installed_.root();
        env_ = installed_.env();
        ASSERT_TRUE(installed_.StartPrinter(TS_PRINTER, 68));
    }

    // What the printer wrote for one page: its setup text, its size and
    // the extent of its black pixels.
    struct Page {
        std::string setup;
        uint32_t width = 0;
        uint32_t height = 0;
        uint32_t blackWide = 0;
        uint32_t blackTall = 0;
    };

    // Prints a one-page document with this DEVMODE file (empty: none) and
    // gives the pages the printer wrote for it.
    std::vector<Page> PrintWith(const fs::path& devmode, size_t expected) {
        auto job = Shell(env_ + Quoted(TS_PROBE) + " print " +
                         (devmode.empty() ? std::string("-") : Quoted(devmode)));
        EXPECT_TRUE(job);
        if (!job)
            return {};
        const std::string line = job->substr(0, job->find('\n'));
        const std::string file = line.substr(line.rfind('\\') + 1);
        EXPECT_TRUE(Shell(env_ + Quoted(TS_PRINT) + " " + file));
        std::vector<Page> pages;
        const auto pngs = PrintedPages(root_, seen_ + expected);
        for (size_t k = seen_; k < pngs.size(); ++k) {
            Page p;
            const auto gray = testsupport::PngGray(pngs[k], &p.width, &p.height);
            uint32_t left = p.width, right = 0, top = p.height, bottom = 0;
            for (uint32_t y = 0; y < p.height; ++y) {
                for (uint32_t x = 0; x < p.width; ++x) {
                    if (gray[size_t(y) * p.width + x] < 128) {
                        left = std::min(left, x);
                        right = std::max(right, x + 1);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y + 1);
                    }
                }
            }
            p.blackWide = right > left ? right - left : 0;
            p.blackTall = bottom > top ? bottom - top : 0;
            fs::path txt = pngs[k];
            txt.replace_extension(".txt");
            std::ifstream in(txt);
            p.setup.assign(std::istreambuf_iterator<char>(in), {});
            pages.push_back(p);
        }
        seen_ = pngs.size();
        return pages;
    }

    DriverDevmode ReadDevmode(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        DriverDevmode dm{};
        EXPECT_EQ(bytes.size(), PDM_TOTAL_SIZE);
        std::memcpy(&dm, bytes.data(), std::min(bytes.size(), sizeof dm));
        return dm;
    }

    static bool Has(const std::string& setup, const char* packet) {
        return setup.find(packet) != std::string::npos;
    }

    testsupport::InstalledRoot installed_;
    fs::path root_;
    std::string env_;
    size_t seen_ = 0;
};

TEST_F(SettingsRoad, ADevmodeOfOneProcessPrintsInAnother) {
    // The default DEVMODE: portrait, 600 dpi, one copy, on the fresh queue's
    // paper, Letter in this machine's country.
    const fs::path plain = root_ / "default.devmode";
    ASSERT_TRUE(Shell(env_ + Quoted(TS_PROBE) + " get " + Quoted(plain)));
    const DriverDevmode defaults = ReadDevmode(plain);
    EXPECT_EQ(defaults.dmPrivate.wResolution, 600);
    EXPECT_EQ(defaults.dmPublic.dmPaperSize, DMPAPER_LETTER);
    const auto first = PrintWith(plain, 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(Has(first[0].setup, "resolution 1\n")) << first[0].setup;
    EXPECT_TRUE(Has(first[0].setup, "bytes per line 612\n")) << first[0].setup;
    // The 400 x 200 box of the document lies as it was drawn.
    EXPECT_EQ(first[0].blackWide, 400u);
    EXPECT_EQ(first[0].blackTall, 200u);

    // A: A4, landscape, 300 dpi, 3 copies; B prints with it.
    const fs::path a4 = root_ / "a4.devmode";
    ASSERT_TRUE(Shell(env_ + Quoted(TS_PROBE) + " get " + Quoted(a4) + " a4"));
    const DriverDevmode dm = ReadDevmode(a4);
    EXPECT_EQ(dm.dmPublic.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(dm.dmPrivate.wResolution, 300);
    EXPECT_EQ(dm.dmPrivate.dwCopies, 3);
    EXPECT_EQ(dm.dmPrivate.dwPrivDATA, PDM_PRIVDATA_UI);
    const auto copies = PrintWith(a4, 3);
    ASSERT_EQ(copies.size(), 3u);
    for (const Page& p : copies) {
        EXPECT_TRUE(Has(p.setup, "paper 2\n")) << p.setup; // A4's printer code
        EXPECT_TRUE(Has(p.setup, "resolution 0\n")) << p.setup;
        EXPECT_EQ(p.width, 2368u); // A4's imageable width at 300 dpi
        EXPECT_EQ(p.height, 3396u);
        EXPECT_EQ(p.blackWide, 200u); // turned: landscape
        EXPECT_EQ(p.blackTall, 400u);
    }

    // No private part and no DM_PRINTQUALITY: the settings A saved decide,
    // its three copies included.
    DEVMODEW bare{};
    bare.dmSize = sizeof bare;
    bare.dmSpecVersion = PDM_SPEC_VERSION;
    bare.dmFields = DM_ORIENTATION;
    bare.dmOrientation = DMORIENT_PORTRAIT;
    const fs::path publicOnly = root_ / "public.devmode";
    std::ofstream(publicOnly, std::ios::binary)
        .write(reinterpret_cast<const char*>(&bare), sizeof bare);
    const auto saved = PrintWith(publicOnly, 3);
    ASSERT_EQ(saved.size(), 3u);
    EXPECT_TRUE(Has(saved[0].setup, "resolution 0\n")) << saved[0].setup;
}

} // namespace
