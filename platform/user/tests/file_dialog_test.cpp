// File dialogs and help go to the responder: scripted answers, a buffer too
// small fails with its reason, every call is logged.
#include "commdlg.h"
#include "temp_root.h"
#include "ts_user.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

class FileDialogTest : public TempRootTest {
  protected:
    void SetUp() override {
        TempRootTest::SetUp();
        // The log outlives a single test, and the entry counts below depend on starting from none.
        tsuser::ClearFileDialogLog();
    }
};

TEST_F(FileDialogTest, ScriptedAnswersFillTheBufferOrCancel) {
    // The answers are used up in order: a path, a cancel, then a path of 31 characters that needs
    // 32 bytes with its NUL and so cannot fit once nMaxFile is 16.
    tsuser::ScriptFileDialogs({std::string("C:\\Jobs\\queue.nqs"), std::nullopt,
                               std::string("C:\\Jobs\\far too long a name.nqs")});
    char file[32] = "";
    char title[16] = "";
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    // Filters are pairs of NUL-ended strings; the literal's own terminator adds the second NUL
    // that ends the list.
    ofn.lpstrFilter = "Queue files\0*.nqs\0All\0*.*\0";
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = sizeof title;
    ofn.lpstrTitle = "Save queue";

    ASSERT_TRUE(GetSaveFileNameA(&ofn));
    EXPECT_STREQ(file, "C:\\Jobs\\queue.nqs");
    EXPECT_STREQ(title, "queue.nqs");
    // "C:\Jobs\" is 8 characters, so the name starts at 8; "queue." adds 6, so the extension
    // starts at 14.
    EXPECT_EQ(ofn.nFileOffset, 8);
    EXPECT_EQ(ofn.nFileExtension, 14);

    EXPECT_FALSE(GetOpenFileNameA(&ofn)); // cancelled
    // A cancel and a failure both return FALSE, and the zero here is what marks the cancel.
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    ofn.nMaxFile = 16;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
    EXPECT_FALSE(GetOpenFileNameA(&ofn)); // nothing scripted: cancelled
    ofn.lStructSize = 12;
    EXPECT_FALSE(GetOpenFileNameA(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));

    auto log = tsuser::FileDialogLog();
    // Five calls were made, but the one with the wrong lStructSize leaves no entry.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_TRUE(log[0].save);
    EXPECT_EQ(log[0].filter, "Queue files|*.nqs|All|*.*");
    EXPECT_EQ(log[0].title, "Save queue");
    std::ifstream in(root_ / "msgbox" / "msgbox.log");
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("save-file answer=\"C:\\Jobs\\queue.nqs\" title=\"Save queue\""),
              std::string::npos)
        << all;
}

TEST_F(FileDialogTest, HelpIsLoggedAndSucceeds) {
    EXPECT_TRUE(WinHelpW(nullptr, u"C:\\WINNT\\help\\nqtscp.hlp", HELP_CONTEXT, 1100));
    auto help = tsuser::HelpLog();
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help[0].file, "C:\\WINNT\\help\\nqtscp.hlp");
    EXPECT_EQ(help[0].data, 1100u);
}

} // namespace
