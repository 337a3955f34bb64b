// A few cells of the fault matrix on the real clock, in real processes: the
// installed library prints through tsprint to the emulator daemon, which
// raises the condition from its script; every page comes out once, in order,
// as the driver rendered it.
#include "job_file_pages.h"
#include "png_bits.h"
#include "shell_command.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::Shell;

std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

struct DaemonCell {
    const char* name;
    int model;
    int pages;
    const char* script; // the printer's script
};

const DaemonCell kCells[] = {
    {"LastPageOnceOnModel68", 68, 10, ""},
    {"PaperOutAfterSixPagesOnModel68", 68, 6, "at-page 6 fault paper-out for 2000\n"},
    {"PowerCutOnModel68", 68, 3, "at-page 2 fault power-off for 12000\n"},
    {"CoverOpenAtPage2OnModel69", 69, 4, "at-page 2 fault cover-open for 2000\n"},
};

class FaultMatrixDaemon : public ::testing::TestWithParam<DaemonCell> {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("faultdaemon_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::remove_all(root_);
        ASSERT_TRUE(Shell(Quoted(TS_INSTALLER) + " --root " + Quoted(root_) + " --build " +
                          Quoted(TS_BUILD_DIR) + " >/dev/null"));
        env_ = "TS_ROOT=" + Quoted(root_) + " ";
        // The installation's printer model, as the printer setup records it.
        const fs::path ini = root_ / "C/WINNT/system32/NQGDI.INI";
        std::ifstream in(ini);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const size_t at = text.find("PrinterModel=");
        ASSERT_NE(at, std::string::npos);
        const size_t end = text.find_first_not_of("0123456789", at + 13);
        text.replace(at, end - at, "PrinterModel=" + std::to_string(GetParam().model));
        std::ofstream(ini) << text;
    }

    void TearDown() override {
        if (started_) {
            Shell(env_ + Quoted(TS_PRINTER) + " stop >/dev/null");
        }
        fs::remove_all(root_);
    }

    fs::path root_;
    std::string env_;
    bool started_ = false;
};

TEST_P(FaultMatrixDaemon, EveryPageOnceInOrder) {
    const DaemonCell& cell = GetParam();
    const fs::path script = root_ / "printer.script";
    std::ofstream(script) << cell.script;
    started_ = Shell(env_ + Quoted(TS_PRINTER) + " start --model " + std::to_string(cell.model) +
                     " --page-ms 200 --script " + Quoted(script) + " >/dev/null")
                   .has_value();
    ASSERT_TRUE(started_);
    ASSERT_TRUE(
        Shell(env_ + Quoted(TS_SAMPLE) + " --pages " + std::to_string(cell.pages) + " >/dev/null"));
    auto printed = Shell(env_ + Quoted(TS_PRINT) + " GDI1.TMP");
    ASSERT_TRUE(printed);
    EXPECT_NE(printed->find(std::to_string(cell.pages) + " pages printed"), std::string::npos)
        << *printed;

    const auto sent = testsupport::JobPages(root_ / "C/RLQ4X00/SPOOL/GDI1.TMP");
    ASSERT_EQ(sent.size(), static_cast<size_t>(cell.pages));
    // The printer has put out everything when the job ended; a moment more
    // shows a page that would come out twice.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::vector<fs::path> pngs;
    for (const auto& f : fs::directory_iterator(root_ / "printer" / "pages")) {
        if (f.path().extension() == ".png") {
            pngs.push_back(f.path());
        }
    }
    std::sort(pngs.begin(), pngs.end());
    // Raster bytes never reach a printer that speaks PJL (the identification's
    // model query to a printer silent in PJL aside).
    auto log = Shell(env_ + Quoted(TS_PRINTER) + " log");
    ASSERT_TRUE(log);
    size_t rasterInPjl = 0;
    for (size_t at = log->find("non-PJL"); at != std::string::npos;
         at = log->find("non-PJL", at + 1)) {
        const size_t end = log->find('\n', at);
        rasterInPjl += log->substr(at, end - at).find("1C 0F 03") == std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(rasterInPjl, 0u);
    ASSERT_EQ(pngs.size(), sent.size());
    for (size_t p = 0; p < pngs.size(); ++p) {
        uint32_t width = 0;
        uint32_t height = 0;
        EXPECT_TRUE(testsupport::PngBits(pngs[p], &width, &height) == sent[p].bits)
            << "printed page " << p + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Cells, FaultMatrixDaemon, ::testing::ValuesIn(kCells),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
