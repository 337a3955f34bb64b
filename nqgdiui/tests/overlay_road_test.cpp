// The overlay from the options page to the printed page: a GDI file chosen
// outside GdiFileDir on model 70 is checked by its resolution type, copied
// where the driver looks and listed; a document printed through the whole
// road with the page's DEVMODE carries it on every page, then on a range.
#include "page_host.h"
#include "page_controls.h"
#include "png_bits.h"
#include "printed_pages.h"
#include "shell_command.h"
#include "ts_user.h"

#include <cstring>
#include <fstream>

namespace {

using namespace nqgdiui;
using namespace nqgdiui::page_controls::files;
using testsupport::Shell;

// Single quotes make the shell pass spaces and backslashes in the path through unchanged; the path
// itself must hold no single quote.
std::string Quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// Keeps one printer running for the length of a test. SetUp starts it on root_, Print sends it
// jobs and TearDown stops it. printed_ counts the pages it has put out so far, which is how Print
// tells new pages from old ones.
class OverlayRoad : public PageHost {
  protected:
    void SetUp() override {
        PageHost::SetUp();
        SetIni("Printer", "PrinterModel", "70");
        SetIni("Printer", "DefaultPrinter", "70");
        env_ = "TS_ROOT=" + Quoted(root_) + " ";
        // The result is kept before it is asserted on: a failed assert ends SetUp, but TearDown
        // still runs and must not stop a printer that never started.
        started_ = Shell(env_ + Quoted(TS_PRINTER) + " start --model 70 --page-ms 50 >/dev/null")
                       .has_value();
        ASSERT_TRUE(started_);
    }
    void TearDown() override {
        if (started_)
            Shell(env_ + Quoted(TS_PRINTER) + " stop >/dev/null");
        PageHost::TearDown();
    }
    // Prints a document (pages from the box's first step on) with this
    // DEVMODE file or none, and gives the gray pictures of its pages.
    std::vector<std::vector<uint8_t>> Print(const std::string& devmode, int pages, int first,
                                            std::string* jobFile = nullptr) {
        // The probe writes the job's path on its first output line. The print tool takes only the
        // file name, so the text after the last backslash is cut out; without a backslash, npos +
        // 1 wraps to 0 and the whole line is used.
        auto job = Shell(env_ + Quoted(TS_SETTINGS_PROBE) + " print " + devmode + " " +
                         std::to_string(pages) + " " + std::to_string(first));
        EXPECT_TRUE(job);
        if (!job)
            return {};
        const std::string line = job->substr(0, job->find('\n'));
        const std::string file = line.substr(line.rfind('\\') + 1);
        if (jobFile != nullptr)
            *jobFile = line;
        EXPECT_TRUE(Shell(env_ + Quoted(TS_PRINT) + " " + file));
        // The page count asked for is the running total, not this job's share: after a one-page
        // job, a three-page job asks for 4 and reads pictures 1 to 3.
        const auto pngs = testsupport::PrintedPages(root_, printed_ + pages);
        std::vector<std::vector<uint8_t>> grays;
        for (size_t k = printed_; k < pngs.size(); ++k) {
            uint32_t w = 0, h = 0;
            grays.push_back(testsupport::PngGray(pngs[k], &w, &h));
        }
        // Taken from what was really printed, so a job with a wrong page count doesn't shift the
        // pages of the next one.
        printed_ = pngs.size();
        EXPECT_EQ(grays.size(), static_cast<size_t>(pages));
        return grays;
    }
    // Whether every black pixel of the overlay's page is black on the page,
    // or none is.
    static int OverlayOn(const std::vector<uint8_t>& page, const std::vector<uint8_t>& overlay) {
        // Gray below 128 counts as black. With 500 black overlay pixels, 500 covered gives 1, none
        // gives 0 and 200 gives -1, which no caller expects, so a partly printed overlay fails. An
        // overlay without black gives 0.
        size_t black = 0, covered = 0;
        for (size_t i = 0; i < overlay.size() && i < page.size(); ++i) {
            if (overlay[i] < 128) {
                ++black;
                covered += page[i] < 128;
            }
        }
        return black > 0 && covered == black ? 1 : covered == 0 ? 0 : -1;
    }
    // Call it after PSN_APPLY, which is what fills out_. The temporary stream closes at the end of
    // its statement, so the file is complete before the probe reads it.
    std::string SaveOutput() {
        const auto file = root_ / "overlaid.devmode";
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(&out_), sizeof out_);
        return Quoted(file);
    }

    std::string env_;
    bool started_ = false;
    size_t printed_ = 0;
};

TEST_F(OverlayRoad, TheChosenOverlayPrintsOnEveryPageThenOnARange) {
    // The overlay: a one-page document of this printer, its box low on the page.
    const auto defaults = root_ / "model70.devmode";
    ASSERT_TRUE(Shell(env_ + Quoted(TS_SETTINGS_PROBE) + " get " + Quoted(defaults)));
    std::string job;
    // Step 5 keeps the overlay's box apart from the steps the later documents start at 0; black of
    // their own in its place would count as covered.
    const auto overlay = Print(Quoted(defaults), 1, 5, &job);
    ASSERT_EQ(overlay.size(), 1u);
    const std::string form = ReadHostFile(job);
    // The length is checked before the fixed offsets below are read.
    ASSERT_GT(form.size(), 544u);
    ASSERT_EQ(form.substr(38, 4), "TSFW");
    ASSERT_EQ(form[8], 0) << "a 300 dpi file";
    WriteHostFile("C:\\Forms\\FORM.GDI", form);
    // The three files differ in byte 8 alone, so a different verdict from the page can only come
    // from the resolution type.
    std::string type1 = form, type3 = form;
    type1[8] = 1;
    type3[8] = 3;
    WriteHostFile("C:\\Forms\\FORM600.GDI", type1);
    WriteHostFile("C:\\Forms\\FORMENH.GDI", type3);

    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    ASSERT_EQ(session_->working.dmPrivate.dwPrinterType, 70);
    ASSERT_NE(OpenPage(FILES_PAGE_TEMPLATE, FilesPageProc), nullptr);
    Click(OVERLAY);
    Click(OVERLAY_EVERY_PAGE);
    // The answer is scripted before the click, because the click itself opens the file dialog.
    tsuser::ScriptFileDialogs({std::string("C:\\Forms\\FORM600.GDI")});
    Click(OVERLAY_BROWSE);
    // Type 1 is refused: TRUE keeps the page active, one message is shown and the overlay option
    // is off in the working DEVMODE.
    EXPECT_EQ(Notify(PSN_KILLACTIVE).result, TRUE);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(8841)});
    EXPECT_EQ(session_->working.dmPrivate.wOptions & PDM_OPT_OVERLAY, 0);
    for (const char* name : {"FORMENH.GDI", "FORM.GDI"}) {
        SCOPED_TRACE(name);
        // Clicking a box that is still checked would turn the overlay off, so it is clicked only
        // when cleared.
        if (!Checked(OVERLAY))
            Click(OVERLAY);
        tsuser::ScriptFileDialogs({std::string("C:\\Forms\\") + name});
        Click(OVERLAY_BROWSE);
        EXPECT_EQ(Notify(PSN_KILLACTIVE).result, FALSE);
        EXPECT_TRUE(BoxTexts().empty());
        EXPECT_EQ(ReadHostFile(std::string("C:\\WINNT\\SYSTEM32\\TSSPOOL\\") + name).size(),
                  form.size());
    }
    // Entries are numbered in the order the files were accepted; the refused FORM600.GDI took no
    // number.
    EXPECT_EQ(Ini("Overlay Files", "Total"), "2");
    EXPECT_EQ(Ini("Overlay Files", "1"), "FORMENH.GDI");
    EXPECT_EQ(Ini("Overlay Files", "2"), "FORM.GDI");
    Notify(PSN_APPLY);
    // The DEVMODE keeps the path the user picked last, not the path of the copy.
    ASSERT_STREQ(out_.dmPrivate.szOverlayFile, "C:\\Forms\\FORM.GDI");

    const auto every = Print(SaveOutput(), 3, 0);
    ASSERT_EQ(every.size(), 3u);
    for (size_t k = 0; k < every.size(); ++k)
        EXPECT_EQ(OverlayOn(every[k], overlay[0]), 1) << "page " << k + 1;

    Click(OVERLAY_RANGE);
    Type(RANGE_FIRST, "2");
    Type(RANGE_LAST, "3");
    LeaveAndApply();
    EXPECT_EQ(Ini("Overlay Files", "Total"), "2")
        << "not chosen again: neither copied nor listed again";
    const auto range = Print(SaveOutput(), 4, 0);
    ASSERT_EQ(range.size(), 4u);
    // Both ends of the range 2 to 3 are included, so pages 1 and 4 stay bare.
    const int want[] = {0, 1, 1, 0};
    for (size_t k = 0; k < range.size(); ++k)
        EXPECT_EQ(OverlayOn(range[k], overlay[0]), want[k]) << "page " << k + 1;
}

} // namespace
