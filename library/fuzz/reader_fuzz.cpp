// The library's GDI file reader on a job file of fuzzed bytes: the file
// exports, then the print call entry by entry to the end of the job, with a
// printer in this process at the page hand-off. Whatever the file holds, the
// job ends within its bound, nothing is read outside the file (the
// sanitizers watch), and every page handed to the printer decodes to exactly
// its bytes per line times lines.
#include "gdi_file.h"
#include "gdi_reader.h"
#include "library_entry.h"
#include "lzrw.h"
#include "m9.h"
#include "nqtslib.h"
#include "page_hand_off.h"
#include "process_context.h"
#include "ts_portlib.h"
#include "ts_root.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char kJobName[] = "FUZZ.TMP";
// More calls than a file of 10,000 entries can take.
constexpr int kCallBound = 10100;

void Require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "reader_fuzz: %s\n", what);
        std::abort();
    }
}

// The printer's end of the hand-off: the page must decode whole.
DWORD TakePage(const tslib::PageCall& page) {
    const size_t plain = size_t{page.bytesPerLine} * page.lines;
    Require(plain != 0, "a page without geometry was handed on");
    const std::span<const uint8_t> data(page.data, page.size);
    std::vector<uint8_t> out(plain);
    if (page.method == GDI_METHOD_LZRW) {
        lzrw::DecodeState state{};
        Require(lzrw::Decompress(state, data, out).status == lzrw::DecodeStatus::Full,
                "an LZRW page handed on does not decode whole");
    } else if (page.method == GDI_METHOD_M9) {
        const m9::DecodeResult r = m9::Decode(data, page.bytesPerLine, {}, out);
        Require(r.status == m9::DecodeStatus::Full && r.consumed == data.size(),
                "an M9 page handed on does not decode whole");
    } else {
        Require(page.method == 0 && data.size() == plain, "a stored page of the wrong size");
    }
    return tslib::PAGE_DONE;
}

// A root of this process with the spool directory C:\SPOOL, the library attached.
fs::path SetUpOnce() {
    char pattern[] = "/tmp/reader-fuzz-XXXXXX";
    Require(mkdtemp(pattern) != nullptr, "no temporary root");
    const fs::path root = pattern;
    tsroot::SetRootDir(root);
    fs::create_directories(root / "C" / "WINNT" / "system32");
    fs::create_directories(root / "C" / "SPOOL");
    std::ofstream(root / "C" / "WINNT" / "system32" / "NQGDI.INI")
        << "[Spooler]\nSpoolDir=C:\\SPOOL\n";
    std::ofstream(root / "fakeport").flush();
    std::ofstream(tsportlib::SettingsPath())
        << "[Port]\nTransport=device\nDevice=" << (root / "fakeport").string() << "\n";
    tslib::SetPortLibraryResolver(tsportlib::EntryPoint);
    Require(tslib::AttachProcess(nullptr) != FALSE, "the library did not attach");
    tslib::BindPageTransmission(TakePage);
    return root / "C" / "SPOOL" / kJobName;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path job = SetUpOnce();
    std::ofstream(job, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const std::string path = std::string("C:\\SPOOL\\") + kJobName;

    WORD settings[6] = {};
    SPOOLER_IsGDIFile(path.c_str(), settings);
    char title[64];
    SPOOLER_GetGDITitle(path.c_str(), title);
    SPOOLER_GetGDIPage(path.c_str());
    for (WORD page : {WORD{1}, WORD{2}, WORD{101}, WORD{10000}}) {
        GetJobSourceAndSize(path.c_str(), page);
    }

    int calls = 0;
    for (DWORD r = 1; r == 1 || r == 3; ++calls) {
        Require(calls < kCallBound, "the print call did not end the job");
        r = SPOOLER_GDIPrintAPage(kJobName, 1);
    }
    SPOOLER_GDIPrintAPage(kJobName, 0);
    Require(!tslib::Reader().file.has_value(), "the job file stayed open");
    return 0;
}
