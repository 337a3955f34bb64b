// The resource compiler: source language, images and error reports.
#include "compiler.h"
#include "ts_resfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using tsres::ResId;

namespace {

// Gives each test an empty scratch directory and helpers that compile a source and look into the
// result. The fields hold the outcome of the latest Compile() only.
class ResCompilerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory. Removing it first clears what an earlier run with the same id may have left.
        dir_ = fs::temp_directory_path() / ("tsrc_test_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Compiles `text`; on success parses the result into file_.
    bool Compile(std::string_view text) {
        // A new compiler for every call, so nothing defined in one source counts as a duplicate in
        // the next. File names in the source are looked up in dir_.
        tsrc::Compiler c;
        c.AddText(text, "test.rsc", dir_);
        bytes_ = c.Finish();
        errors_ = c.Errors();
        // On errors file_ is not touched and may still hold an earlier module, so a test must look
        // at the return value first.
        if (!errors_.empty())
            return false;
        file_ = tsres::ResourceFile::Parse(bytes_);
        return file_.has_value();
    }
    // Needs a successful Compile() before it. The result is a view, good only until the next
    // Compile(). A missing entry is recorded as a failure and gives an empty span, so the test can
    // go on.
    std::span<const std::byte> Data(uint16_t type, const ResId& name) {
        const tsres::Entry* e = file_->Find(ResId::Int(type), name);
        EXPECT_NE(e, nullptr);
        return e ? e->data : std::span<const std::byte>();
    }
    // A .bmp file from a DIB (file header added).
    void WriteBmp(const std::string& name, const std::vector<std::byte>& dib) {
        auto dibInfo = tsres::ParseDib(dib);
        // A fatal assertion returns from this helper only; the calling test carries on.
        ASSERT_TRUE(dibInfo);
        std::ofstream out(dir_ / name, std::ios::binary);
        // The file header takes 14 bytes, so the file size and the offset of the pixels both grow
        // by 14. They are written byte by byte, lowest first, whatever the byte order of the host.
        const uint32_t size = static_cast<uint32_t>(14 + dib.size());
        const uint32_t off = static_cast<uint32_t>(14 + dibInfo->bitsOffset);
        // Two bytes are enough for the pixel offset: with a full palette of 256 colours it is 14 +
        // 40 + 1024 = 1078.
        const unsigned char head[14] = {'B',
                                        'M',
                                        static_cast<unsigned char>(size),
                                        static_cast<unsigned char>(size >> 8),
                                        static_cast<unsigned char>(size >> 16),
                                        static_cast<unsigned char>(size >> 24),
                                        0,
                                        0,
                                        0,
                                        0,
                                        static_cast<unsigned char>(off),
                                        static_cast<unsigned char>(off >> 8),
                                        0,
                                        0};
        out.write(reinterpret_cast<const char*>(head), 14);
        out.write(reinterpret_cast<const char*>(dib.data()),
                  static_cast<std::streamsize>(dib.size()));
    }

    fs::path dir_;
    // Kept apart from file_ so that a test can check that a failed compile gives no bytes.
    std::vector<std::byte> bytes_;
    std::vector<tsrc::Diagnostic> errors_;
    std::optional<tsres::ResourceFile> file_;
};

} // namespace

// Covers the escapes, adjacent literals that join, the optional comma after an id, and the split
// of ids into blocks. The source is a raw C++ string, so the compiler under test sees the
// backslashes itself.
TEST_F(ResCompilerTest, StringTableEscapesAndBlocks) {
    ASSERT_TRUE(Compile(R"(
        // ids at both ends of a block, and one alone in another
        STRINGTABLE {
            800 "NQGDIRC.DLL"
            815, "tab\there \"quoted\" back\\slash"
            816 "line\nbreak \x41\xe9 \u20ac \u00e9 é" " joined"
            0xE000 "Title"
        }
    )")) << errors_[0].ToString();
    EXPECT_EQ(tsres::LoadStringFrom(*file_, 800), u"NQGDIRC.DLL");
    EXPECT_EQ(tsres::LoadStringFrom(*file_, 815), u"tab\there \"quoted\" back\\slash");
    EXPECT_EQ(tsres::LoadStringFrom(*file_, 816),
              u"line\nbreak A\u00e9 \u20ac \u00e9 \u00e9 joined");
    EXPECT_EQ(tsres::LoadStringFrom(*file_, 0xE000), u"Title");
    // 801 was never defined but lies in the block of 800, so it reads as an empty string and not
    // as a missing one.
    EXPECT_EQ(tsres::LoadStringFrom(*file_, 801), u"");
    // 800..815 share block 51; 816 starts block 52.
    EXPECT_NE(file_->Find(ResId::Int(6), ResId::Int(51)), nullptr);
    EXPECT_NE(file_->Find(ResId::Int(6), ResId::Int(52)), nullptr);
    // 800 / 16 is 50, so a block 50 would mean that the numbering had lost its + 1.
    EXPECT_EQ(file_->Find(ResId::Int(6), ResId::Int(50)), nullptr);
}

// RCDATA takes either a list of numbers, stored as 16-bit words, or a file, stored as its plain
// bytes.
TEST_F(ResCompilerTest, RcDataWordsAndFiles) {
    std::ofstream(dir_ / "raw.bin") << "RAW";
    ASSERT_TRUE(Compile(R"(
        RCDATA 6001 { 6101, 6102, 0 }
        RCDATA 4010 { 0xFFFF, -1, 1, }
        RCDATA "RAW" "raw.bin"
        RCDATA 7 { }
    )")) << errors_[0].ToString();
    auto words = Data(10, ResId::Int(6001));
    // Words are stored low byte first: 6101 is 0x17D5, hence D5 17.
    const unsigned char w6001[] = {0xD5, 0x17, 0xD6, 0x17, 0, 0};
    ASSERT_EQ(words.size(), sizeof w6001);
    EXPECT_EQ(std::memcmp(words.data(), w6001, sizeof w6001), 0);
    auto w = Data(10, ResId::Int(4010));
    // -1 is accepted and gives the same word as 0xFFFF. The comma after the last number adds no
    // word, so the size stays at 6 bytes.
    const unsigned char w4010[] = {0xFF, 0xFF, 0xFF, 0xFF, 1, 0};
    ASSERT_EQ(w.size(), sizeof w4010);
    EXPECT_EQ(std::memcmp(w.data(), w4010, sizeof w4010), 0);
    // Defined as "RAW" and found as "raw": the lookup ignores case.
    EXPECT_EQ(Data(10, ResId::Str(u"raw")).size(), 3u);
    // An empty list still makes an entry; Data() would report a failure if there were none.
    EXPECT_EQ(Data(10, ResId::Int(7)).size(), 0u);
}

// The same pattern goes through each depth, so one loop can check all four files. The grid is
// written in the source itself and needs no file.
TEST_F(ResCompilerTest, BitmapsFromBmpFilesOfEveryDepthAndGrids) {
    // 5 x 3 images, so that rows need padding at every depth.
    std::vector<uint8_t> idx(15);
    for (size_t i = 0; i < idx.size(); ++i)
        idx[i] = static_cast<uint8_t>(i % 2);
    // The palette's length picks the depth: 2, 16 and 256 colours give 1, 4 and 8 bits. Only
    // entries 0 and 1 are used by the pixels, black and white in each palette.
    std::vector<uint32_t> pal2 = {0x000000, 0xFFFFFF}, pal16(16), pal256(256);
    pal16[1] = 0xFFFFFF;
    pal256[1] = 0xFFFFFF;
    WriteBmp("b1.bmp", tsres::EncodeIndexedDib(5, 3, pal2, idx));
    WriteBmp("b4.bmp", tsres::EncodeIndexedDib(5, 3, pal16, idx));
    WriteBmp("b8.bmp", tsres::EncodeIndexedDib(5, 3, pal256, idx));
    std::vector<uint32_t> rgb(15);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = i % 2 ? 0xFFFFFF : 0;
    WriteBmp("b24.bmp", tsres::EncodeRgbDib(5, 3, rgb));
    ASSERT_TRUE(Compile(R"(
        BITMAP 1 "b1.bmp"
        BITMAP 4 "b4.bmp"
        BITMAP 8 "b8.bmp"
        BITMAP 24 "b24.bmp"
        BITMAP "EXPANDU" {
            COLOR "." 0xC0C0C0
            COLOR "#" 0x000080
            ROW "..#.."
            ROW ".###."
            ROW "#####"
        }
    )")) << errors_[0].ToString();
    // Each bitmap's id is its depth, so a wrong depth shows up in the bit count as well as in the
    // pixels.
    for (uint16_t depth : {1, 4, 8, 24}) {
        auto dib = tsres::ParseDib(Data(2, ResId::Int(depth)));
        ASSERT_TRUE(dib) << depth;
        EXPECT_EQ(dib->bitCount, depth);
        for (int i = 0; i < 15; ++i)
            EXPECT_EQ(dib->Pixel(i % 5, i / 5), i % 2 ? 0xFFFFFFu : 0u) << depth << " " << i;
    }
    auto grid = tsres::ParseDib(Data(2, ResId::Str(u"EXPANDU")));
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->width, 5);
    EXPECT_EQ(grid->height, 3);
    // Two COLOR lines need only 1 bit per pixel.
    EXPECT_EQ(grid->bitCount, 1);
    EXPECT_EQ(grid->Pixel(2, 0), 0x800000u); // navy, as 0x00BBGGRR
    EXPECT_EQ(grid->Pixel(0, 0), 0xC0C0C0u);
    // The first column is grey in the top row and navy in the bottom one, so together with the
    // line above this settles the order of the rows.
    EXPECT_EQ(grid->Pixel(0, 2), 0x800000u);
}

// For an image file TRANSPARENT names a colour, for a grid it names a character. Either way the
// mask holds 1 where the image is transparent.
TEST_F(ResCompilerTest, IconsAndCursorsWithTransparency) {
    // Magenta at the top left and bottom right, black in the other two corners.
    std::vector<uint32_t> rgb = {0xFF00FF, 0x000000, 0x000000, 0xFF00FF};
    WriteBmp("i.bmp", tsres::EncodeRgbDib(2, 2, rgb));
    ASSERT_TRUE(Compile(R"(
        ICON 320 "i.bmp" TRANSPARENT 0xFF00FF
        ICON 3300 { COLOR "r" 0xFF0000 ROW "rr" ROW "rr" }
        CURSOR 0x92 {
            COLOR "#" 0x000000
            TRANSPARENT " "
            ROW "# "
            ROW "##"
        } HOTSPOT 1, 1
    )")) << errors_[0].ToString();
    auto icon = tsres::ParseCursorImage(Data(14, ResId::Int(320)));
    ASSERT_TRUE(icon && icon->mask);
    EXPECT_EQ(icon->mask->Index(0, 0), 1u);
    EXPECT_EQ(icon->mask->Index(1, 0), 0u);
    EXPECT_EQ(icon->mask->Index(1, 1), 1u);
    auto plain = tsres::ParseCursorImage(Data(14, ResId::Int(3300)));
    ASSERT_TRUE(plain);
    // Without TRANSPARENT there is no mask at all, not an empty one.
    EXPECT_FALSE(plain->mask);
    auto cursor = tsres::ParseCursorImage(Data(12, ResId::Int(0x92)));
    ASSERT_TRUE(cursor && cursor->mask);
    EXPECT_EQ(cursor->hotX, 1);
    EXPECT_EQ(cursor->hotY, 1);
    // Index takes x first: (1, 0) is the blank at the end of the top row and (0, 1) the # that
    // starts the second.
    EXPECT_EQ(cursor->mask->Index(1, 0), 1u);
    EXPECT_EQ(cursor->mask->Index(0, 1), 0u);
}

// Compiles one source with all three kinds of template and reads each back with its parser. The
// expected style values include the bits that the compiler adds by itself.
TEST_F(ResCompilerTest, DialogMenuAndAccelerators) {
    ASSERT_TRUE(Compile(R"(
        DIALOG 1100 0, 0, 200, 90 {
            STYLE WS_POPUP | WS_SYSMENU | DS_MODALFRAME
            CAPTION "Version"
            FONT 8, "MS Sans Serif"
            CONTROL "Version 1.00", 200, "STATIC", SS_LEFT, 10, 10, 120, 8
            CONTROL 320, IDC_STATIC, "STATIC", SS_ICON | NOT WS_VISIBLE, 4, 4, 20, 20
            CONTROL "OK", IDOK, "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, 75, 70, 50, 14, WS_EX_CLIENTEDGE
        }
        MENU 102 {
            POPUP "&File" {
                MENUITEM "&Print", 57607
                MENUITEM SEPARATOR
                POPUP "More", GRAYED { MENUITEM "Deep", 9, CHECKED, INACTIVE }
            }
            MENUITEM "&Help", 57670, HELP
        }
        ACCELERATORS "TPSDACC" {
            VK_TAB, 40001
            VK_TAB, 40001, VIRTKEY, SHIFT
            "p", 40002, VIRTKEY, CONTROL
            "^C", 3
            "a", 4, ALT
            VK_F5, 40005, VIRTKEY
        }
    )")) << errors_[0].ToString();

    auto d = tsres::ParseDialog(Data(5, ResId::Int(1100)));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->style, 0x80C800C0u); // given, plus WS_CAPTION for the caption and DS_SETFONT
    EXPECT_EQ(d->caption, u"Version");
    EXPECT_EQ(d->cx, 200);
    EXPECT_EQ(d->fontFace, u"MS Sans Serif");
    ASSERT_EQ(d->controls.size(), 3u);
    EXPECT_EQ(d->controls[0].id, 200u);
    // WS_CHILD (0x40000000) and WS_VISIBLE (0x10000000) are added to each control; SS_LEFT is 0.
    EXPECT_EQ(d->controls[0].style, 0x50000000u);
    // IDC_STATIC is -1, widened to the full 32 bits of a control id.
    EXPECT_EQ(d->controls[1].id, 0xFFFFFFFFu);
    // A number in place of the text goes to textId, here the icon to show.
    EXPECT_EQ(d->controls[1].textId, 320);
    // NOT takes away the WS_VISIBLE that would be added, which leaves WS_CHILD and SS_ICON (3).
    EXPECT_EQ(d->controls[1].style, 0x40000003u);
    EXPECT_EQ(d->controls[2].className, u"BUTTON");
    // The two default bits, WS_TABSTOP (0x10000) and BS_DEFPUSHBUTTON (1).
    EXPECT_EQ(d->controls[2].style, 0x50010001u);
    // The optional last value of a CONTROL is the extended style, here WS_EX_CLIENTEDGE.
    EXPECT_EQ(d->controls[2].exStyle, 0x200u);

    auto m = tsres::ParseMenu(Data(4, ResId::Int(102)));
    ASSERT_TRUE(m);
    ASSERT_EQ(m->items.size(), 2u);
    ASSERT_EQ(m->items[0].children.size(), 3u);
    EXPECT_EQ(m->items[0].children[1].flags, tsres::kMenuSeparator);
    const auto& more = m->items[0].children[2];
    // Equality, not a bit test: the popup flag comes from the statement, GRAYED from its option,
    // and nothing else may be set.
    EXPECT_EQ(more.flags, tsres::kMenuPopup | tsres::kMenuGrayed);
    ASSERT_EQ(more.children.size(), 1u);
    // INACTIVE in the source becomes kMenuDisabled.
    EXPECT_EQ(more.children[0].flags, tsres::kMenuChecked | tsres::kMenuDisabled);
    EXPECT_EQ(m->items[1].flags, tsres::kMenuHelp);

    auto a = tsres::ParseAccelerators(Data(9, ResId::Str(u"TPSDACC")));
    ASSERT_TRUE(a);
    ASSERT_EQ(a->size(), 6u);
    struct Want {
        uint8_t flags;
        uint16_t key, cmd;
    };
    // In source order. VK_TAB gets the virtual key flag even where VIRTKEY is not written. "p"
    // with VIRTKEY turns into the key code 'P', "^C" into control character 3, and "a" with ALT
    // alone stays a lower case character. VK_F5 is 0x74, which is also the code of 't', and must
    // not be changed to upper case.
    const Want want[] = {
        {tsres::kAccelVirtKey, 0x09, 40001},
        {tsres::kAccelVirtKey | tsres::kAccelShift, 0x09, 40001},
        {tsres::kAccelVirtKey | tsres::kAccelControl, 'P', 40002},
        {0, 3, 3},
        {tsres::kAccelAlt, 'a', 4},
        {tsres::kAccelVirtKey, 0x74, 40005}, // a key code in the letters' range stays
    };
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ((*a)[i].flags, want[i].flags) << i;
        EXPECT_EQ((*a)[i].key, want[i].key) << i;
        EXPECT_EQ((*a)[i].cmd, want[i].cmd) << i;
    }
}

// Each source is compiled on its own, and its first error must give the right line and contain the
// expected text.
TEST_F(ResCompilerTest, ErrorsNameTheLine) {
    // Has the right first two letters but only 13 bytes, less than the 14 of a .bmp file header.
    std::ofstream(dir_ / "bad.bmp") << "BM not really";
    // `line` counts from 1. `message` is only a part of the text, so the wording around it may
    // change.
    struct Case {
        const char* source;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"STRINGTABLE {\n 1 \"a\"\n 1 \"b\"\n}", 3, "already defined at test.rsc:2"},
        {"\n\nSTRINGTABLE { 70000 \"x\" }", 3, "out of range"},
        {"STRINGTABLE {\n 5 \"unterminated\n}", 2, "unterminated string"},
        {"STRINGTABLE { 5 \"bad \\q escape\" }", 1, "unknown escape"},
        {"STRINGTABLE { 5 \"\\x4\" }", 1, "hex digits"},
        {"STRINGTABLE { 5 \"\xC3\" }", 1, "invalid UTF-8"},
        {"RCDATA 1 { 1 }\n\nRCDATA 1 { 2 }", 3, "duplicate RCDATA 1"},
        {"RCDATA 2 {\n 70000 }", 2, "out of range"},
        {"BITMAP 0 \"x.bmp\"", 1, "out of range"},
        {"\nBITMAP 3 \"missing.bmp\"", 2, "cannot read"},
        {"BITMAP 3\n \"bad.bmp\"", 2, "not a .bmp file"},
        {"BITMAP 3 {\n COLOR \".\" 0\n ROW \"..\"\n ROW \"...\" }", 4, "equal length"},
        {"BITMAP 3 {\n COLOR \".\" 0\n ROW \".x\" }", 1, "has no COLOR"},
        {"BITMAP 3 {\n TRANSPARENT \" \" ROW \" \" }", 2, "only for icons"},
        {"CURSOR 4 { COLOR \".\" 0 ROW \"..\" }\n HOTSPOT 2, 0", 2, "outside the image"},
        {"DIALOG 9 0, 0, 10 {}", 1, "expected ','"},
        {"DIALOG 9 0, 0, 10, 10 {\n CONTROL \"x\", 1, \"BUTTON\", WS_BOGUS, 0, 0, 1, 1 }", 2,
         "unknown name 'WS_BOGUS'"},
        {"DIALOG 9 0, 0, 10, 40000 {}", 1, "out of range"},
        {"MENU 1 {\n MENUITEM \"x\" 5 }", 2, "expected ','"},
        {"MENU 1 { POPUP \"a\" { POPUP \"b\" { POPUP \"c\" { POPUP \"d\" { POPUP \"e\" {\n"
         " POPUP \"f\" { POPUP \"g\" { POPUP \"h\" {\n } } } } } } } } }",
         2, "nest at most"},
        {"ACCELERATORS 1 {\n \"ab\", 1 }", 2, "one character"},
        {"ACCELERATORS 1 {\n \"^C\", 1, VIRTKEY }", 2, "not a virtual key"},
        {"/* never closed\n\n", 3, "unterminated comment"},
        {"STRINGTABLE { 1 \"a\" }\nFOO 1", 2, "unknown statement 'FOO'"},
        {"STRINGTABLE { 1 \"a\"", 1, "expected a number"},
        {"RCDATA 5 { 0x1FFFFFFFF }", 1, "too large"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(Compile(c.source)) << c.source;
        // Fatal, because the lines below index the first error.
        ASSERT_FALSE(errors_.empty()) << c.source;
        // Only the first error is compared; a source may give more after it.
        EXPECT_EQ(errors_[0].line, c.line) << c.source << "\n" << errors_[0].ToString();
        EXPECT_NE(errors_[0].message.find(c.message), std::string::npos) << c.source << "\n"
                                                                         << errors_[0].ToString();
        // Finish() gives no bytes once there are errors, so a broken module cannot be written by
        // mistake.
        EXPECT_TRUE(bytes_.empty());
    }
}

// Strings 1 and 2 lie in the same block. The writer refuses a second block of the same number, so
// the compiler has to gather the strings of all sources before it writes any.
TEST_F(ResCompilerTest, StringsMergeAcrossSourcesButNotTwice) {
    tsrc::Compiler c;
    EXPECT_TRUE(c.AddText("STRINGTABLE { 1 \"one\" }", "a.rsc", dir_));
    EXPECT_TRUE(c.AddText("STRINGTABLE { 2 \"two\" }", "b.rsc", dir_));
    auto bytes = c.Finish();
    auto file = tsres::ResourceFile::Parse(bytes);
    ASSERT_TRUE(file);
    EXPECT_EQ(tsres::LoadStringFrom(*file, 1), u"one");
    EXPECT_EQ(tsres::LoadStringFrom(*file, 2), u"two");

    // A separate compiler, as the first one already holds string 1.
    tsrc::Compiler d;
    d.AddText("STRINGTABLE { 1 \"one\" }", "a.rsc", dir_);
    EXPECT_FALSE(d.AddText("\nSTRINGTABLE { 1 \"again\" }", "b.rsc", dir_));
    ASSERT_EQ(d.Errors().size(), 1u);
    EXPECT_EQ(d.Errors()[0].ToString(), "b.rsc:2: error: string 1 already defined at a.rsc:1");
}

// Runs the real program, to check what the class tests cannot: exit codes, the files it writes and
// its error output.
TEST_F(ResCompilerTest, CommandLineExitCodesOutputAndDepfile) {
    std::ofstream(dir_ / "ok.rsc") << "STRINGTABLE { 1 \"x\" }\nBITMAP 2 \"pic.bmp\"\n";
    const uint32_t pal[] = {0, 0xFFFFFF};
    const uint8_t px[1] = {1};
    WriteBmp("pic.bmp", tsres::EncodeIndexedDib(1, 1, pal, px));
    std::ofstream(dir_ / "bad.rsc") << "STRINGTABLE {\n  1 \"x\"\n  nonsense\n}\n";
    // The test never creates the directory "out"; the program has to do so.
    const fs::path out = dir_ / "out" / "MOD.DLL";
    // Error output goes to err.txt, which each run overwrites, so it must be read before the next
    // run.
    auto run = [&](const std::string& args) {
        const std::string cmd =
            std::string(TSRC_PATH) + " " + args + " 2>" + (dir_ / "err.txt").string();
        const int status = std::system(cmd.c_str());
        // std::system gives a wait status, not the exit code. -1 stands for a program that did not
        // exit normally and matches none of the expected codes.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };

    EXPECT_EQ(run("-o " + out.string() + " --depfile " + (dir_ / "mod.d").string() + " " +
                  (dir_ / "ok.rsc").string()),
              0);
    EXPECT_TRUE(fs::exists(out));
    std::ifstream dep(dir_ / "mod.d");
    std::string depText((std::istreambuf_iterator<char>(dep)), std::istreambuf_iterator<char>());
    // rfind with position 0 looks only at the start, so the rule must begin with the output path
    // as its target.
    EXPECT_EQ(depText.rfind(out.string() + ":", 0), 0u) << depText;
    EXPECT_NE(depText.find("ok.rsc"), std::string::npos);
    // The picture is named only inside ok.rsc, so the dependencies must include files that the
    // source refers to.
    EXPECT_NE(depText.find("pic.bmp"), std::string::npos);

    // Uses the output path of the successful run on purpose: the module from that run is there and
    // has to go.
    EXPECT_EQ(run("-o " + out.string() + " " + (dir_ / "bad.rsc").string()), 1);
    EXPECT_FALSE(fs::exists(out)); // a failed build leaves no stale module
    std::ifstream err(dir_ / "err.txt");
    std::string errText((std::istreambuf_iterator<char>(err)), std::istreambuf_iterator<char>());
    EXPECT_NE(errText.find((dir_ / "bad.rsc").string() + ":3: error: unknown name 'nonsense'"),
              std::string::npos)
        << errText;

    // An input that cannot be read counts as a failed compile and gives 1; a wrong command line
    // gives 2.
    EXPECT_EQ(run("-o " + out.string() + " " + (dir_ / "none.rsc").string()), 1);
    EXPECT_EQ(run("--bogus"), 2);
}
