// NQTPSDRC.DLL as built: every id the program uses is there, every list names
// pictures and texts that exist, and different ids look different.
#include "compiled_module.h"
#include "frame_list.h"
#include "rcdata_words.h"
#include "resource_module.h"
#include "slide_list.h"
#include "status_table.h"
#include "ts_res.h"
#include "winres.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

namespace {

// Checks a built resource module against the status table and against lists of fixed ids. The
// fixture copies the module into the test root's C\mods and loads it through LoadStatusResources,
// and the tests then look up strings, bitmaps and icons by id. The lookup helpers answer false or
// an empty vector for a missing resource, so a gap shows up as a failed expectation that names the
// id or the status code. One test compares the pixels themselves, and the last one loads a second
// resource file by the same path.
class NqtpsdrcTest : public ::testing::Test {
  protected:
    // root_ is a member, so it exists before SetUp asks for RootDir. The copy has to come before
    // the load, and copy_file throws if the target is already there, so each test needs a fresh
    // mods directory.
    void SetUp() override {
        const auto mods = tsroot::RootDir() / "C" / "mods";
        std::filesystem::copy_file(NQTPSDRC_FILE, mods / "NQTPSDRC.DLL");
        module_ = LoadStatusResources("C:\\mods\\NQTPSDRC.DLL");
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override { FreeLibrary(module_); }

    // LoadStringA returns the number of characters copied, so a missing id gives 0. A string that
    // is present but empty would also count as missing.
    bool HasString(int id) {
        char text[256];
        return LoadStringA(module_, static_cast<UINT>(id), text, sizeof text) > 0;
    }
    // The bits are copied out before the bitmap is deleted, so the result does not depend on the
    // handle. An empty vector means the id did not load.
    std::vector<std::byte> BitmapBits(int id) {
        HBITMAP bitmap = LoadBitmapA(module_, MAKEINTRESOURCEA(id));
        if (bitmap == nullptr)
            return {};
        auto dib = tsres::BitmapDib(bitmap);
        std::vector<std::byte> bits(dib->Bits().begin(), dib->Bits().end());
        tsres::DeleteBitmap(bitmap);
        return bits;
    }
    // Takes the colour bits and leaves the mask out, so two icons that differ in their mask alone
    // would compare as equal.
    std::vector<std::byte> IconBits(int id) {
        HICON icon = LoadIconA(module_, MAKEINTRESOURCEA(id));
        if (icon == nullptr)
            return {};
        auto image = tsres::IconImage(icon);
        return {image->color.Bits().begin(), image->color.Bits().end()};
    }

    CompiledModule root_{"RCDATA 1 { 0 }", "nqtpsd_rc"};
    HMODULE module_ = nullptr;
};

TEST_F(NqtpsdrcTest, EveryRowFindsItsResources) {
    for (const StatusRow& row : StatusTable()) {
        if (IsTerminatorRow(row))
            continue;
        SCOPED_TRACE(row.code);
        EXPECT_FALSE(IconBits(row.icon).empty());
        EXPECT_TRUE(HasString(row.text));
        EXPECT_FALSE(BitmapBits(row.helpBitmap).empty());
        // Zero means the row has no help text, so there is no string to look for.
        if (row.helpText != 0) {
            EXPECT_TRUE(HasString(row.helpText));
        }
        // Both frame lists are checked, since which one is used depends on the printer model.
        for (int list : {row.frames68, row.framesOther}) {
            auto words = ReadRcDataWords(module_, list);
            ASSERT_TRUE(words.has_value()) << list;
            FrameList frames;
            ASSERT_EQ(frames.Load(module_, list), 1);
            ASSERT_GT(frames.Count(), 0) << list;
            // Stepping Count() times goes once round the list, so each picture in it is loaded.
            for (int i = 0; i < frames.Count(); ++i)
                EXPECT_FALSE(BitmapBits(frames.Step()).empty());
        }
        // A row without slides holds 0 here. Otherwise each slide needs both its bitmap and its
        // text.
        if (row.slides != 0) {
            SlideList slides;
            ASSERT_EQ(slides.Load(module_, row.slides), 1) << row.slides;
            ASSERT_GT(slides.Count(), 0);
            for (int i = 0; i < slides.Count(); ++i) {
                const Slide s = slides.Next();
                EXPECT_FALSE(BitmapBits(s.bitmap).empty());
                EXPECT_TRUE(HasString(s.text));
            }
        }
    }
}

TEST_F(NqtpsdrcTest, TheFixedIdsAreThere) {
    std::vector<int> strings = {0xE000, 8000, 9091, 9092, 9094, 9095, 9096, 9100};
    for (int id = 8100; id <= 8107; ++id)
        strings.push_back(id);
    for (int id = 9001; id <= 9010; ++id)
        strings.push_back(id);
    for (int id = 9300; id <= 9303; ++id)
        strings.push_back(id);
    for (int id = 57381; id <= 57384; ++id)
        strings.push_back(id);
    for (int id : strings)
        EXPECT_TRUE(HasString(id)) << id;
    for (int id : {182, 316, 317, 320, 3328})
        EXPECT_FALSE(IconBits(id).empty()) << id;
    for (int id = 3300; id <= 3309; ++id)
        EXPECT_FALSE(IconBits(id).empty()) << id;
    for (int id = 3352; id <= 3363; ++id)
        EXPECT_FALSE(IconBits(id).empty()) << id;
    for (int id : {306, 315, 327, 328})
        EXPECT_FALSE(BitmapBits(id).empty()) << id;
    // Bitmaps loaded by name instead of number: 11 words with 4 endings make 44 names, such as
    // "EXPANDU" or "PLAY2SX".
    for (const char* word : {"EXPAND", "REDUCE", "PAUSE", "RESUME", "DELETE", "BACK", "NEXT",
                             "PLAY", "PLAY2S", "QUIT", "SLIDE"})
        for (const char* state : {"U", "D", "F", "X"}) {
            const std::string name = std::string(word) + state;
            HBITMAP b = LoadBitmapA(module_, name.c_str());
            EXPECT_NE(b, nullptr) << name;
            if (b != nullptr)
                tsres::DeleteBitmap(b);
        }
    auto dialog = tsres::LoadDialogTemplate(module_, tsres::ResIdFromA(MAKEINTRESOURCEA(1100)));
    ASSERT_TRUE(dialog.has_value());
    std::set<uint32_t> ids;
    for (const auto& c : dialog->controls)
        ids.insert(c.id);
    // These controls must be among those in the dialog; further controls are allowed.
    for (uint32_t id : {200u, 1012u, 1013u})
        EXPECT_TRUE(ids.count(id)) << id;
    HACCEL keys = LoadAcceleratorsA(module_, "TPSDACC");
    ASSERT_NE(keys, nullptr);
    std::set<uint16_t> commands;
    for (const auto& a : *tsres::AcceleratorsOf(keys))
        commands.insert(a.cmd);
    // Here the match is exact: an additional command fails as well as a missing one. Two keys with
    // the same command pass, because the set merges them.
    EXPECT_EQ(commands, (std::set<uint16_t>{40001, 40002}));
}

TEST_F(NqtpsdrcTest, DifferentIdsLookDifferent) {
    std::map<std::vector<std::byte>, int> icons, pictures;
    for (const StatusRow& row : StatusTable()) {
        if (IsTerminatorRow(row))
            continue;
        // The map goes from pixels to the first id that had them. When emplace finds the pixels
        // already there, the row passes only if it uses that same id, so rows may share an icon
        // but two ids may not share a look.
        auto [i, newIcon] = icons.emplace(IconBits(row.icon), row.icon);
        EXPECT_TRUE(newIcon || i->second == row.icon) << row.icon << " looks like " << i->second;
        auto [p, newPicture] = pictures.emplace(BitmapBits(row.helpBitmap), row.helpBitmap);
        EXPECT_TRUE(newPicture || p->second == row.helpBitmap)
            << row.helpBitmap << " looks like " << p->second;
    }
}

} // namespace

namespace {

// NQTPSD.RES, the program's own resources beside NQTPSD.EXE: the class icon 3200.
TEST(NqtpsdProgramResources, HoldTheClassIcon) {
    CompiledModule root{"STRINGTABLE { 1 \"x\" }", "nqtpsd_program_res"};
    const auto mods = tsroot::RootDir() / "C" / "mods";
    std::filesystem::copy_file(NQTPSD_RES_FILE, mods / "NQTPSD.RES");
    HMODULE program = LoadStatusResources("C:\\mods\\NQTPSD.RES");
    ASSERT_NE(program, nullptr);
    EXPECT_NE(LoadIconA(program, MAKEINTRESOURCEA(3200)), nullptr);
    FreeLibrary(program);
}

} // namespace
