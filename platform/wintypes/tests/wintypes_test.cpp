/*
 * Checks the base types, the DEVMODEW layout and the word macros against the values Windows uses.
 */
#include "wintypes.h"

#include <gtest/gtest.h>

TEST(WinTypes, WidthsMatchWindows) {
    EXPECT_EQ(sizeof(LONG), 4u);
    EXPECT_EQ(sizeof(DWORD), 4u);
    EXPECT_EQ(sizeof(ULONG), 4u);
    EXPECT_EQ(sizeof(WCHAR), 2u);
    EXPECT_EQ(sizeof(WORD), 2u);
    EXPECT_EQ(sizeof(RECTL), 16u);
    EXPECT_EQ(sizeof(FILETIME), 8u);
    EXPECT_EQ(sizeof(SYSTEMTIME), 16u);
}

// Apart from the total size, these offsets are ones the header does not assert itself.
TEST(WinTypes, DevmodeLayout) {
    EXPECT_EQ(sizeof(DEVMODEW), 220u);
    EXPECT_EQ(offsetof(DEVMODEW, dmPaperSize), 78u);
    EXPECT_EQ(offsetof(DEVMODEW, dmCopies), 86u);
    EXPECT_EQ(offsetof(DEVMODEW, dmDefaultSource), 88u);
    EXPECT_EQ(offsetof(DEVMODEW, dmYResolution), 96u);
    EXPECT_EQ(offsetof(DEVMODEW, dmDitherType), 200u);
}

TEST(WinTypes, WordMacros) {
    EXPECT_EQ(LOWORD(0x12345678u), 0x5678);
    EXPECT_EQ(HIWORD(0x12345678u), 0x1234);
    // MAKELONG returns a signed LONG; the cast avoids comparing signed with unsigned.
    EXPECT_EQ(static_cast<DWORD>(MAKELONG(0x5678, 0x1234)), 0x12345678u);
    EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
}
