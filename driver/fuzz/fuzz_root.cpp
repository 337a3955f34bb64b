/*
 * Lays out, in a new temporary folder, the system directories the driver expects, with its modules
 * and a settings file, then binds the driver's entry point in-process. The folder is set as the
 * root before the driver is bound. One instance serves the whole process, so files left by one
 * input are visible to the next until they are removed.
 */
#include "fuzz_root.h"

#include "ts_root.h"
#include "tsgdi.h"

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Names the same folder as kDriverDir, in the driver's own form; change both together.
constexpr char16_t kDriverPath[] = u"C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\TSGDI.DLL";
constexpr char kDriverDir[] = "C/WINNT/system32/spool/drivers/w32x86/3";
constexpr char kSystemDir[] = "C/WINNT/system32";

void Write(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

FuzzRoot::FuzzRoot() {
    std::string pattern = (fs::temp_directory_path() / "driver-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    dir = pattern;
    tsroot::SetRootDir(dir);
    fs::create_directories(dir / kDriverDir);
    fs::create_directories(dir / kSystemDir / "TSSPOOL");
    const fs::path modules = TS_MODULES_DIR;
    fs::copy_file(modules / "TSGDI.RES", dir / kDriverDir / "TSGDI.RES");
    fs::copy_file(modules / "NQGDIRC.DLL", dir / kDriverDir / "NQGDIRC.DLL");
    // The driver runs in-process; its image file only has to exist.
    Write(dir / kDriverDir / "TSGDI.DLL", "\x7f"
                                          "ELF");
    WriteIni("[Printer]\r\nPrinterModel=68\r\n[Directory]\r\nGdiFileDir=C:\\WINNT\\system32\\\r\n");
    driver = tsengine::Driver::FromEntry(DrvEnableDriver, kDriverPath);
    if (driver == nullptr) {
        std::abort();
    }
}

FuzzRoot::~FuzzRoot() {
    // The driver is released while its files still exist; the error code keeps a failed removal
    // from throwing out of the destructor.
    driver.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void FuzzRoot::WriteIni(std::string_view bytes) const {
    Write(dir / kSystemDir / "NQGDI.INI", bytes);
}

void FuzzRoot::RemoveTempFiles() const {
    for (const auto& entry : fs::directory_iterator(dir / kSystemDir)) {
        // The settings file and folders such as TSSPOOL stay for the next input.
        if (entry.is_regular_file() && entry.path().filename() != "NQGDI.INI") {
            fs::remove(entry.path());
        }
    }
}

FuzzRoot& TheRoot() {
    static FuzzRoot root;
    return root;
}
