#include "library_path.h"
#include "startup.h"
#include "test_root.h"
#include "ts_user.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace nqtest {
namespace {

using nqtesttest::TestPageRoot;

class StartUpTest : public TestPageRoot {
  protected:
    // The base creates the directories the Ship helpers copy into, so it runs first. The box log
    // outlives a single test and is emptied here, or Boxes() would report earlier tests' boxes.
    void SetUp() override {
        TestPageRoot::SetUp();
        tsuser::ClearMessageBoxLog();
        ::unsetenv("TS_FAKE_QUEUE");
    }
    // The window and the resource module go before the base deletes the root that holds the
    // module's file.
    void TearDown() override {
        if (window_ != nullptr)
            DestroyWindow(window_);
        if (state_.resources != nullptr)
            FreeLibrary(state_.resources);
        ::unsetenv("TS_FAKE_QUEUE");
        TestPageRoot::TearDown();
    }
    void ShipResources() { std::filesystem::copy_file(NQTEST_RC, Target() / "NqTestRc.dll"); }
    void ShipLibrary(const char* queue) {
        std::filesystem::copy_file(NQTEST_FAKE_LIBRARY, System() / "NQTSLIB.DLL");
        ::setenv("TS_FAKE_QUEUE", queue, 1);
    }
    // Pairs are text first, caption second, in the order shown.
    std::vector<std::pair<std::string, std::string>> Boxes() {
        std::vector<std::pair<std::string, std::string>> boxes;
        for (const auto& b : tsuser::MessageBoxLog())
            boxes.emplace_back(b.text, b.caption);
        return boxes;
    }
    using Boxes_t = std::vector<std::pair<std::string, std::string>>;

    ProgramState state_;
    HWND window_ = nullptr;
};

TEST_F(StartUpTest, ResourceDllMissing) {
    ShipLibrary("Corvantis RL-Q4800 GDI");
    EXPECT_FALSE(StartUp(state_));
    EXPECT_EQ(Boxes(), (Boxes_t{{"Load resource error!", "Corvantis Test Page Error"}}));
}

// The empty queue name and null resources show that the start stops at the existing window before
// it loads anything into the state.
TEST_F(StartUpTest, ASecondStartEndsWithoutABox) {
    ShipResources();
    ShipLibrary("Corvantis RL-Q4800 GDI");
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "TSTPClass";
    RegisterClassA(&wc);
    window_ = CreateWindowExA(0, "TSTPClass", "Corvantis RL-Q4X00 TEST", WS_OVERLAPPEDWINDOW, 0, 0,
                              100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window_, nullptr);
    EXPECT_FALSE(StartUp(state_));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_EQ(state_.resources, nullptr);
    EXPECT_STREQ(state_.queueName, ""); // the library was not asked
}

// A library that cannot be loaded does not end the start by itself: it leaves no queue name, so a
// second box follows.
TEST_F(StartUpTest, LibraryMissingThenNoQueue) {
    ShipResources();
    EXPECT_FALSE(StartUp(state_));
    EXPECT_EQ(
        Boxes(),
        (Boxes_t{{"Cannot load the printer library!", "C:\\WINNT\\system32\\NQTSLIB.DLL"},
                 {"No printer was found to print the test page on!", "Corvantis Test Page"}}));
    EXPECT_EQ(state_.resources, nullptr);
}

TEST_F(StartUpTest, NoQueueName) {
    ShipResources();
    ShipLibrary("");
    EXPECT_FALSE(StartUp(state_));
    EXPECT_EQ(Boxes(), (Boxes_t{{"No printer was found to print the test page on!",
                                 "Corvantis Test Page"}}));
}

TEST_F(StartUpTest, GoesOnWithTheQueueAndFirmwareAndTheNames) {
    ShipResources();
    ShipLibrary("Corvantis RL-Q4800 GDI");
    ASSERT_TRUE(StartUp(state_));
    EXPECT_TRUE(Boxes().empty());
    EXPECT_STREQ(state_.queueName, "Corvantis RL-Q4800 GDI");
    EXPECT_STREQ(state_.printQueue, "Corvantis RL-Q4800 GDI");
    EXPECT_STREQ(state_.firmwareVersion, "1.07");
    EXPECT_STREQ(state_.names.months[0], "January");
    EXPECT_STREQ(state_.names.weekdays[6], "Saturday");
}

// NQGDI.INI names the resource DLL's folder: whatever lies there is only read,
// so a code module in its place is never run (its attach would have made the
// start fail or succeed on its own terms; as data it has no strings).
TEST_F(StartUpTest, TheResourceDllIsLoadedAsDataOnly) {
    std::filesystem::copy_file(NQTEST_FAKE_LIBRARY, Target() / "NqTestRc.dll");
    ShipLibrary("Corvantis RL-Q4800 GDI");
    HINSTANCE res = LoadResourceModule();
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(GetProcAddress(res, "GetPrinterConfiguration"), nullptr);
    FreeLibrary(res);
}

TEST(LibraryPath, OnlyAPlainFileNameInTheSystemDirectory) {
    EXPECT_EQ(LibraryPath("NQTSLIB.DLL"), "C:\\WINNT\\system32\\NQTSLIB.DLL");
    for (const char* bad : {"", ".", "..", "..\\evil.dll", "C:\\RLQ4X00\\NQTSLIB.DLL",
                            "sub/NQTSLIB.DLL", "D:NQTSLIB.DLL", "a|b", "\\\\host\\share\\x.dll"})
        EXPECT_EQ(LibraryPath(bad), std::nullopt) << bad;
    // No character here is forbidden, so length alone rejects it: 18 characters of directory plus
    // 300 exceed MAX_PATH (260).
    EXPECT_EQ(LibraryPath(std::string(300, 'a')), std::nullopt);
}

} // namespace
} // namespace nqtest
