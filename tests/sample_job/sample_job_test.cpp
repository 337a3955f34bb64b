// The driver installed in a root renders a document, and the port monitor
// stores it as one job file whose pages decode to what was drawn.
#include "gdi_file.h"
#include "lzrw.h"
#include "shell_command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A failed command gives an empty string, which then fails the comparison with the expected path.
std::string Capture(const std::string& cmd) {
    return testsupport::Shell(cmd).value_or("");
}

// One bit per pixel, leftmost pixel in the highest bit, bpl bytes per row. For x = 10 it tests
// byte 1 of the row with mask 0x20. The caller keeps x and y inside the page.
bool Black(const std::vector<uint8_t>& page, size_t bpl, size_t x, size_t y) {
    return (page[y * bpl + x / 8] & (0x80 >> (x % 8))) != 0;
}

} // namespace

TEST(SampleJob, DriverToJobFile) {
    fs::path root = fs::temp_directory_path() / ("samplejob_" + std::to_string(::getpid()));
    // An ASSERT that fails returns before the cleanup at the end, so a root left under the same
    // process id is cleared first.
    fs::remove_all(root);
    ASSERT_EQ(std::system((std::string("'") + TS_INSTALLER + "' --root '" + root.string() +
                           "' --build '" + TS_BUILD_DIR + "' >/dev/null")
                              .c_str()),
              0);
    std::string job = Capture("TS_ROOT='" + root.string() + "' '" + TS_SAMPLE + "' --pages 2");
    // The job number is predictable because the root is fresh. The newline is part of the probe's
    // output.
    ASSERT_EQ(job, "C:\\RLQ4X00\\SPOOL\\GDI1.TMP\n");

    std::ifstream in(root / "C/RLQ4X00/SPOOL/GDI1.TMP", std::ios::binary);
    std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    auto bytes = std::as_bytes(std::span(file));
    ASSERT_EQ(CheckGdiFileMagic(bytes, 0), GDI_FORM_PACKED);
    GdiPageHeader header{};
    ASSERT_TRUE(LoadPageHeader(bytes, header, 0));
    ASSERT_EQ(header.pageCount, 2);
    ASSERT_EQ(header.method, GDI_METHOD_LZRW);

    GdiPageDirBlock block{};
    ASSERT_GE(file.size(), GDI_FIRST_BLOCK_OFFSET + sizeof block);
    std::memcpy(&block, file.data() + GDI_FIRST_BLOCK_OFFSET, sizeof block);
    for (int p = 0; p < 2; ++p) {
        const GdiPageDirEntry& e = block.entry[p];
        // Added as size_t, so large field values cannot wrap round and pass the check before
        // subspan uses them.
        ASSERT_LE(size_t{e.dataOffset} + e.dataLength, file.size());
        size_t bpl = e.bytesPerLine;
        std::vector<uint8_t> page(bpl * e.lineCount);
        // A new state for each page: no page needs the one before it to decode.
        lzrw::DecodeState state{};
        auto result = lzrw::Decompress(state, std::span(file).subspan(e.dataOffset, e.dataLength),
                                       std::span(page));
        ASSERT_EQ(result.status, lzrw::DecodeStatus::Full) << "page " << p + 1;
        // The frame's top edge is black and the middle of the page white.
        size_t w = bpl * 8;
        // The frame's margin is a twentieth of the width, used vertically too. With 612 bytes per
        // line, w is 4896 and m is 244, so the edge is sampled at column 2448, row 245.
        size_t m = w / 20;
        EXPECT_TRUE(Black(page, bpl, w / 2, m + 1));
        EXPECT_FALSE(Black(page, bpl, w / 2, e.lineCount / 2));
    }
    fs::remove_all(root);
}
