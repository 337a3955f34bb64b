/*
 * Feeds job streams to the job writer and checks what ends up in the spool directory, in the INI
 * file and in the call to the library. Each test gets its own root directory, in which C:\Spool
 * and the system directory are ordinary host folders. A hook takes the place of the library call,
 * recording its arguments and giving the answer the test has chosen. The streams come from the GDI
 * builders, and the damaged ones are made by cutting or patching good streams at known offsets.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "gdi_builder.h"
#include "ts_root.h"
#include "ts_spooler.h"
#include "winprofile.h"

namespace fs = std::filesystem;
using namespace gditest;
using tsspooler::JobStatus;

namespace {

constexpr char kIni[] = "C:\\WINNT\\system32\\NQGDI.INI";

class JobWriterTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "spooler-root-XXXXXX").string();
        // mkdtemp replaces the X's in pattern itself, so the string holds the real directory name
        // afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        tsroot::SetRootDir(root_);
        fs::create_directories(root_ / "C" / "WINNT" / "system32");
        fs::create_directories(SpoolHost());
        // The trailing backslash is dropped, as the library drops it.
        ASSERT_TRUE(WritePrivateProfileStringA("Spooler", "SpoolDir", "C:\\Spool\\", kIni));
        // The hook captures this fixture, so TearDown must remove it before the object goes away.
        // An empty answer_ plays a missing library, and 0 a library that refuses the job.
        tsspooler::SetSpoolAJobCall([this](WORD number, WORD source) -> std::optional<DWORD> {
            calls_.push_back({number, source});
            return answer_;
        });
    }
    void TearDown() override {
        tsspooler::SetSpoolAJobCall(nullptr);
        // With an error code, a failed clean-up does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    fs::path SpoolHost() const { return root_ / "C" / "Spool"; }

    // Cuts the stream into pieces of chunk bytes, the last one shorter if need be; 0 sends it
    // whole. The results of Write are ignored on purpose, so a damaged stream is fed to its end
    // and the verdict comes from Close. An empty stream leads to no Write at all.
    tsspooler::JobResult Spool(const Bytes& stream, size_t chunk = 0) {
        tsspooler::JobWriter writer;
        const size_t step = chunk == 0 ? stream.size() : chunk;
        for (size_t at = 0; at < stream.size(); at += step) {
            writer.Write(std::span(stream).subspan(at, std::min(step, stream.size() - at)));
        }
        return writer.Close();
    }

    // A file that cannot be opened reads as empty, so a missing job shows up as a size or content
    // mismatch.
    Bytes ReadJob(const std::string& name) const {
        std::ifstream in(SpoolHost() / name, std::ios::binary);
        std::string s((std::istreambuf_iterator<char>(in)), {});
        Bytes out(s.size());
        std::memcpy(out.data(), s.data(), s.size());
        return out;
    }

    // Lists whatever is in the directory, names with a leading dot included, so leftover temporary
    // files are noticed as well.
    std::set<std::string> SpoolFiles() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(SpoolHost())) {
            names.insert(e.path().filename().string());
        }
        return names;
    }

    std::string Title(const std::string& fileName) const {
        char text[256];
        GetPrivateProfileStringA("JobDescriptions", fileName.c_str(), "<none>", text, sizeof text,
                                 kIni);
        return text;
    }

    // Every page of a stored file reads back with its own entry and data.
    void ExpectPages(const Bytes& file, const std::vector<Page>& pages) {
        GdiPageHeader h;
        ASSERT_TRUE(LoadPageHeader(file, h));
        ASSERT_EQ(h.pageCount, pages.size());
        GdiPageIndex index;
        // Records are copied out instead of being read through a cast pointer, since their offsets
        // in the byte vector need not be aligned.
        std::memcpy(&index, file.data() + h.indexOffset, sizeof index);
        for (uint32_t n = 1; n <= pages.size(); ++n) {
            const auto slot = LocatePageEntry(n);
            ASSERT_TRUE(slot);
            GdiPageDirEntry e;
            // An entry takes 20 bytes, and a block describes 100 pages. Page 2 is therefore read
            // at blockOffset[0] + 20, and page 101 at blockOffset[1] + 0.
            std::memcpy(&e, file.data() + index.blockOffset[slot->block] + slot->entry * 20,
                        sizeof e);
            const Page& want = pages[n - 1];
            EXPECT_EQ(e.dataLength, want.data.size()) << "page " << n;
            // This must stop the test on failure, because the iterators below would otherwise run
            // past the end. The sum is made in size_t, so two large 32-bit fields do not wrap on a
            // 64-bit build.
            ASSERT_LE(size_t{e.dataOffset} + e.dataLength, file.size()) << "page " << n;
            EXPECT_EQ(
                Bytes(file.begin() + e.dataOffset, file.begin() + e.dataOffset + e.dataLength),
                want.data)
                << "page " << n;
            EXPECT_EQ(e.bytesPerLine, want.entry.bytesPerLine);
            EXPECT_EQ(e.lineCount, want.entry.lineCount);
            EXPECT_EQ(e.paperCode, want.entry.paperCode);
            EXPECT_EQ(e.sourceCode, want.entry.sourceCode);
            EXPECT_EQ(e.placementA, want.entry.placementA);
            EXPECT_EQ(e.placementB, want.entry.placementB);
        }
    }

    fs::path root_;
    std::vector<std::pair<WORD, WORD>> calls_;
    std::optional<DWORD> answer_ = 77;
};

TEST_F(JobWriterTest, DirectJobOfThreePagesIsMergedWhateverTheChunks) {
    const auto pages = MakePages(3);
    const Bytes stream = DirectJob(pages, "Quarterly report");
    // 0 sends the stream in one piece, 1 splits every field that is longer than a byte, 7 lets the
    // cuts drift across the records, and 2944 is the length of a page file's head.
    for (size_t chunk : {size_t{0}, size_t{1}, size_t{7}, size_t{2944}}) {
        SCOPED_TRACE("chunk " + std::to_string(chunk));
        const auto result = Spool(stream, chunk);
        ASSERT_TRUE(result.ok()) << result.message;
        const Bytes file = ReadJob(result.fileName);

        // The merged file is one head followed by the page data without gaps. The pages have 51,
        // 52 and 53 bytes, so the end is 2944 + 156 = 3100.
        uint32_t expectEnd = GDI_FIRST_PAGE_DATA_OFFSET;
        for (const auto& p : pages) {
            expectEnd += static_cast<uint32_t>(p.data.size());
        }
        EXPECT_EQ(file.size(), expectEnd);
        ASSERT_EQ(CheckGdiFileMagic(file), GDI_FORM_PACKED);
        GdiPageHeader h;
        ASSERT_TRUE(LoadPageHeader(file, h));
        // Each page file in the stream says one page, so the 3 has to come from the merge.
        EXPECT_EQ(h.pageCount, 3);
        EXPECT_EQ(h.headerForm, GDI_HEADER_FORM_PACKED);
        EXPECT_EQ(h.indexOffset, GDI_INDEX_OFFSET);
        EXPECT_EQ(h.copies, 2);
        EXPECT_EQ(h.method, GDI_METHOD_LZRW);
        EXPECT_EQ(h.options, GDI_OPT_NUP);
        EXPECT_STREQ(h.overlayPath, "C:\\OVL\\A.GDI");
        EXPECT_STREQ(h.docName, "Quarterly report"); // the first page's header
        GdiPageIndex index;
        std::memcpy(&index, file.data() + GDI_INDEX_OFFSET, sizeof index);
        EXPECT_EQ(index.blockOffset[0], GDI_FIRST_BLOCK_OFFSET);
        for (size_t k = 1; k < GDI_INDEX_ENTRIES; ++k) {
            EXPECT_EQ(index.blockOffset[k], 0u);
        }
        GdiPageDirBlock block;
        std::memcpy(&block, file.data() + GDI_FIRST_BLOCK_OFFSET, sizeof block);
        // With lengths of 51 and 52 for the first two pages, the data starts at 2944, 2995 and
        // 3047. The entry after the last page stays zero.
        EXPECT_EQ(block.entry[0].dataOffset, 2944u);
        EXPECT_EQ(block.entry[1].dataOffset, 2944u + pages[0].data.size());
        EXPECT_EQ(block.entry[2].dataOffset, 2944u + pages[0].data.size() + pages[1].data.size());
        EXPECT_EQ(block.entry[3].dataLength, 0u);
        ExpectPages(file, pages);
    }
}

TEST_F(JobWriterTest, DirectJobOf150PagesOpensASecondBlock) {
    const auto pages = MakePages(150);
    const auto result = Spool(DirectJob(pages), 1000);
    ASSERT_TRUE(result.ok()) << result.message;
    const Bytes file = ReadJob(result.fileName);
    GdiPageIndex index;
    std::memcpy(&index, file.data() + GDI_INDEX_OFFSET, sizeof index);
    // The second block is expected right behind the data of page 100. The first 100 pages hold
    // 5800 bytes, so it starts at 2944 + 5800 = 8744.
    uint32_t endOfPage100 = GDI_FIRST_PAGE_DATA_OFFSET;
    for (size_t i = 0; i < 100; ++i) {
        endOfPage100 += static_cast<uint32_t>(pages[i].data.size());
    }
    EXPECT_EQ(index.blockOffset[0], GDI_FIRST_BLOCK_OFFSET);
    EXPECT_EQ(index.blockOffset[1], endOfPage100);
    EXPECT_EQ(index.blockOffset[2], 0u);
    GdiPageDirBlock block1;
    std::memcpy(&block1, file.data() + index.blockOffset[1], sizeof block1);
    // The block itself takes 100 entries of 20 bytes, so the data of page 101 starts 2000 bytes
    // after it, at 10744. Page 150 is entry 49 of this block.
    EXPECT_EQ(block1.entry[0].dataOffset, endOfPage100 + 2000);     // page 101
    EXPECT_EQ(block1.entry[49].dataLength, pages[149].data.size()); // page 150
    EXPECT_EQ(block1.entry[50].dataLength, 0u);
    EXPECT_EQ(Bytes(file), GdiFile(pages)); // the same layout the driver's spool file has
    ExpectPages(file, pages);
}

TEST_F(JobWriterTest, SpooledJobIsStoredAsItIs) {
    // With more than 100 pages the file has a second directory block, so the comparison covers
    // that too.
    const auto pages = MakePages(120);
    const Bytes spoolFile = GdiFile(pages, "from the page");
    struct Case {
        const char* name;
        bool withJobHeader;
    };
    for (const Case& c : {Case{"with job header", true}, Case{"remote printer", false}}) {
        SCOPED_TRACE(c.name);
        // Without a job header the stream starts directly with the GDI file, and the writer has to
        // tell the two apart. With one, the header is only wrapping and must not appear in the
        // stored file.
        Bytes stream = c.withJobHeader ? JobHeaderBytes(true, "") : Bytes{};
        Append(stream, spoolFile);
        const auto result = Spool(stream, 333);
        ASSERT_TRUE(result.ok()) << result.message;
        EXPECT_EQ(ReadJob(result.fileName), spoolFile);
        // An empty job-header name falls back to the page header's.
        EXPECT_EQ(Title(result.fileName), "from the page");
    }
}

TEST_F(JobWriterTest, TitleIsRecordedUnderTheJobFileName) {
    struct Case {
        const char* name;
        Bytes stream;
        std::string title;
    };
    const auto pages = MakePages(1);
    Bytes spooledNoHeader = GdiFile(pages, "Page header name");
    const std::string longName(100, 'x'); // past the 64 bytes of the page header
    // The order matters: each case takes the next file number, so the last one gets GDI5.TMP. The
    // 100-character title can only come from the job header, as the page header holds 64 bytes. In
    // "A\r\nB=C\tD" each control character becomes one space, which gives two spaces after the A,
    // and the equals sign stays.
    const Case cases[] = {
        {"job header name", DirectJob(pages, "Letter to Ann"), "Letter to Ann"},
        {"longer than the page header holds", DirectJob(pages, longName), longName},
        {"no job header", spooledNoHeader, "Page header name"},
        {"control characters", DirectJob(pages, "A\r\nB=C\tD"), "A  B=C D"},
        // No name at all: a stale key of an earlier job of that name goes, so
        // the library's own default applies.
        {"no name anywhere", Bytes(GdiFile(pages, "")), "<none>"},
    };
    // Plants a title under the name the fifth case will get, so that case passes only if the old
    // key is removed.
    ASSERT_TRUE(WritePrivateProfileStringA("JobDescriptions", "GDI5.TMP", "stale", kIni));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = Spool(c.stream);
        ASSERT_TRUE(result.ok()) << result.message;
        EXPECT_EQ(Title(result.fileName), c.title);
    }
    // The control characters did not make keys of their own.
    char keys[1024];
    // A null key name returns the key names, each ended by a NUL. Four names of 8 characters plus
    // the NUL make 36 bytes; a line break let through in a title would have added a key.
    const DWORD n =
        GetPrivateProfileStringA("JobDescriptions", nullptr, "", keys, sizeof keys, kIni);
    EXPECT_EQ(std::string(keys, n), std::string("GDI1.TMP\0GDI2.TMP\0GDI3.TMP\0GDI4.TMP\0", 36));
}

TEST_F(JobWriterTest, LibraryIsCalledWithTheFileNumberAndSource3) {
    const Bytes stream = DirectJob(MakePages(2));
    // A file of the next name exists already, in another case: it is skipped.
    std::ofstream(SpoolHost() / "gdi2.tmp") << "x";
    const auto first = Spool(stream);
    // Number 2 is passed over because of the lower-case file, although the host may treat gdi2.tmp
    // and GDI2.TMP as two names. The second job becomes number 3, and the library is told 3 as
    // well.
    const auto second = Spool(stream);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(first.fileName, "GDI1.TMP");
    EXPECT_EQ(first.windowsPath, "C:\\Spool\\GDI1.TMP");
    EXPECT_EQ(second.fileName, "GDI3.TMP");
    EXPECT_EQ(second.fileNumber, 3);
    EXPECT_EQ(second.jobId, 77u);
    EXPECT_EQ(calls_, (std::vector<std::pair<WORD, WORD>>{{1, 3}, {3, 3}}));
}

TEST_F(JobWriterTest, HeldJobIsStoredAndTitledButNotAnnounced) {
    tsspooler::JobWriter writer;
    const Bytes stream = DirectJob(MakePages(1), "Kept back");
    ASSERT_TRUE(writer.Write(std::span(stream)));
    // Hold ends the job as Close does, with file and title in place, but the hook must not have
    // been called.
    const auto result = writer.Hold();
    EXPECT_EQ(result.status, tsspooler::JobStatus::Held);
    EXPECT_EQ(result.fileName, "GDI1.TMP");
    EXPECT_TRUE(SpoolFiles().count("GDI1.TMP"));
    EXPECT_EQ(Title("GDI1.TMP"), "Kept back");
    EXPECT_TRUE(calls_.empty());
}

TEST_F(JobWriterTest, DefaultBindingCallsTheLibraryInTheSystemDirectory) {
    fs::copy_file(FAKE_LIBRARY, root_ / "C" / "WINNT" / "system32" / "NQTSLIB.DLL");
    // A null hook brings back the default binding, which has to find the copied library in the
    // system directory by itself.
    tsspooler::SetSpoolAJobCall(nullptr);
    const auto result = Spool(DirectJob(MakePages(1)));
    ASSERT_TRUE(result.ok()) << result.message;
    // The fake returns (number << 16) | source, so swapped arguments would show as 0x00030001.
    EXPECT_EQ(result.jobId, 0x00010003u); // file number 1, source 3
}

TEST_F(JobWriterTest, HexadecimalNamesAndWrapAfterFFFF) {
    // The state file holds the last number used, in decimal. After 25 comes 26, which is 1A in the
    // file name.
    std::ofstream(tsroot::StateDir("spooler") / "job-number") << "25\n";
    EXPECT_EQ(Spool(DirectJob(MakePages(1))).fileName, "GDI1A.TMP");
    // 65534 is followed by 65535, or FFFF, the last number that fits the WORD handed to the
    // library. The next job starts again at 1.
    std::ofstream(tsroot::StateDir("spooler") / "job-number") << "65534\n";
    EXPECT_EQ(Spool(DirectJob(MakePages(1))).fileName, "GDIFFFF.TMP");
    EXPECT_EQ(Spool(DirectJob(MakePages(1))).fileName, "GDI1.TMP"); // never GDI0.TMP
}

TEST_F(JobWriterTest, JobFileStaysWhenTheLibraryDoesNotTakeItIn) {
    struct Case {
        const char* name;
        bool useDefaultBinding;
        std::optional<DWORD> answer;
        JobStatus status;
    };
    const Case cases[] = {
        {"hook: library missing", false, std::nullopt, JobStatus::LibraryUnavailable},
        {"library answers 0", false, 0, JobStatus::NotTakenIn},
        // Last: it drops the test's hook.
        {"no NQTSLIB.DLL in the system directory", true, std::nullopt,
         JobStatus::LibraryUnavailable},
    };
    // When the library does not accept the job, the finished file and its title must stay, and the
    // result must name the file so that it can still be found.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer_ = c.answer;
        if (c.useDefaultBinding) {
            tsspooler::SetSpoolAJobCall(nullptr);
        }
        const auto result = Spool(DirectJob(MakePages(1), "kept"));
        EXPECT_EQ(result.status, c.status);
        EXPECT_FALSE(result.message.empty());
        ASSERT_FALSE(result.fileName.empty());
        EXPECT_TRUE(fs::exists(SpoolHost() / result.fileName));
        EXPECT_EQ(Title(result.fileName), "kept");
    }
}

TEST_F(JobWriterTest, DamagedStreamsLeaveNothingBehind) {
    const auto pages = MakePages(3);
    const Bytes direct = DirectJob(pages);
    const Bytes spoolFile = GdiFile(pages);
    auto withHeader = [](bool spooled, Bytes body) {
        Bytes out = JobHeaderBytes(spooled, "x");
        Append(out, body);
        return out;
    };
    // Overwrites four bytes at the given offset in a copy, leaving the good stream intact for the
    // other cases.
    auto patched = [](Bytes b, size_t at, uint32_t value) {
        std::memcpy(b.data() + at, &value, sizeof value);
        return b;
    };
    // The job header takes 468 bytes and the head of a page file 2944. With 51 bytes of data on
    // page 1, the second page file starts at 3463.
    const size_t page2 = 468 + 2944 + pages[0].data.size(); // start of the second page file
    Bytes twoPageCount = direct;
    twoPageCount[page2] = std::byte{2}; // pageCount of a packed header is at 0
    // The count is 3, so clearing its low byte makes it 0.
    Bytes zeroPageCount = spoolFile;
    zeroPageCount[0] = std::byte{0};
    Bytes badMagic = direct;
    badMagic[page2 + 38] = std::byte{'X'};

    struct Case {
        const char* name;
        Bytes stream;
    };
    // In an entry the data length is at +0 and the offset at +4, so 944 + 20 + 4 is the offset of
    // page 2. The length 0xFFFFFFF0 added to 2944 would wrap to 2928 in 32 bits, which lies inside
    // the 3100-byte file, so it has to be caught without that wrap. A block offset 100 bytes
    // before the end leaves too little room for a 2000-byte block. The last four cases have no job
    // header and so test the path of a bare GDI file.
    const Case cases[] = {
        {"empty stream", {}},
        {"cut off in the job header", Bytes(direct.begin(), direct.begin() + 200)},
        {"cut off in a page head", Bytes(direct.begin(), direct.begin() + page2 + 1000)},
        {"cut off in page data", Bytes(direct.begin(), direct.end() - 10)},
        {"job header alone (zero pages)", JobHeaderBytes(false, "x")},
        {"bad magic in a page", badMagic},
        {"page file of two pages", twoPageCount},
        {"page data not after the head", patched(direct, page2 + 944 + 4, 3000)},
        {"spooled word neither 0 nor 1", patched(direct, 28, 7)},
        {"spooled: bad magic", withHeader(true, Bytes(3000, std::byte{'A'}))},
        {"spooled: zero pages", withHeader(true, zeroPageCount)},
        {"spooled: cut off", withHeader(true, Bytes(spoolFile.begin(), spoolFile.end() - 1))},
        {"spooled: data past the end",
         withHeader(true, patched(spoolFile, 944 + 20 + 4, uint32_t(spoolFile.size())))},
        {"spooled: length past the end", withHeader(true, patched(spoolFile, 944, 0xFFFFFFF0))},
        {"spooled: block past the end",
         patched(spoolFile, GDI_INDEX_OFFSET, uint32_t(spoolFile.size() - 100))},
        {"spooled: index past the end", patched(spoolFile, 22, uint32_t(spoolFile.size()))},
        {"spooled: embedded cover outside", patched(spoolFile, 26, 1u << 30)},
        {"spooled: embedded cover not a GDI file", patched(spoolFile, 26, 2944)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Pieces of 512 bytes mean that damage can be found in the middle of the stream, with
        // further writes still to come.
        const auto result = Spool(c.stream, 512);
        EXPECT_EQ(result.status, JobStatus::Damaged);
        EXPECT_FALSE(result.message.empty());
        EXPECT_TRUE(result.fileName.empty());
        // This covers the temporary file as well as any job file.
        EXPECT_TRUE(SpoolFiles().empty());
    }
    // A damaged job must not reach the library, nor leave a title under the first number a good
    // job would have received.
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(Title("GDI1.TMP"), "<none>");
}

TEST_F(JobWriterTest, WritesAreRefusedOnceTheStreamIsDamaged) {
    Bytes stream = DirectJob(MakePages(2));
    stream[468 + 38] = std::byte{'X'}; // the first page's magic
    tsspooler::JobWriter writer;
    // The first 468 bytes are exactly the job header, which is intact, so the damage can only be
    // noticed in the next write.
    EXPECT_TRUE(writer.Write(std::span(stream).first(468)));
    EXPECT_FALSE(writer.Write(std::span(stream).subspan(468)));
    // The refusal is lasting: even a single byte that would be a valid start is turned away.
    EXPECT_FALSE(writer.Write(std::span(stream).first(1)));
    const auto result = writer.Close();
    EXPECT_EQ(result.status, JobStatus::Damaged);
    EXPECT_NE(result.message.find("page 1"), std::string::npos) << result.message;
    // Close reports the damage once, and a second call answers only that the writer is already
    // closed.
    EXPECT_EQ(writer.Close().status, JobStatus::AlreadyClosed);
}

TEST_F(JobWriterTest, UnfinishedWriterRemovesItsTemporaryFile) {
    {
        // The stream is complete and accepted, but neither Close nor Hold is called. The end of
        // this scope must therefore discard it, as receiving the bytes alone does not make a job.
        tsspooler::JobWriter writer;
        Bytes stream = DirectJob(MakePages(1));
        EXPECT_TRUE(writer.Write(stream));
        EXPECT_EQ(SpoolFiles().size(), 1u); // the temporary file, not a job file
        EXPECT_FALSE(SpoolFiles().begin()->starts_with("GDI"));
    }
    EXPECT_TRUE(SpoolFiles().empty());
    EXPECT_TRUE(calls_.empty());
}

TEST_F(JobWriterTest, MissingSpoolDirectoryIsReported) {
    ASSERT_TRUE(WritePrivateProfileStringA("Spooler", "SpoolDir", "C:\\Nowhere", kIni));
    tsspooler::JobWriter writer;
    // The missing directory is noticed on writing, not only at the end, and Close then gives the
    // reason with the Windows path.
    EXPECT_FALSE(writer.Write(DirectJob(MakePages(1))));
    const auto result = writer.Close();
    EXPECT_EQ(result.status, JobStatus::SpoolDirUnusable);
    EXPECT_NE(result.message.find("C:\\Nowhere"), std::string::npos);
    // The writer must not create the configured directory by itself.
    EXPECT_FALSE(fs::exists(root_ / "C" / "Nowhere"));
}

TEST_F(JobWriterTest, SpoolDirectoryTooLongIsRefusedNotCut) {
    const std::string prefix = "C:\\" + std::string(140, 'P');
    // The directory named by the first 143 characters exists: 3 for "C:\" and 140 for the P's.
    // "LONGER" brings the setting to 149, so a path cut at 143 would quietly put the job into this
    // wrong place.
    fs::create_directories(root_ / "C" / std::string(140, 'P'));
    ASSERT_TRUE(
        WritePrivateProfileStringA("Spooler", "SpoolDir", (prefix + "LONGER").c_str(), kIni));
    tsspooler::JobWriter writer;
    EXPECT_FALSE(writer.Write(DirectJob(MakePages(1))));
    const auto result = writer.Close();
    EXPECT_EQ(result.status, JobStatus::SpoolDirUnusable);
    EXPECT_NE(result.message.find("149 characters long, more than the 143"), std::string::npos)
        << result.message;
    // An empty directory shows that the path was refused and not shortened.
    EXPECT_TRUE(fs::is_empty(root_ / "C" / std::string(140, 'P')));
}

} // namespace
