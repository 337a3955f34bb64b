// The sheets drawn at build time: each a one-page GDI file in the packed form
// with LZRW data that decode whole, the blank pages blank, the instruction
// sheets each a picture of its own; the installer lays them into TARGETDIR.
#include "gdi_file.h"
#include "lzrw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// A file that cannot be opened reads as an empty vector, with no error raised here.
Bytes ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), {});
}

// A page that could not be read leaves the bitmap empty, because Decode returns before it is
// sized.
struct Decoded {
    GdiPageHeader header{};
    Bytes bitmap;
};

// The file's one page, decoded; fails the test when the file is not a sheet.
Decoded Decode(const Bytes& file, const std::string& name) {
    Decoded d;
    auto bytes = std::as_bytes(std::span(file));
    EXPECT_EQ(CheckGdiFileMagic(bytes, 0), GDI_FORM_PACKED) << name;
    // ADD_FAILURE with a return is used because the ASSERT macros work only in functions that
    // return void. The EXPECT checks around it record a mismatch and let the decoding go on.
    if (!LoadPageHeader(bytes, d.header, 0)) {
        ADD_FAILURE() << name;
        return d;
    }
    EXPECT_EQ(d.header.pageCount, 1) << name;
    EXPECT_EQ(d.header.method, GDI_METHOD_LZRW) << name;
    GdiPageDirBlock block{};
    uint32_t blockOffset = 0;
    // The page directory is reached in two steps: indexOffset is where a 4-byte file offset is
    // stored, and that offset is where the directory block starts. The sheet's single page is
    // entry 0 of that block.
    std::memcpy(&blockOffset, file.data() + d.header.indexOffset, 4);
    if (file.size() < blockOffset + sizeof block) {
        ADD_FAILURE() << name;
        return d;
    }
    std::memcpy(&block, file.data() + blockOffset, sizeof block);
    const GdiPageDirEntry& e = block.entry[0];
    // The data may end exactly at the last byte of the file, but not beyond it. The sum is made in
    // size_t, and a line length of zero is refused because it would give a bitmap of no bytes.
    if (size_t{e.dataOffset} + e.dataLength > file.size() || e.bytesPerLine == 0) {
        ADD_FAILURE() << name;
        return d;
    }
    // The output gets exactly the size the directory entry states, line length times line count,
    // before the decoder writes into it.
    d.bitmap.resize(size_t{e.bytesPerLine} * e.lineCount);
    lzrw::DecodeState state{};
    auto r = lzrw::Decompress(state, std::span(file).subspan(e.dataOffset, e.dataLength),
                              std::span(d.bitmap));
    EXPECT_EQ(r.status, lzrw::DecodeStatus::Full) << name;
    return d;
}

// True for an empty bitmap too, since all_of finds no byte that fails.
bool Blank(const Bytes& bitmap) {
    return std::all_of(bitmap.begin(), bitmap.end(), [](uint8_t b) { return b == 0; });
}

const char* const kInstructionSheets[] = {"BOOKUP.GDI", "BOOKDN.GDI", "REPORTUP.GDI",
                                          "REPORTDN.GDI"};

TEST(Sheets, InstructionSheetsArePicturesOfTheirOwn) {
    std::vector<Bytes> pictures;
    for (const char* name : kInstructionSheets) {
        const Decoded d = Decode(ReadFile(fs::path(TS_SHEETS_DIR) / name), name);
        EXPECT_FALSE(Blank(d.bitmap)) << name;
        EXPECT_EQ(d.header.resolutionCode, GDI_RES_300) << name;
        pictures.push_back(d.bitmap);
    }
    // Starting j at i + 1 compares each pair once and no picture with itself: four sheets make six
    // comparisons.
    for (size_t i = 0; i < pictures.size(); ++i) {
        for (size_t j = i + 1; j < pictures.size(); ++j) {
            EXPECT_NE(pictures[i], pictures[j]) << kInstructionSheets[i] << kInstructionSheets[j];
        }
    }
}

TEST(Sheets, BlankPagesAreBlankAtTheirResolution) {
    struct Row {
        const char* name;
        uint16_t resolution;
    };
    for (const Row& row : {Row{"WTPAGE.GDI", GDI_RES_300}, Row{"WTPAGE600.GDI", GDI_RES_600}}) {
        const Decoded d = Decode(ReadFile(fs::path(TS_SHEETS_DIR) / row.name), row.name);
        EXPECT_EQ(d.header.resolutionCode, row.resolution) << row.name;
        // Without this check a page that failed to decode to anything would still pass as blank.
        EXPECT_FALSE(d.bitmap.empty()) << row.name;
        EXPECT_TRUE(Blank(d.bitmap)) << row.name;
    }
}

TEST(Sheets, InstallerLaysThemIntoTheProgramDirectory) {
    // The process id keeps test processes that run at the same time out of each other's root.
    const fs::path root = fs::temp_directory_path() / ("sheets_" + std::to_string(::getpid()));
    fs::remove_all(root);
    const std::string cmd = std::string("'") + TS_INSTALLER + "' --root '" + root.string() +
                            "' --build '" + TS_BUILD_DIR + "' >/dev/null";
    // A failed installer run ends the test here, so its root stays on disk; a mismatch in the loop
    // below still reaches the removal.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char* name : {"BOOKUP.GDI", "BOOKDN.GDI", "REPORTUP.GDI", "REPORTDN.GDI",
                             "WTPAGE.GDI", "WTPAGE600.GDI"}) {
        EXPECT_EQ(ReadFile(root / "C" / "RLQ4X00" / name), ReadFile(fs::path(TS_SHEETS_DIR) / name))
            << name;
    }
    fs::remove_all(root);
}

} // namespace
