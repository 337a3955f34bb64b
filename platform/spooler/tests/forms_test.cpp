// The forms: built-in ones in DMPAPER order, then the added ones.
#include "spooler_fixture.h"

using spooltest::SpoolerTest;

namespace {

// Enumerates in two steps: the first call must fail and report the bytes needed, the second fills
// a buffer of that size. The returned records still point into buffer for their names, so it must
// outlive them, and a further call with the same buffer makes the earlier names invalid.
std::vector<FORM_INFO_1W> Forms(HANDLE h, std::vector<BYTE>& buffer) {
    DWORD needed = 0, count = 0;
    EXPECT_FALSE(EnumFormsW(h, 1, nullptr, 0, &needed, &count));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(count, 0u);
    buffer.assign(needed, 0);
    EXPECT_TRUE(EnumFormsW(h, 1, buffer.data(), needed, &needed, &count));
    const auto* first = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
    return std::vector<FORM_INFO_1W>(first, first + count);
}

// The form keeps a pointer into name, so the string must outlive it. The imageable area is the
// whole sheet.
FORM_INFO_1W Form(std::u16string& name, DWORD flags, LONG cx, LONG cy) {
    return FORM_INFO_1W{flags, name.data(), SIZEL{cx, cy}, RECTL{0, 0, cx, cy}};
}

// A paper code is also a position: code n is expected at index n - 1, so DMPAPER_A4, which is 9,
// is looked up at index 8. Sizes are in thousandths of a millimetre, so 210000 by 297000 is 210 by
// 297 mm.
TEST_F(SpoolerTest, BuiltInFormsComeInDmpaperOrder) {
    HANDLE h = Open(PRINTER_ACCESS_USE);
    std::vector<BYTE> buffer;
    const auto forms = Forms(h, buffer);
    struct Row {
        int dmpaper;
        const char16_t* name;
        LONG cx, cy;
    };
    const Row rows[] = {{DMPAPER_LETTER, u"Letter", 215900, 279400},
                        {DMPAPER_LEGAL, u"Legal", 215900, 355600},
                        {DMPAPER_EXECUTIVE, u"Executive", 184150, 266700},
                        {DMPAPER_A4, u"A4", 210000, 297000},
                        {DMPAPER_A5, u"A5", 148000, 210000},
                        {DMPAPER_B5, u"B5 (JIS)", 182000, 257000},
                        {DMPAPER_ENV_10, u"Envelope #10", 104775, 241300},
                        {DMPAPER_ENV_DL, u"Envelope DL", 110000, 220000},
                        {DMPAPER_ENV_C5, u"Envelope C5", 162000, 229000},
                        {DMPAPER_ENV_B5, u"Envelope B5", 176000, 250000},
                        {DMPAPER_ENV_MONARCH, u"Envelope Monarch", 98425, 190500}};
    // Stops the test before the loop can index past the end; the highest code in the rows is
    // DMPAPER_ENV_MONARCH, 37, at index 36.
    ASSERT_GE(forms.size(), 41u);
    for (const Row& r : rows) {
        const FORM_INFO_1W& f = forms[static_cast<size_t>(r.dmpaper - 1)];
        EXPECT_EQ(std::u16string(f.pName), r.name);
        EXPECT_EQ(f.Flags, static_cast<DWORD>(FORM_BUILTIN));
        EXPECT_EQ(f.Size.cx, r.cx);
        EXPECT_EQ(f.Size.cy, r.cy);
        EXPECT_EQ(f.ImageableArea.right, r.cx);
    }
    ClosePrinter(h);
}

TEST_F(SpoolerTest, AddedFormsFollowInTheOrderAddedAndCanBeDeleted) {
    HANDLE h = Open(PRINTER_ACCESS_USE);
    std::vector<BYTE> buffer;
    // Added forms start at this index, so the test does not depend on how many are built in.
    const size_t builtIn = Forms(h, buffer).size();
    std::u16string a = u"Oficio", b = u"Half Letter", dup = u"oficio", a4 = u"a4";
    auto fa = Form(a, FORM_PRINTER, 216000, 340000);
    auto fb = Form(b, FORM_USER, 139700, 215900);
    ASSERT_TRUE(AddFormW(h, 1, reinterpret_cast<BYTE*>(&fa)));
    ASSERT_TRUE(AddFormW(h, 1, reinterpret_cast<BYTE*>(&fb)));
    // Names are compared without regard to case: "oficio" collides with the form just added and
    // "a4" with the built-in "A4".
    for (std::u16string* taken : {&dup, &a4}) {
        auto again = Form(*taken, FORM_USER, 100, 100);
        EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<BYTE*>(&again)));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    }
    auto forms = Forms(h, buffer);
    ASSERT_EQ(forms.size(), builtIn + 2);
    EXPECT_EQ(std::u16string(forms[builtIn].pName), u"Oficio");
    EXPECT_EQ(forms[builtIn].Flags, static_cast<DWORD>(FORM_PRINTER));
    EXPECT_EQ(std::u16string(forms[builtIn + 1].pName), u"Half Letter");
    EXPECT_EQ(forms[builtIn + 1].Flags, static_cast<DWORD>(FORM_USER));

    // A built-in form cannot be deleted, and its error differs from the one for an unknown name.
    EXPECT_FALSE(DeleteFormW(h, a4.data()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    std::u16string unknown = u"Nowhere";
    EXPECT_FALSE(DeleteFormW(h, unknown.data()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FORM_NAME));
    // Deleting ignores case too: "oficio" removes "Oficio", and "Half Letter" moves up into its
    // place.
    EXPECT_TRUE(DeleteFormW(h, dup.data()));
    forms = Forms(h, buffer);
    ASSERT_EQ(forms.size(), builtIn + 1);
    EXPECT_EQ(std::u16string(forms[builtIn].pName), u"Half Letter");
    ClosePrinter(h);
}

TEST_F(SpoolerTest, FormsWithoutNameOrSizeAreRefused) {
    HANDLE h = Open(PRINTER_ACCESS_USE);
    std::u16string empty, flat = u"Flat";
    auto noName = Form(empty, FORM_USER, 100, 100);
    auto noSize = Form(flat, FORM_USER, 100, 0);
    EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<BYTE*>(&noName)));
    EXPECT_FALSE(AddFormW(h, 1, reinterpret_cast<BYTE*>(&noSize)));
    // This form also has a height of 0, but the error must be the one for the unsupported level.
    EXPECT_FALSE(AddFormW(h, 2, reinterpret_cast<BYTE*>(&noSize)));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_LEVEL));
    ClosePrinter(h);
}

} // namespace
