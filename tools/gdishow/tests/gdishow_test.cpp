// Runs gdishow on small job streams built here and checks what it prints and draws.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gdi_file.h"
#include "lzrw.h"
#include "m9.h"
#include "png_bits.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::byte>;

// A 16 x 6 page: a diagonal, a full row and a lone corner pixel.
constexpr uint16_t kBytesPerLine = 2;
constexpr uint16_t kLines = 6;

// Builds the rows from the top, with the leftmost pixel in bit 0x80 of its byte. Mirroring sends x
// to 15 - x, so row 1, with its one pixel at x 1, changes from 40 00 to 00 02, while row 0 reads
// 80 01 either way.
std::vector<uint8_t> PageBits(bool mirrored) {
    std::vector<uint8_t> bits(kBytesPerLine * kLines, 0);
    auto set = [&](int x, int y) {
        if (mirrored) {
            x = 15 - x;
        }
        bits[y * kBytesPerLine + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    };
    for (int i = 0; i < 5; ++i) {
        set(i, i);
    }
    for (int x = 0; x < 16; ++x) {
        set(x, 5);
    }
    set(15, 0);
    return bits;
}

// Packs the 12 bytes of the page with the codec that the header's method field will name; any
// method but LZRW takes the M9 branch. The 4096-byte buffer leaves ample room, and only the bytes
// written are returned, so their count can serve as dataLength.
Bytes Compress(uint16_t method, const std::vector<uint8_t>& bits) {
    std::vector<uint8_t> out(4096);
    size_t written = 0;
    if (method == GDI_METHOD_LZRW) {
        lzrw::CompressState state;
        lzrw::ResetCompressor(state);
        written = lzrw::Compress(state, bits, out).written;
    } else {
        written = m9::Encode(bits, kBytesPerLine, {}, out).written;
    }
    Bytes data(written);
    std::memcpy(data.data(), out.data(), written);
    return data;
}

// Overwrites bytes in place and does not grow the vector, so the caller must first size out to
// hold at + sizeof record.
template <typename T> void Put(Bytes& out, size_t at, const T& record) {
    std::memcpy(out.data() + at, &record, sizeof record);
}

// A one-page GDI file in the packed form, as the driver sends a direct page.
Bytes OnePageFile(uint16_t method, const Bytes& data, uint16_t paper, const char* docName) {
    GdiPageHeader h{};
    std::memcpy(h.magic, GDI_MAGIC_NT, 4);
    h.pageCount = 1;
    h.copies = 1;
    h.resolutionCode = GDI_RES_600;
    h.method = method;
    h.headerForm = GDI_HEADER_FORM_NT;
    h.indexOffset = GDI_INDEX_OFFSET;
    h.fixedWord44 = 2;
    h.fixedWord46 = 1;
    std::strncpy(h.docName, docName, sizeof h.docName);
    GdiPageIndex index{};
    // Offsets in the index and the entry count from the start of this file, not of the job, so
    // both files of a job can carry the same ones.
    index.blockOffset[0] = GDI_FIRST_BLOCK_OFFSET;
    GdiPageDirEntry e{};
    e.dataLength = static_cast<uint32_t>(data.size());
    e.dataOffset = GDI_FIRST_PAGE_DATA_OFFSET;
    e.bytesPerLine = kBytesPerLine;
    e.lineCount = kLines;
    e.paperCode = paper;
    e.sourceCode = 7;
    e.placementA = 80;
    e.placementB = 0xFFFF;
    // Sized up to the page data, so the header, index and directory block fit and the gaps between
    // them stay zero; the data appended below then land exactly at dataOffset.
    Bytes out(GDI_FIRST_PAGE_DATA_OFFSET);
    Put(out, 0, ConvertToWin95Header(h));
    Put(out, GDI_INDEX_OFFSET, index);
    Put(out, GDI_FIRST_BLOCK_OFFSET, e);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// A direct job: job header, an LZRW page, then a mirrored page in M9.
Bytes DirectJob() {
    GdiJobHeader j{};
    std::memcpy(j.magic, GDI_JOB_MAGIC, 4);
    j.jobPages = 1;
    j.jobResolution = 600;
    j.jobFlags = GDI_JOB_FLAG_DIRECT;
    // The quotes check the listing's escapes: each one is expected as \x22.
    std::strcpy(j.jobDocName, "Two \"pages\"");
    Bytes out(sizeof j);
    Put(out, 0, j);
    for (const Bytes& f :
         {OnePageFile(GDI_METHOD_LZRW, Compress(GDI_METHOD_LZRW, PageBits(false)), 1, "Two"),
          OnePageFile(GDI_METHOD_M9, Compress(GDI_METHOD_M9, PageBits(true)), 9, "Two")}) {
        out.insert(out.end(), f.begin(), f.end());
    }
    return out;
}

// What one run left behind; status stays -1 when the program could not be started or did not end
// by a normal exit.
struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

class GdishowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "gdishow-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's, so pattern holds the real path only after
        // this call.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    std::string WriteInput(const Bytes& bytes) {
        const std::string path = (dir_ / "job.bin").string();
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before the program opens it. Each call replaces the same job.bin.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    std::string Slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Runs the program with the given arguments, waits for its end and collects both output
    // streams through files in the test's directory, which each started run truncates.
    RunResult Gdishow(std::vector<std::string> args) {
        args.insert(args.begin(), GDISHOW_EXE);
        std::vector<char*> argv;
        for (auto& a : args) {
            // argv points into the strings of args, so args must not change from here until the
            // spawn; the null pointer added below ends the list.
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        const fs::path out = dir_ / "stdout", err = dir_ / "stderr";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        pid_t pid = 0;
        RunResult run;
        if (posix_spawn(&pid, GDISHOW_EXE, &actions, nullptr, argv.data(), environ) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        run.out = Slurp(out);
        run.err = Slurp(err);
        return run;
    }

    fs::path dir_;
};

TEST_F(GdishowTest, ListsTheJobHeaderEveryFileAndEveryEntry) {
    const Bytes job = DirectJob();
    const RunResult run = Gdishow({WriteInput(job)});
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* want : {
             "job header at 0 (468 bytes)",
             "jobDocName       \"Two \\x22pages\\x22\"",
             "jobFlags         0x10",
             "GDI file 1 at 468 (packed form",
             "headerForm       3",
             "magic            \"TSFW\"",
             "docName          \"Two\"",
             "index            0:944",
             "page 1 entry 1 (block 0 slot 0): dataLength=",
             " dataOffset=2944 bytesPerLine=2 lines=6 paperCode=1 sourceCode=7 placementA=80 "
             "placementB=65535",
             "page 2 entry 1 (block 0 slot 0):",
             "paperCode=9",
         }) {
        EXPECT_NE(run.out.find(want), std::string::npos) << "missing: " << want << "\n" << run.out;
    }
    // The second file starts where the first one's page data end.
    GdiPageDirEntry first;
    // The length is read back from the job because it depends on the compressor; with 12 bytes of
    // data the second file would start at 468 + 2944 + 12 = 3424.
    std::memcpy(&first, job.data() + 468 + GDI_FIRST_BLOCK_OFFSET, sizeof first);
    const std::string second = "GDI file 2 at " + std::to_string(468 + 2944 + first.dataLength);
    EXPECT_NE(run.out.find(second), std::string::npos) << run.out;
}

TEST_F(GdishowTest, DecodesEachMethodIntoBlackSetBits) {
    const std::string input = WriteInput(DirectJob());
    struct Case {
        const char* page;
        bool mirrored;
    };
    // Page numbers run across the job: page 2 is the only page of the second file. The mirrored
    // page is expected as it is stored, not turned back.
    for (const Case& c : {Case{"1", false}, Case{"2", true}}) {
        SCOPED_TRACE(c.page);
        const fs::path png = dir_ / "page.png";
        const RunResult run = Gdishow({input, "--page", c.page, "--png", png.string()});
        ASSERT_EQ(run.status, 0) << run.err;
        uint32_t w = 0, h = 0;
        const auto pixels = testsupport::PngGray(png, &w, &h);
        // A wrong size must end the test here, as the loops below index the pixels by it.
        ASSERT_EQ(w, 16u);
        ASSERT_EQ(h, kLines);
        const auto bits = PageBits(c.mirrored);
        for (uint32_t y = 0; y < h; ++y) {
            for (uint32_t x = 0; x < w; ++x) {
                const bool set = bits[y * kBytesPerLine + x / 8] & (0x80 >> (x % 8));
                EXPECT_EQ(pixels[y * w + x], set ? 0 : 255) << "x " << x << " y " << y;
            }
        }
    }
}

TEST_F(GdishowTest, DamagedInputIsAnErrorWithExitCode1) {
    const Bytes job = DirectJob();
    const size_t entry = 468 + GDI_FIRST_BLOCK_OFFSET; // the first page's entry
    // Returns a changed copy, so the damage of one case does not reach the next. The four bytes go
    // in host order, as Put writes its records.
    auto patched = [&](size_t at, uint32_t value) {
        Bytes b = job;
        std::memcpy(b.data() + at, &value, sizeof value);
        return b;
    };
    Bytes badM9 = job;
    // Only the last byte changes, so lengths and offsets still agree and the damage lies in page
    // 2's data alone; its case therefore asks for that page's picture.
    badM9.back() = std::byte{0x85}; // a literal where the last row's end was
    struct Case {
        const char* name;
        Bytes input;
        std::vector<std::string> extra;
        const char* message;
    };
    // Each case pairs an input with part of the message it must cause. The huge values also probe
    // overflow: dataOffset 2944 plus a length of 0xFFFFFFFF would wrap to 2943 in 32 bits and seem
    // to lie inside the file.
    const Case cases[] = {
        {"cut off in the job header", Bytes(job.begin(), job.begin() + 100), {}, "job header"},
        {"cut off in page data", Bytes(job.begin(), job.end() - 3), {}, "run past the end"},
        {"data offset past the end", patched(entry + 4, 1u << 31), {}, "run past the end"},
        {"length past the end", patched(entry, 0xFFFFFFFF), {}, "run past the end"},
        {"block past the end", patched(468 + GDI_INDEX_OFFSET, 1u << 20), {}, "directory block"},
        {"index past the end", patched(468 + 22, 0xFFFFFFF0), {}, "page index"},
        {"bad magic", patched(468 + 38, 0x21212121), {}, "bad magic"},
        {"no such page", job, {"--page", "3", "--png", "x.png"}, "no page 3"},
        {"invalid M9 data", badM9, {"--page", "2", "--png", "x.png"}, "M9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {WriteInput(c.input)};
        for (const auto& a : c.extra) {
            // x.png in the table becomes a path in the test's own directory, where the check after
            // the loop looks for it.
            args.push_back(a == "x.png" ? (dir_ / a).string() : a);
        }
        const RunResult run = Gdishow(args);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    // No failed request may leave a picture behind.
    EXPECT_FALSE(fs::exists(dir_ / "x.png"));
}

} // namespace
