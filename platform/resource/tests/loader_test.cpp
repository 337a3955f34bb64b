// The Win32 resource functions over a module loaded by LoadLibrary.
#include "compiler.h"
#include "ts_res.h"
#include "ts_root.h"
#include "winkernel.h"
#include "winres.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The ids sit on the edges of the string table, where string id n lives in block n / 16 + 1 at
// slot n % 16. So 800 is slot 0 and 815 slot 15 of block 51, while 816 opens block 52. RCDATA 4010
// has a 0 in its middle and 4020 has none, which gives the word list reader both of its ways to
// stop.
constexpr const char* kSource = R"(
STRINGTABLE {
    800 "NQGDIRC.DLL"
    804 "NQSQUZ.DLL"
    815 "last of block 51"
    816 "first of block 52"
    6201 "Caf\u00e9 \u20ac"
    0xE000 "Status Display"
}
RCDATA 4010 { 3352, 3353, 3354, 0, 999 }
RCDATA 4020 { 306, 9100, 315, 9101, 327 }
BITMAP "EXPANDU" { COLOR "." 0xC0C0C0 COLOR "#" 0x000000 ROW ".#." ROW "###" }
BITMAP 306 { COLOR "w" 0xFFFFFF ROW "w" }
ICON 182 { COLOR "r" 0xFF0000 TRANSPARENT " " ROW "r " ROW " r" }
CURSOR 0x93 { COLOR "#" 0 ROW "##" ROW "##" } HOTSPOT 1, 0
DIALOG 1100 10, 20, 180, 80 {
    CAPTION "Version"
    FONT 8, "MS Sans Serif"
    CONTROL "Version 1.00", 200, "STATIC", SS_LEFT, 10, 10, 120, 8
    CONTROL "", 1012, "STATIC", SS_LEFT, 10, 22, 120, 8
    CONTROL "OK", IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 65, 60, 50, 14
}
MENU 102 {
    POPUP "&Queue" { MENUITEM "&Pause", 32771  MENUITEM SEPARATOR  MENUITEM "E&xit", 57665 }
}
ACCELERATORS "TPSDACC" { VK_TAB, 40001  VK_SPACE, 40002 }
)";

// Gives each test its own freshly compiled module, written to a private directory tree and loaded
// through the Win32 call. Tests may free module_ themselves if they then set it to null.
class ResLoaderTest : public ::testing::Test {
  protected:
    // The root has to be set before LoadLibraryA, because that is what turns C:\mods into
    // root_/C/mods. The file is written as TEST.DLL and opened as test.dll, so every test also
    // depends on file lookup ignoring case. A failed ASSERT here skips the test body, but TearDown
    // still runs.
    void SetUp() override {
        // The process id keeps test programs that run at the same time apart. The removal that
        // follows clears what an earlier process with the same id may have left.
        root_ = fs::temp_directory_path() / ("resloader_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "C" / "mods");
        tsroot::SetRootDir(root_);
        tsrc::Compiler c;
        ASSERT_TRUE(c.AddText(kSource, "test.rsc", root_));
        bytes_ = c.Finish();
        ASSERT_FALSE(bytes_.empty());
        Write("TEST.DLL", bytes_);
        module_ = LoadLibraryA("C:\\mods\\test.dll");
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        // Null when SetUp stopped before the load or when the test has already freed the module.
        if (module_ != nullptr)
            FreeLibrary(module_);
        fs::remove_all(root_);
    }
    // The stream closes when it goes out of scope, so the whole file is on disk before the caller
    // goes on to load it.
    void Write(const char* name, std::span<const std::byte> bytes) {
        std::ofstream out(root_ / "C" / "mods" / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    // What the driver's own string reader does: find block id / 16 + 1,
    // step over the counted strings before the wanted one, copy it.
    std::u16string WalkStringBlock(HMODULE module, unsigned id) {
        // Type 6 is RT_STRING. Id 815 gives 815 / 16 + 1 = 51 and id 816 gives 52.
        HRSRC info = FindResourceW(module, MAKEINTRESOURCEW(id / 16 + 1), MAKEINTRESOURCEW(6));
        if (info == nullptr)
            return u"<no block>";
        HGLOBAL data = LoadResource(module, info);
        const auto* p = static_cast<const unsigned char*>(LockResource(data));
        const DWORD size = SizeofResource(module, info);
        if (p == nullptr || size == 0)
            return u"<no data>";
        size_t at = 0;
        // Each slot is a 16-bit length followed by that many 16-bit characters, and an empty slot
        // still takes its 2 length bytes. For id 804 the walk passes slot 0 (2 + 22 bytes) and
        // three empty slots (2 each), so at ends at 30.
        for (unsigned i = 0; i < id % 16; ++i)
            at += 2 + 2 * static_cast<size_t>(p[at] | (p[at + 1] << 8));
        // The length counts UTF-16 units, not bytes, and no NUL follows the text.
        const size_t len = p[at] | (p[at + 1] << 8);
        std::u16string out;
        for (size_t k = 0; k < len; ++k)
            out.push_back(static_cast<char16_t>(p[at + 2 + 2 * k] | (p[at + 3 + 2 * k] << 8)));
        return out;
    }

    // The RT_RCDATA word list up to the first 0 word, as the list loaders read it.
    std::vector<uint16_t> Words(unsigned id) {
        HRSRC info = FindResourceA(module_, MAKEINTRESOURCEA(id), RT_RCDATA);
        if (info == nullptr)
            return {};
        const auto* p =
            static_cast<const unsigned char*>(LockResource(LoadResource(module_, info)));
        std::vector<uint16_t> out;
        // The test on i + 1 admits only whole words, so a single byte left at the end is not read.
        for (DWORD i = 0; i + 1 < SizeofResource(module_, info); i += 2) {
            const uint16_t w = static_cast<uint16_t>(p[i] | (p[i + 1] << 8));
            // List 4010 ends here after three words and its 999 is not returned; list 4020 has no
            // 0 and ends with the resource size.
            if (w == 0)
                break;
            out.push_back(w);
        }
        return out;
    }

    // Host directory that stands in for the root of the emulated drives; drive C is its
    // subdirectory C.
    fs::path root_;
    // The compiled module image, kept so that tests can write damaged copies or store it under
    // other names.
    std::vector<std::byte> bytes_;
    // Owned by the fixture; null means TearDown has nothing to free.
    HMODULE module_ = nullptr;
};

} // namespace

TEST_F(ResLoaderTest, LoadStringWCopiesTruncatesAndAnswersMissingIds) {
    // count is the return value in characters, without the terminating NUL.
    struct Case {
        UINT id;
        int bufferMax;
        int count;
        std::u16string text;
    };
    // The last row would find string 800 if the id were cut to 16 bits, so it proves that the
    // upper bits are looked at.
    const Case cases[] = {
        {800, 64, 11, u"NQGDIRC.DLL"},       // 16n
        {815, 64, 16, u"last of block 51"},  // 16n + 15
        {816, 64, 17, u"first of block 52"}, // the next block's first
        {801, 64, 0, u""},                   // empty slot of a block that exists
        {850, 64, 0, u""},                   // no block at all
        {800, 5, 4, u"NQGD"},                // nBufferMax - 1 characters and a NUL
        {800, 12, 11, u"NQGDIRC.DLL"},       // exactly fits
        {800, 11, 10, u"NQGDIRC.DL"},
        {800, 1, 0, u""},
        {0xE000, 64, 14, u"Status Display"},
        {0x10000 + 800, 64, 0, u""}, // beyond 16-bit ids
    };
    for (const Case& c : cases) {
        // One element more than the largest bufferMax, so that buf[c.bufferMax] is a valid element
        // in each case.
        WCHAR buf[65];
        std::fill(std::begin(buf), std::end(buf), u'#');
        EXPECT_EQ(LoadStringW(module_, c.id, buf, c.bufferMax), c.count) << c.id;
        EXPECT_EQ(std::u16string(buf), c.text) << c.id << " max " << c.bufferMax;
        // With bufferMax 5 the text fills elements 0 to 3 and the NUL element 4, so element 5 must
        // still hold the fill character.
        EXPECT_EQ(buf[c.bufferMax], u'#') << "wrote past nBufferMax for " << c.id;
    }
    EXPECT_EQ(LoadStringW(module_, 800, nullptr, 10), 0);
}

// With a buffer size of 0 the buffer argument is taken as the address of a pointer, which receives
// the position of the text inside the module.
TEST_F(ResLoaderTest, LoadStringWWithZeroBufferGivesTheStringInPlace) {
    const WCHAR* p = nullptr;
    EXPECT_EQ(LoadStringW(module_, 804, reinterpret_cast<LPWSTR>(&p), 0), 10);
    ASSERT_NE(p, nullptr);
    // The length has to be passed: the stored string is counted, and what follows it is the next
    // slot, not a NUL.
    EXPECT_EQ(std::u16string(p, 10), u"NQSQUZ.DLL");
    // Id 805 is an empty slot. The pointer set by the call before must be reset to null, or a
    // caller could take the old string for the new one.
    EXPECT_EQ(LoadStringW(module_, 805, reinterpret_cast<LPWSTR>(&p), 0), 0);
    EXPECT_EQ(p, nullptr);
}

TEST_F(ResLoaderTest, LoadStringAGivesUtf8WithoutCuttingACharacter) {
    struct Case {
        int bufferMax;
        int count;
        const char* text;
    };
    // "Café €": é is 2 bytes, € is 3.
    const Case cases[] = {
        {64, 9, "Caf\xC3\xA9 \xE2\x82\xAC"},
        {6, 5, "Caf\xC3\xA9"},
        {5, 3, "Caf"},
        {9, 6, "Caf\xC3\xA9 "},
        {1, 0, ""},
    };
    // A character goes in only if all its bytes and the final NUL fit. Size 6 holds Caf, the 2
    // bytes of é and the NUL. Size 5 leaves 4 bytes for text, so é is dropped whole and 3 are
    // returned. Size 9 leaves 8, one too few for the euro sign that would end at byte 9.
    for (const Case& c : cases) {
        char buf[64];
        // A non-zero fill, so the comparison below can match only if the call wrote the NUL
        // itself.
        std::memset(buf, '#', sizeof buf);
        EXPECT_EQ(LoadStringA(module_, 6201, buf, c.bufferMax), c.count) << c.bufferMax;
        EXPECT_STREQ(buf, c.text) << c.bufferMax;
    }
    char buf[8] = "x";
    // Id 6202 is an empty slot in the block of 6201. The call returns 0 and also clears the x that
    // was in the buffer.
    EXPECT_EQ(LoadStringA(module_, 6202, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    // Size 0 has no in-place meaning here, unlike in LoadStringW.
    EXPECT_EQ(LoadStringA(module_, 800, buf, 0), 0);
}

TEST_F(ResLoaderTest, RawStringBlockWalk) {
    // Reads each string by two routes, the raw walk over the resource bytes and the library's own
    // lookup, which must agree.
    for (UINT id : {800u, 804u, 815u, 816u, 0xE000u, 6201u})
        EXPECT_EQ(WalkStringBlock(module_, id), tsres::LoadStringText(module_, id)) << id;
    EXPECT_EQ(WalkStringBlock(module_, 801), u"");
    // 900 / 16 + 1 is block 57, which the script does not fill, whereas 801 is an empty slot of a
    // block that exists.
    EXPECT_EQ(WalkStringBlock(module_, 900), u"<no block>");
    // The block's bytes are exactly 16 counted strings.
    HRSRC info = FindResourceA(module_, MAKEINTRESOURCEA(800 / 16 + 1), RT_STRING);
    ASSERT_NE(info, nullptr);
    // 16 length words make 32 bytes, and the 37 characters of strings 800, 804 and 815 make 74, so
    // the block is 106 bytes with no padding counted.
    EXPECT_EQ(SizeofResource(module_, info), 16u * 2 + 2 * (11 + 10 + 16));
    // Repeated lookups give the same handle, whether the block is named by integer or as "#51",
    // and also when a language is passed.
    EXPECT_EQ(FindResourceA(module_, MAKEINTRESOURCEA(51), RT_STRING), info);
    EXPECT_EQ(FindResourceExA(module_, RT_STRING, "#51", 0x409), info);
}

TEST_F(ResLoaderTest, RcDataWordLists) {
    EXPECT_EQ(Words(4010), (std::vector<uint16_t>{3352, 3353, 3354}));
    // A slide list read in pairs; the trailing odd word is not a pair.
    EXPECT_EQ(Words(4020), (std::vector<uint16_t>{306, 9100, 315, 9101, 327}));
    EXPECT_TRUE(Words(4011).empty());
    // The id exists but under another type; a lookup has to match both.
    EXPECT_EQ(FindResourceA(module_, MAKEINTRESOURCEA(4010), RT_BITMAP), nullptr);
}

TEST_F(ResLoaderTest, NamedBitmapsAndTheirDib) {
    HBITMAP up = LoadBitmapA(module_, "EXPANDU");
    ASSERT_NE(up, nullptr);
    auto dib = tsres::BitmapDib(up);
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->width, 3);
    EXPECT_EQ(dib->height, 2);
    // Pixel answers 0x00BBGGRR; this grey reads the same in either byte order.
    EXPECT_EQ(dib->Pixel(0, 0), 0xC0C0C0u);
    EXPECT_EQ(dib->Pixel(1, 0), 0u);
    EXPECT_EQ(dib->Pixel(0, 1), 0u);

    HBITMAP again = LoadBitmapW(module_, u"expandu");
    EXPECT_NE(again, nullptr);
    EXPECT_NE(again, up); // each load is an object of its own
    EXPECT_NE(LoadBitmapA(module_, MAKEINTRESOURCEA(306)), nullptr);
    EXPECT_EQ(LoadBitmapA(module_, "EXPANDD"), nullptr);
    // 4010 is present only as RCDATA, so it must not be taken for a bitmap.
    EXPECT_EQ(LoadBitmapA(module_, MAKEINTRESOURCEA(4010)), nullptr);

    EXPECT_TRUE(tsres::DeleteBitmap(up));
    EXPECT_FALSE(tsres::BitmapDib(up));
    // A second delete of the same handle is refused, and the other object loaded from the same
    // resource is not affected.
    EXPECT_FALSE(tsres::DeleteBitmap(up));
    EXPECT_TRUE(tsres::BitmapDib(again));
}

TEST_F(ResLoaderTest, IconsAndCursorsAreSharedAndStockOnesExist) {
    HICON icon = LoadIconA(module_, MAKEINTRESOURCEA(182));
    ASSERT_NE(icon, nullptr);
    // Unlike bitmaps, icons are shared: loading the same one again, even through the wide call,
    // returns the same handle.
    EXPECT_EQ(LoadIconW(module_, MAKEINTRESOURCEW(182)), icon);
    auto img = tsres::IconImage(icon);
    ASSERT_TRUE(img && img->mask);
    // The first row is "r ", and the space was declared transparent, so pixel (1, 0) has its mask
    // bit set.
    EXPECT_EQ(img->mask->Index(1, 0), 1u);
    // Red is 0xFF0000 in the script and 0x0000FF here, because Pixel puts blue in the high byte.
    EXPECT_EQ(img->color.Pixel(0, 0), 0x0000FFu);

    HCURSOR cursor = LoadCursorA(module_, MAKEINTRESOURCEA(0x93));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(tsres::CursorImageOf(cursor)->hotX, 1);
    EXPECT_EQ(LoadIconA(module_, MAKEINTRESOURCEA(0x93)), nullptr); // a cursor is no icon

    // A null module selects the stock objects. IDC_ARROW is 32512, so both calls name the same
    // cursor.
    HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)), arrow);
    EXPECT_NE(LoadIconA(nullptr, IDI_WARNING), nullptr);
    EXPECT_NE(LoadIconA(nullptr, IDI_APPLICATION), nullptr);
    // The stock set is separate, so an id from the test module is not found in it.
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(182)), nullptr);
    // Destroying a shared icon reports success but must leave it usable for its other holders.
    EXPECT_TRUE(tsres::DestroyIcon(icon));
    EXPECT_TRUE(tsres::IconImage(icon)); // shared: still there
}

TEST_F(ResLoaderTest, DialogTemplateRoundTrip) {
    auto d = tsres::LoadDialogTemplate(module_, tsres::ResIdFromA(MAKEINTRESOURCEA(1100)));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->caption, u"Version");
    EXPECT_EQ(d->x, 10);
    EXPECT_EQ(d->y, 20);
    EXPECT_EQ(d->cx, 180);
    EXPECT_EQ(d->cy, 80);
    EXPECT_EQ(d->fontSize, 8);
    EXPECT_EQ(d->fontFace, u"MS Sans Serif");
    // The script has no STYLE statement; these bits, WS_CAPTION (0x00C00000) and DS_SETFONT
    // (0x40), come from its CAPTION and FONT lines.
    EXPECT_EQ(d->style & 0x00C00040u, 0x00C00040u); // caption and font styles
    ASSERT_EQ(d->controls.size(), 3u);
    // IDOK in the script is 1.
    const uint32_t ids[] = {200, 1012, 1};
    const char16_t* texts[] = {u"Version 1.00", u"", u"OK"};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(d->controls[i].id, ids[i]);
        EXPECT_EQ(d->controls[i].text, texts[i]);
    }
    EXPECT_EQ(d->controls[2].className, u"BUTTON");
    // WS_CHILD 0x40000000, WS_VISIBLE 0x10000000, WS_TABSTOP 0x00010000 and BS_DEFPUSHBUTTON 1.
    // The script names only the last two; the first two are added for it.
    EXPECT_EQ(d->controls[2].style, 0x50010001u);
    EXPECT_EQ(d->controls[2].cx, 50);

    // The bytes behind FindResource are the same template.
    HRSRC info = FindResourceW(module_, MAKEINTRESOURCEW(1100), MAKEINTRESOURCEW(5));
    ASSERT_NE(info, nullptr);
    const auto* p = static_cast<const std::byte*>(LockResource(LoadResource(module_, info)));
    auto again = tsres::ParseDialog({p, SizeofResource(module_, info)});
    ASSERT_TRUE(again);
    EXPECT_EQ(again->controls.size(), 3u);
    EXPECT_FALSE(tsres::LoadDialogTemplate(module_, tsres::ResId::Int(1101)));
}

TEST_F(ResLoaderTest, MenusAndAcceleratorTables) {
    HMENU menu = LoadMenuA(module_, MAKEINTRESOURCEA(102));
    ASSERT_NE(menu, nullptr);
    auto m = tsres::MenuOf(menu);
    ASSERT_TRUE(m);
    ASSERT_EQ(m->items.size(), 1u);
    // The separator counts as an item, so the exit command is at index 2.
    ASSERT_EQ(m->items[0].children.size(), 3u);
    EXPECT_EQ(m->items[0].children[2].id, 57665u);
    EXPECT_TRUE(tsres::DestroyMenu(menu));
    EXPECT_FALSE(tsres::MenuOf(menu));

    HACCEL accel = LoadAcceleratorsA(module_, "TPSDACC");
    ASSERT_NE(accel, nullptr);
    auto table = tsres::AcceleratorsOf(accel);
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 2u);
    EXPECT_EQ((*table)[0].cmd, 40001);
    EXPECT_EQ((*table)[1].cmd, 40002);
    EXPECT_EQ((*table)[1].key, 0x20);
    // Resource names match without regard to case, in the wide call too.
    EXPECT_EQ(LoadAcceleratorsW(module_, u"tpsdacc") != nullptr, true);
    EXPECT_EQ(LoadAcceleratorsA(module_, "OTHER"), nullptr);
    EXPECT_EQ(LoadMenuA(module_, MAKEINTRESOURCEA(103)), nullptr);
}

TEST_F(ResLoaderTest, BadHandlesFailWithoutFaulting) {
    HRSRC good = FindResourceA(module_, MAKEINTRESOURCEA(4010), RT_RCDATA);
    ASSERT_NE(good, nullptr);
    // Null, numbers that were never handles, and module_, a live handle of the wrong kind. Each
    // call has to recognise its own handles before it reads through them.
    const void* foreign[] = {nullptr, reinterpret_cast<void*>(0x1234), module_,
                             reinterpret_cast<void*>(0x71FFFFFF), reinterpret_cast<void*>(-1)};
    for (const void* h : foreign) {
        auto* p = const_cast<void*>(h);
        EXPECT_EQ(LoadResource(module_, static_cast<HRSRC>(p)), nullptr);
        EXPECT_EQ(LockResource(static_cast<HGLOBAL>(p)), nullptr);
        EXPECT_EQ(SizeofResource(module_, static_cast<HRSRC>(p)), 0u);
        // FreeResource reports the reverse of most calls: TRUE means failure, and a good handle
        // gives FALSE, as checked after the loop.
        EXPECT_EQ(FreeResource(static_cast<HGLOBAL>(p)), TRUE);
        EXPECT_FALSE(tsres::BitmapDib(static_cast<HBITMAP>(p)));
        EXPECT_FALSE(tsres::IconImage(static_cast<HICON>(p)));
        EXPECT_FALSE(tsres::MenuOf(static_cast<HMENU>(p)));
        EXPECT_FALSE(tsres::AcceleratorsOf(static_cast<HACCEL>(p)));
        EXPECT_FALSE(tsres::DestroyMenu(static_cast<HMENU>(p)));
        // module_ is left out here because as a module it is valid and both lookups would succeed.
        if (h != module_) {
            EXPECT_EQ(FindResourceA(static_cast<HMODULE>(p), MAKEINTRESOURCEA(4010), RT_RCDATA),
                      nullptr);
            // Starts non-empty to show that a failed load still leaves an empty string behind.
            WCHAR buf[4] = {u'x'};
            EXPECT_EQ(LoadStringW(static_cast<HMODULE>(p), 800, buf, 4), 0);
            EXPECT_EQ(buf[0], 0);
        }
    }
    // A resource handle given with another module, and an HRSRC used as HGLOBAL.
    EXPECT_EQ(LoadResource(reinterpret_cast<HMODULE>(0x5000), good), nullptr);
    // The handle from FindResource and the one from LoadResource are different kinds, and
    // LockResource accepts only the second.
    EXPECT_EQ(LockResource(static_cast<HGLOBAL>(good)), nullptr);
    EXPECT_EQ(FreeResource(LoadResource(module_, good)), FALSE);
    EXPECT_EQ(FindResourceA(module_, nullptr, RT_RCDATA), nullptr);
    EXPECT_EQ(FindResourceA(module_, MAKEINTRESOURCEA(4010), nullptr), nullptr);
}

TEST_F(ResLoaderTest, FreedModuleAnswersNothing) {
    HRSRC info = FindResourceA(module_, MAKEINTRESOURCEA(4010), RT_RCDATA);
    HGLOBAL data = LoadResource(module_, info);
    ASSERT_NE(LockResource(data), nullptr);
    ASSERT_TRUE(FreeLibrary(module_));
    HMODULE freed = module_;
    // Keeps TearDown from freeing the module a second time; the old value lives on in freed for
    // the calls below.
    module_ = nullptr;
    // data was good before the free, so handles have to lose their validity together with the
    // module they came from.
    EXPECT_EQ(LockResource(data), nullptr);
    EXPECT_EQ(SizeofResource(freed, info), 0u);
    WCHAR buf[16];
    EXPECT_EQ(LoadStringW(freed, 800, buf, 16), 0);
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(LoadBitmapA(freed, "EXPANDU"), nullptr);
}

TEST_F(ResLoaderTest, DamagedModulesDoNotLoad) {
    struct Case {
        const char* name;
        std::vector<std::byte> bytes;
    };
    std::vector<Case> cases;
    // Three kinds of damage: a file cut in half, a wrong first byte, and a file of two bytes that
    // is shorter than any header.
    cases.push_back(
        {"CUT.DLL", {bytes_.begin(), bytes_.begin() + static_cast<ptrdiff_t>(bytes_.size() / 2)}});
    auto wrongMagic = bytes_;
    wrongMagic[0] = std::byte{'X'};
    cases.push_back({"MAGIC.DLL", wrongMagic});
    cases.push_back({"TEXT.DLL", {std::byte{'h'}, std::byte{'i'}}});
    for (const Case& c : cases) {
        Write(c.name, c.bytes);
        // Cleared first, so that the error read below must come from this load.
        SetLastError(0);
        EXPECT_EQ(LoadLibraryA((std::string("C:\\mods\\") + c.name).c_str()), nullptr) << c.name;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BAD_FORMAT)) << c.name;
    }
    // The undamaged bytes load from the same directory under a new name, which shows that the
    // failures above came from the contents and not from the path.
    Write("GOOD.DLL", bytes_);
    HMODULE good = LoadLibraryA("C:\\mods\\GOOD.DLL");
    ASSERT_NE(good, nullptr);
    FreeLibrary(good);
}

TEST_F(ResLoaderTest, CodeModuleReadsTheResourceModuleBesideIt) {
    // Any ELF file loads as a code module; its resources are those of the .RES
    // file of the same name.
    const fs::path elf = "/lib/x86_64-linux-gnu/libm.so.6";
    // The test borrows a system library as its ELF file, so it is skipped on machines that keep it
    // elsewhere.
    if (!fs::exists(elf))
        GTEST_SKIP() << "no shared library to load";
    fs::copy_file(elf, root_ / "C" / "mods" / "CODE.DLL");
    HMODULE code = LoadLibraryA("C:\\mods\\CODE.DLL");
    ASSERT_NE(code, nullptr);
    WCHAR buf[32];
    // A code module without a resource file still loads; only its lookups come back empty.
    EXPECT_EQ(LoadStringW(code, 800, buf, 32), 0); // no companion yet
    FreeLibrary(code);

    // The companion is written in lower case beside CODE.DLL, so the pairing of names must ignore
    // case as well.
    Write("code.res", bytes_);
    code = LoadLibraryA("C:\\mods\\CODE.DLL");
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(LoadStringW(code, 800, buf, 32), 11);
    EXPECT_EQ(std::u16string(buf), u"NQGDIRC.DLL");
    HRSRC info = FindResourceA(code, MAKEINTRESOURCEA(4010), RT_RCDATA);
    ASSERT_NE(info, nullptr);
    EXPECT_NE(LockResource(LoadResource(code, info)), nullptr);
    FreeLibrary(code);
    // Both arguments are stale after the free. LoadResource has to answer null for them, and
    // LockResource passes that on as null.
    EXPECT_EQ(LockResource(LoadResource(code, info)), nullptr);
    EXPECT_EQ(LoadStringW(code, 800, buf, 32), 0);
}
