/*
 * Builds a small root in the temporary directory for each fixture test, with mixed-case names,
 * state folders beside the drives and links that stay, leave or dangle, and compares HostPath's
 * answers with the paths expected there. The root and the current Windows directory belong to the
 * process, not the fixture, so they carry over from one test to the next. The UTF conversion test
 * uses no root.
 */
#include "ts_root.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

class HostPathTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side apart; remove_all then clears
        // what an earlier run with the same id may have left.
        root_ = fs::temp_directory_path() / ("hostpath_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "C" / "WINNT" / "System32");
        fs::create_directories(root_ / "D");
        std::ofstream(root_ / "C" / "WINNT" / "System32" / "NQGDI.INI") << "x";
        fs::create_directories(root_ / "outside");
        // Leads to the parent of the root, so whatever is named below it must be refused.
        fs::create_symlink(root_.parent_path(), root_ / "C" / "escape");
        fs::create_symlink(root_ / "D", root_ / "C" / "toD");
        // The target is absent, so a refusal has to come from where the link points, not from what
        // is found there.
        fs::create_symlink("/nonexistent-target-dir", root_ / "C" / "dangling");
        // Links to the stand-ins' own folders beside the drives.
        fs::create_directories(root_ / "registry");
        std::ofstream(root_ / "registry" / "store") << "x";
        fs::create_symlink(root_ / "registry", root_ / "C" / "reg");
        fs::create_symlink("../registry/store", root_ / "C" / "regfile");
        // Leads to the root itself, which is inside the root but in no drive folder. That is why
        // even C:\top\C\WINNT is refused: the link fails before the rest is looked at.
        fs::create_symlink(root_, root_ / "C" / "top");
        tsroot::SetRootDir(root_);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_F(HostPathTest, Translation) {
    struct Case {
        const char* win;
        const char* host; // relative to the root; nullptr when refused
    };
    // Existing names come back in their stored case and new ones as typed. There is no E folder,
    // so "e:\x" shows the drive letter being upper-cased by the code rather than matched on disk.
    const Case cases[] = {
        {"C:\\WINNT\\system32\\nqgdi.ini", "C/WINNT/System32/NQGDI.INI"},
        {"c:\\winnt\\SYSTEM32", "C/WINNT/System32"},
        {"C:/WINNT/system32/New.Txt", "C/WINNT/System32/New.Txt"},
        {"C:\\WINNT\\system32\\NewDir\\Sub.dat", "C/WINNT/System32/NewDir/Sub.dat"},
        {"D:\\file", "D/file"},
        {"e:\\x", "E/x"},
        {"C:\\WINNT\\.\\system32\\..\\system32\\NQGDI.INI", "C/WINNT/System32/NQGDI.INI"},
        {"C:\\..\\outside", nullptr},
        {"C:\\WINNT\\..\\..\\x", nullptr},
        {"C:\\escape\\anything", nullptr},
        {"C:\\dangling\\x", nullptr},
        {"C:\\toD\\file", "C/toD/file"},
        {"C:\\reg\\store", nullptr},
        {"C:\\reg\\Spool\\GDI1.TMP", nullptr},
        {"C:\\regfile", nullptr},
        {"C:\\top\\registry\\store", nullptr},
        {"C:\\top\\C\\WINNT", nullptr},
        {"\\\\server\\share\\x", nullptr},
        {"C:\\bad|name", nullptr},
        {"C:\\bad?name", nullptr},
        {"", nullptr},
        {"\\WINNT", "C/WINNT"},
        {"relative.txt", "C/relative.txt"},
    };
    for (const Case& c : cases) {
        auto got = tsroot::HostPath(std::string_view(c.win));
        if (c.host == nullptr) {
            EXPECT_FALSE(got.has_value()) << c.win << " -> " << got.value_or("");
        } else {
            // ASSERT leaves the test here, so an empty result is not dereferenced on the next
            // line.
            ASSERT_TRUE(got.has_value()) << c.win;
            EXPECT_EQ(*got, root_ / c.host) << c.win;
        }
    }
}

TEST_F(HostPathTest, WidePathAndCurrentDirectory) {
    auto got = tsroot::HostPath(std::u16string_view(u"C:\\winnt\\system32\\NqGdi.Ini"));
    ASSERT_TRUE(got);
    EXPECT_EQ(*got, root_ / "C/WINNT/System32/NQGDI.INI");
    ASSERT_TRUE(tsroot::SetCurrentDirectory("C:\\WINNT\\system32"));
    EXPECT_EQ(*tsroot::HostPath(std::string_view("nqgdi.ini")),
              root_ / "C/WINNT/System32/NQGDI.INI");
    EXPECT_FALSE(tsroot::SetCurrentDirectory("C:\\missing"));
    // Puts the start directory back; otherwise "relative.txt" in the Translation test would
    // resolve under WINNT\system32 if that test ran later in the same process.
    ASSERT_TRUE(tsroot::SetCurrentDirectory("C:\\"));
}

TEST(Utf, RoundTrip) {
    // The four characters take one, two, three and four bytes in UTF-8, and the last is a
    // surrogate pair in UTF-16.
    std::u16string w = u"A\u00e9\u4e2d\U0001F600";
    EXPECT_EQ(tsroot::Widen(tsroot::Narrow(w)), w);
    EXPECT_EQ(tsroot::Narrow(u"abc"), "abc");
    EXPECT_EQ(tsroot::Widen("\xff"), u"\uFFFD");
}
