// The document and the device sheet of the installed queue, opened by a
// probe process through the sheet host and used from this process as a
// user does: clicks, tab changes, OK and Cancel. What the sheet leaves in
// the output DEVMODE, NQGDIUI.DAT and the queue's printer data.
#include "compstui.h"
#include "installed_root.h"
#include "private_devmode.h"
#include "ts_root.h"
#include "ts_user.h"
#include "window_picture.h"
#include "winspool.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Drives a sheet that lives in another process. Open spawns the probe and waits for its window,
// Page and Press act on that window's children, and Ended collects the probe's exit and reads the
// file it wrote. Open must come first, because it sets the sheet and answer file that the other
// steps use, and Ended follows the click that closes the sheet. PrinterData and DataFile read the
// same root from this process, which lets a test compare stored settings with what the probe
// returned.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr char kCaption[] = "Corvantis RL-Q4800 GDI Properties";
constexpr char kDataFile[] = "C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\NQGDIUI.DAT";
// Ids for GetDlgItem on a page window; the sheet itself is the parent only of its own buttons, the
// tabs and the pages.
enum : int { LANDSCAPE = 1806, PORTRAIT = 1805, COPIES = 1818, SPOOL = 1110 };

class PropertySheets : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name is part of the root's name, so one case does not start from settings
        // another case stored.
        ASSERT_TRUE(
            installed_.Install(std::string("sheets_") + test->name(), TS_INSTALLER, TS_BUILD_DIR));
        root_ = installed_.root();
        // This process takes the root from SetRootDir, the probe from TS_ROOT, which it inherits
        // through environ. Both must name the same root, or the test would read another queue than
        // the one the sheet changed.
        tsroot::SetRootDir(root_);
        ::setenv("TS_ROOT", root_.c_str(), 1);
        pictures_ = fs::path(TS_BUILD_DIR) / "pictures" / "property_sheets";
        fs::create_directories(pictures_);
    }
    void TearDown() override {
        // A failed ASSERT can leave the sheet waiting for a user, so the probe is killed. Ended
        // resets the id to -1 after reaping; the guard matters because kill with -1 signals every
        // process it may reach.
        if (probe_ > 0) {
            ::kill(probe_, SIGKILL);
            ::waitpid(probe_, nullptr, 0);
        }
    }

    // Polls for about ten seconds and returns null if no sheet appears. The process id is compared
    // as well as the caption, so a sheet of the same queue opened by another process is not taken
    // for this one.
    HWND Open(const char* mode) {
        answerFile_ = root_ / (std::string(mode) + ".answer");
        // posix_spawn wants mutable char pointers, hence the local copies. The mode also names the
        // answer file: "document" writes document.answer.
        std::string program = TS_PROBE, arg = mode, file = answerFile_.string();
        char* argv[] = {program.data(), arg.data(), file.data(), nullptr};
        EXPECT_EQ(::posix_spawn(&probe_, program.c_str(), nullptr, nullptr, argv, environ), 0);
        for (int i = 0; i < 1000; ++i) {
            for (const auto& w : tsuser::Windows()) {
                if (w.caption == kCaption && w.visible && w.processId == probe_) {
                    sheet_ = tsuser::FromId(w.id);
                    EXPECT_TRUE(tsuser::input::Settle(sheet_));
                    return sheet_;
                }
            }
            std::this_thread::sleep_for(10ms);
        }
        return nullptr;
    }
    // The probe's answer and output DEVMODE once it has ended.
    std::optional<std::pair<long, DriverDevmode>> Ended() {
        for (int i = 0; i < 1000; ++i) {
            int status = 0;
            // WNOHANG keeps a sheet that never closes from hanging the test: after about ten
            // seconds the result is nullopt, and the probe is left for TearDown.
            if (::waitpid(probe_, &status, WNOHANG) == probe_) {
                probe_ = -1;
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                    return std::nullopt;
                std::ifstream in(answerFile_, std::ios::binary);
                long answer = 0;
                in >> answer;
                // Skips the newline after the number. After Cancel the file begins "2\n", and
                // without this step every DEVMODE byte would be read one place too early.
                in.get();
                DriverDevmode dm{};
                in.read(reinterpret_cast<char*>(&dm), sizeof dm);
                return std::make_pair(answer, dm);
            }
            std::this_thread::sleep_for(10ms);
        }
        return std::nullopt;
    }
    // Null if the sheet has no child with this caption. The tests ask for a later page only after
    // moving to its tab.
    HWND Page(const std::string& caption) const {
        for (const auto& w : tsuser::Windows())
            if (w.parent == tsuser::WindowId(sheet_) && w.caption == caption)
                return tsuser::FromId(w.id);
        return nullptr;
    }
    bool Press(HWND control) const { return tsuser::input::Click(control, POINT{4, 4}); }
    // One press moves one tab to the right, so the order of calls decides the page: Paper, then
    // Options and Files, then Quality.
    bool NextTab() const {
        return tsuser::input::PressKeys(GetDlgItem(sheet_, IDC_PROPSHEET_TABS), {VK_RIGHT});
    }
    void Shoot(const std::string& name) const {
        const auto picture = testsupport::ShootWindow(sheet_, pictures_ / (name + ".png"));
        EXPECT_TRUE(picture.ok()) << picture.error;
    }
    // Empty if the queue does not open, the value is missing or it exceeds 4096 bytes. Callers
    // that need real content check the size first.
    std::vector<BYTE> PrinterData(const char16_t* name) const {
        HANDLE printer = nullptr;
        std::u16string queue = u"Corvantis RL-Q4800 GDI", value = name;
        if (!OpenPrinterW(queue.data(), &printer, nullptr))
            return {};
        DWORD type = 0, needed = 0;
        std::vector<BYTE> data(4096);
        const DWORD rc = GetPrinterDataW(printer, value.data(), &type, data.data(),
                                         static_cast<DWORD>(data.size()), &needed);
        ClosePrinter(printer);
        data.resize(rc == ERROR_SUCCESS ? needed : 0);
        return data;
    }
    // A file that cannot be opened reads as an empty string, which is how the Cancel test sees
    // that no settings were written.
    std::string DataFile() const {
        auto host = tsroot::HostPath(std::string_view(kDataFile));
        std::ifstream in(*host, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    testsupport::InstalledRoot installed_;
    fs::path root_, pictures_, answerFile_;
    pid_t probe_ = -1;
    HWND sheet_ = nullptr;
};

TEST_F(PropertySheets, CancelLeavesEverythingAsItWas) {
    // Read before the sheet opens, so that the comparison at the end covers everything the sheet
    // does.
    const auto flag = PrinterData(u"DevFlag");
    const auto stored = PrinterData(u"DevmodeData");
    ASSERT_EQ(stored.size(), sizeof(PrivateDevmode));
    ASSERT_NE(Open("document"), nullptr);
    HWND paper = Page("Paper");
    ASSERT_NE(paper, nullptr);
    Shoot("document_sheet_paper");
    // Landscape here and the spool option below give Cancel real changes to discard.
    ASSERT_TRUE(Press(GetDlgItem(paper, LANDSCAPE)));
    ASSERT_TRUE(NextTab());
    HWND options = Page("Options and Files");
    ASSERT_NE(options, nullptr);
    ASSERT_TRUE(Press(GetDlgItem(options, SPOOL)));
    Shoot("document_sheet_options");
    ASSERT_TRUE(NextTab());
    ASSERT_NE(Page("Quality"), nullptr);
    Shoot("document_sheet_quality");
    ASSERT_TRUE(Press(GetDlgItem(sheet_, IDCANCEL)));
    const auto ended = Ended();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->first, IDCANCEL);
    const auto* bytes = reinterpret_cast<const BYTE*>(&ended->second);
    for (size_t i = 0; i < sizeof ended->second; ++i)
        ASSERT_EQ(bytes[i], 0xAB) << "the output DEVMODE is untouched at " << i;
    EXPECT_EQ(DataFile(), "");
    EXPECT_EQ(PrinterData(u"DevFlag"), flag);
    EXPECT_EQ(PrinterData(u"DevmodeData"), stored);
}

TEST_F(PropertySheets, OkOfTheUserDefaultsStoresThemForTheNextSheet) {
    ASSERT_NE(Open("user-default"), nullptr);
    HWND paper = Page("Paper");
    ASSERT_NE(paper, nullptr);
    ASSERT_TRUE(Press(GetDlgItem(paper, LANDSCAPE)));
    ASSERT_TRUE(Press(GetDlgItem(sheet_, IDOK)));
    const auto ended = Ended();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->first, IDOK);
    const DriverDevmode& out = ended->second;
    EXPECT_EQ(out.dmPublic.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out.dmPrivate.bLsOrientation, 1u);
    EXPECT_EQ(out.dmPrivate.dwPrivDATA, PDM_PRIVDATA_UI);
    const DWORD one = 1;
    // The flag is a four-byte DWORD, stored as 01 00 00 00.
    EXPECT_EQ(PrinterData(u"DevFlag"), std::vector<BYTE>(reinterpret_cast<const BYTE*>(&one),
                                                         reinterpret_cast<const BYTE*>(&one) + 4));
    const auto stored = PrinterData(u"DevmodeData");
    ASSERT_EQ(stored.size(), sizeof(PrivateDevmode));
    EXPECT_EQ(std::memcmp(stored.data(), &out.dmPrivate, stored.size()), 0);
    // Built with an explicit length, because the private part holds zero bytes that would end a C
    // string early.
    EXPECT_EQ(DataFile(),
              std::string(reinterpret_cast<const char*>(&out.dmPrivate), sizeof out.dmPrivate));

    // The next sheet starts from those settings.
    ASSERT_NE(Open("document"), nullptr);
    // The first probe has exited and its windows are gone, so the page must be looked up again.
    paper = Page("Paper");
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(SendMessageW(GetDlgItem(paper, LANDSCAPE), BM_GETCHECK, 0, 0), BST_CHECKED);
    Shoot("document_sheet_from_user_defaults");
    ASSERT_TRUE(Press(GetDlgItem(sheet_, IDOK)));
    const auto again = Ended();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->first, IDOK);
    EXPECT_EQ(again->second.dmPublic.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(PrinterData(u"DevFlag"), std::vector<BYTE>(4, 0)) << "a document's OK clears it";
}

TEST_F(PropertySheets, TheDeviceSheetShowsTheAboutPageWithoutItsOk) {
    ASSERT_NE(Open("device"), nullptr);
    HWND about = Page("About");
    ASSERT_NE(about, nullptr);
    Shoot("device_sheet_about");
    // Holds for a hidden button and also for an absent one, since a null window is not visible.
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(about, IDOK)));
    char version[64] = {};
    GetWindowTextA(GetDlgItem(about, 4034), version, sizeof version);
    EXPECT_STREQ(version, "Version 1.00");
    ASSERT_TRUE(Press(GetDlgItem(sheet_, IDOK)));
    const auto ended = Ended();
    ASSERT_TRUE(ended);
    // PrinterProperties answers with a BOOL, not with the id of the button pressed.
    EXPECT_EQ(ended->first, TRUE);
}

} // namespace
