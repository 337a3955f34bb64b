// The cursor a thread shows: SetCursor answers the one before, each thread
// keeps its own, shared cursors outlive DestroyCursor, bad handles are refused.
#include "winkernel.h"
#include "winres.h"
#include "winuser.h"

#include <gtest/gtest.h>

#include <thread>

TEST(CursorTest, SetCursorAnswersThePreviousAndGetCursorTheShownOne) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorA(nullptr, IDC_WAIT);
    ASSERT_NE(arrow, nullptr);
    ASSERT_NE(wait, nullptr);
    SetCursor(nullptr);

    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(GetCursor(), arrow);
    EXPECT_EQ(SetCursor(wait), arrow);
    EXPECT_EQ(GetCursor(), wait);

    // Another thread has its own cursor.
    HCURSOR other = arrow;
    std::thread([&] { other = GetCursor(); }).join();
    EXPECT_EQ(other, nullptr);

    // A bad handle changes nothing.
    SetLastError(0);
    EXPECT_EQ(SetCursor(reinterpret_cast<HCURSOR>(0x7777)), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_CURSOR_HANDLE));
    EXPECT_EQ(GetCursor(), wait);

    EXPECT_EQ(SetCursor(nullptr), wait);
    EXPECT_EQ(GetCursor(), nullptr);
}

TEST(CursorTest, DestroyCursorLeavesASharedCursorValidAndRefusesABadHandle) {
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(DestroyCursor(arrow));
    EXPECT_EQ(LoadCursorA(nullptr, IDC_ARROW), arrow);
    EXPECT_EQ(SetCursor(arrow), nullptr);
    EXPECT_EQ(SetCursor(nullptr), arrow);

    EXPECT_FALSE(DestroyCursor(nullptr));
    SetLastError(0);
    EXPECT_FALSE(DestroyCursor(reinterpret_cast<HCURSOR>(0x7777)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_CURSOR_HANDLE));
}
