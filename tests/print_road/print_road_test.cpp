// The whole road: the installed driver renders a document, the port monitor
// stores it, tsprint prints it through the installed library to the printer
// emulator daemon, and every page the printer writes is, pixel for pixel, the
// page the driver sent.
#include "job_file_pages.h"
#include "png_bits.h"
#include "installed_root.h"
#include "printed_pages.h"
#include "shell_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;
using testsupport::JobPage;
using testsupport::JobPages;
using testsupport::PngBits;
using testsupport::PrintedPages;
using testsupport::Quoted;
using testsupport::Shell;

class PrintRoad : public ::testing::TestWithParam<int> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(installed_.Install("printroad_" + std::to_string(GetParam()), TS_INSTALLER,
                                       TS_BUILD_DIR));
        root_ = installed_.root();
        env_ = installed_.env();
    }

    // The installation's printer model, as the printer setup would record it.
    void SetPrinterModel(int model) {
        const fs::path ini = root_ / "C/WINNT/system32/NQGDI.INI";
        std::ifstream in(ini);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const std::string key = "PrinterModel=";
        const size_t at = text.find(key);
        ASSERT_NE(at, std::string::npos);
        const size_t end = text.find_first_not_of("0123456789", at + key.size());
        text.replace(at, end - at, key + std::to_string(model));
        std::ofstream(ini) << text;
    }

    bool StartPrinter(int model) { return installed_.StartPrinter(TS_PRINTER, model); }

    testsupport::InstalledRoot installed_;
    fs::path root_;
    std::string env_;
};

INSTANTIATE_TEST_SUITE_P(Models, PrintRoad, ::testing::Values(68, 69, 70));

TEST_P(PrintRoad, EveryPagePrintsAsTheDriverSentIt) {
    const int model = GetParam();
    SetPrinterModel(model);
    ASSERT_TRUE(StartPrinter(model));
    auto job = Shell(env_ + Quoted(TS_SAMPLE) + " --pages 3");
    ASSERT_TRUE(job);
    ASSERT_EQ(*job, "C:\\RLQ4X00\\SPOOL\\GDI1.TMP\n");

    // Model 70 asks about every 600-dpi page; No prints it.
    const fs::path answers = root_ / "answers.txt";
    std::ofstream(answers) << "IDNO 600 dpi\nIDNO 600 dpi\nIDNO 600 dpi\n";
    auto printed =
        Shell(env_ + "TS_MSGBOX_SCRIPT=" + Quoted(answers) + " " + Quoted(TS_PRINT) + " GDI1.TMP");
    ASSERT_TRUE(printed);
    EXPECT_EQ(*printed, "page 1\npage 2\npage 3\nGDI1.TMP: 3 pages printed\n");

    const std::vector<JobPage> sent = JobPages(root_ / "C/RLQ4X00/SPOOL/GDI1.TMP");
    ASSERT_EQ(sent.size(), 3u);
    const std::vector<fs::path> pngs = PrintedPages(root_, 3);
    ASSERT_EQ(pngs.size(), 3u);
    for (size_t p = 0; p < 3; ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        uint32_t width = 0;
        uint32_t height = 0;
        const Bytes bits = PngBits(pngs[p], &width, &height);
        EXPECT_EQ(width, sent[p].entry.bytesPerLine * 8u);
        EXPECT_EQ(height, sent[p].entry.lineCount);
        EXPECT_TRUE(bits == sent[p].bits);
    }
    // The job file stays for its queue to remove.
    EXPECT_TRUE(fs::exists(root_ / "C/RLQ4X00/SPOOL/GDI1.TMP"));
}

} // namespace
