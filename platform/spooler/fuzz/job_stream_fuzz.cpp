// Fuzz target for the port monitor's job-stream parser: the bytes go to a
// JobWriter in pieces, in a temporary root whose spool directory exists, with
// the library's PortMonitorSpoolAJob replaced by a stub. A stored job must be
// a GDI file that reads back, and nothing else may stay in the spool
// directory. Seeds are in seeds/: the first byte picks the piece size, the
// rest is the stream.
#include "gdi_file.h"
#include "ts_root.h"
#include "ts_spooler.h"
#include "winprofile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr char kIni[] = "C:\\WINNT\\system32\\NQGDI.INI";

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// The temporary root, removed when the fuzzer exits.
struct Root {
    fs::path dir;
    fs::path spool;
    Root() {
        std::string pattern = (fs::temp_directory_path() / "job-stream-fuzz-XXXXXX").string();
        Check(::mkdtemp(pattern.data()) != nullptr);
        dir = pattern;
        tsroot::SetRootDir(dir);
        fs::create_directories(dir / "C" / "WINNT" / "system32");
        spool = dir / "C" / "Spool";
        fs::create_directories(spool);
        Check(WritePrivateProfileStringA("Spooler", "SpoolDir", "C:\\Spool", kIni));
        tsspooler::SetSpoolAJobCall([](WORD, WORD) -> std::optional<DWORD> { return 1; });
    }
    ~Root() {
        tsspooler::SetSpoolAJobCall(nullptr);
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

std::vector<std::byte> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string s((std::istreambuf_iterator<char>(in)), {});
    const auto* b = reinterpret_cast<const std::byte*>(s.data());
    return {b, b + s.size()};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Root root;
    if (size == 0) {
        return 0;
    }
    const size_t piece = data[0] == 0 ? size : size_t{data[0]} * 37;
    const auto stream = std::as_bytes(std::span(data + 1, size - 1));
    tsspooler::JobResult result;
    {
        tsspooler::JobWriter writer;
        for (size_t at = 0; at < stream.size(); at += piece) {
            writer.Write(stream.subspan(at, std::min(piece, stream.size() - at)));
        }
        result = writer.Close();
        Check(writer.Close().status == tsspooler::JobStatus::AlreadyClosed);
    }
    const bool stored = result.status == tsspooler::JobStatus::Stored;
    Check(stored == !result.fileName.empty());
    if (stored) {
        const std::vector<std::byte> file = ReadFile(root.spool / result.fileName);
        GdiPageHeader header;
        Check(LoadPageHeader(file, header) && header.pageCount >= 1);
        fs::remove(root.spool / result.fileName);
        WritePrivateProfileStringA("JobDescriptions", result.fileName.c_str(), nullptr, kIni);
    }
    // A refused stream leaves nothing behind, a stored one only its job file.
    Check(fs::is_empty(root.spool));
    return 0;
}
