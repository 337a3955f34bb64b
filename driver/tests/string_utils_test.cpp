/*
 * Checks the edge cases of the driver's string, path, rectangle and buffer helpers with direct
 * calls on local buffers. The tests share no data, and the one that makes allocations fail clears
 * that hook again before it ends. Expected values fix the exact truncation, terminators and return
 * codes.
 */
#include "string_utils.h"
#include "ts_engine.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tsgdi;

TEST(DriverStrings, CopyStringWFillsTheRestWithNuls) {
    struct Case {
        const char16_t* src;
        ULONG n;
        std::u16string expected; // all n characters
    } cases[] = {
        {u"abcdef", 4, std::u16string(u"abc\0", 4)},
        {u"ab", 4, std::u16string(u"ab\0\0", 4)},
        {u"", 2, std::u16string(u"\0\0", 2)},
    };
    for (const Case& c : cases) {
        WCHAR dst[8];
        // The marker shows both a place within n that was left unwritten and a write at n itself.
        std::fill(std::begin(dst), std::end(dst), u'#');
        CopyStringW(dst, c.src, c.n);
        EXPECT_EQ(std::u16string(dst, c.n), c.expected) << c.n;
        EXPECT_EQ(dst[c.n], u'#'); // never past n
    }
    WCHAR untouched[2] = {u'x', u'y'};
    CopyStringW(untouched, u"z", 0);
    CopyStringW(untouched, nullptr, 2);
    EXPECT_EQ(untouched[0], u'x');
}

TEST(DriverStrings, NarrowAndWideCopies) {
    WCHAR wide[4];
    CopyStringAW(wide, "a\xe9", 4);
    EXPECT_EQ(wide[0], u'a');
    // 0xE9 is -23 as a signed byte, and -23 widened to 16 bits is 0xFFE9, not 0x00E9.
    EXPECT_EQ(wide[1], static_cast<WCHAR>(0xFFE9)); // the byte taken as signed
    char narrow[4];
    CopyStringWA(narrow, u"\u0141z", 4);
    EXPECT_EQ(narrow[0], '\x41');
    EXPECT_EQ(narrow[1], 'z');
    EXPECT_EQ(narrow[2], 0);
}

TEST(DriverStrings, PathsAndSearch) {
    EXPECT_EQ(GetFileNamePos(u"a\\b\\c.txt"), 3u);
    EXPECT_EQ(GetFileNamePos(u"c.txt"), 0u);
    struct Case {
        const char16_t* dir;
        const char16_t* name;
        const char16_t* expected;
    } cases[] = {
        {u"C:\\WINNT\\system32", u"TSXXX.SPL", u"C:\\WINNT\\system32\\TSXXX.SPL"},
        {u"C:\\d", u"x\\y\\NQTSGDI.DAT", u"C:\\d\\NQTSGDI.DAT"},
        {u"C:\\d", u"\\TSSPOOL", u"C:\\d\\\\TSSPOOL"}, // a leading backslash is kept
    };
    for (const Case& c : cases) {
        WCHAR out[64];
        IncludeTsSpoolPath(out, 64, c.dir, c.name);
        EXPECT_EQ(std::u16string(out), std::u16string(c.expected));
    }
    WCHAR small[8];
    IncludeTsSpoolPath(small, 8, u"C:\\long\\dir", u"name");
    EXPECT_EQ(std::u16string(small), u"C:\\long"); // cut, still terminated
    EXPECT_EQ(StringSearchW(u"", u'a'), nullptr);
    EXPECT_EQ(*StringSearchA("k=v", '='), '=');
    EXPECT_EQ(CompareString("PrinterModel", "printermodel", 12), 0u);
    EXPECT_EQ(CompareString("abc", "abd", 3), 1u);
}

TEST(DriverStrings, RectangleIntersections) {
    RECTL clip{0, 0, 10, 10};
    // The second rectangle starts on the clip's right edge and the fourth on its bottom edge, so
    // both come out empty and are dropped. The third, cut to {0, 2, 3, 4}, moves up to index 1.
    RECTL rects[] = {{5, 5, 20, 20}, {10, 0, 20, 5}, {-5, 2, 3, 4}, {2, 10, 4, 12}};
    EXPECT_EQ(cIntersect(&clip, rects, 4), 2u);
    EXPECT_EQ(rects[0].right, 10);
    EXPECT_EQ(rects[1].left, 0);
    EXPECT_EQ(rects[1].right, 3);
    RECTL out{7, 7, 7, 7};
    RECTL a{0, 0, 5, 5};
    RECTL b{5, 0, 9, 5};
    EXPECT_FALSE(bIntersect(&a, &b, &out));
    EXPECT_EQ(out.top, 7); // the vertical members are not written
    // Both pairs of edges are reversed here; put in order they give {1, 2, 9, 8}.
    RECTL r{9, 8, 1, 2};
    EXPECT_TRUE(bIntersectAdj(&r));
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.bottom, 8);
}

TEST(DriverStrings, AllocMemoryGrowsOnly) {
    PVOID p = nullptr;
    ULONG cb = 0;
    AllocMemory(&p, &cb, 100);
    ASSERT_NE(p, nullptr);
    PVOID first = p;
    AllocMemory(&p, &cb, 50);
    EXPECT_EQ(p, first);
    EXPECT_EQ(cb, 100u);
    // A refused growth from 100 to 200 must clear pointer and size together, or the old size would
    // stand beside a null pointer.
    tsengine::SetAllocFailure([](ULONG, ULONG) { return true; });
    AllocMemory(&p, &cb, 200);
    tsengine::ClearAllocFailure();
    EXPECT_EQ(p, nullptr);
    EXPECT_EQ(cb, 0u);
}

} // namespace
