// A temporary root laid out as the installation leaves it, for one job of the
// job benchmark: the Windows and system directories, the spool directory,
// NQGDI.INI naming it, the library's string module beside, the port
// library's settings. Removed again when the object goes.
#pragma once

#include "ts_portlib.h"
#include "ts_root.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace jobbench {

class BenchRoot {
  public:
    BenchRoot() {
        char pattern[] = "/tmp/nqtslib-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            throw std::runtime_error("no temporary root");
        }
        root_ = pattern;
        tsroot::SetRootDir(root_);
        const std::filesystem::path system = root_ / "C" / "WINNT" / "system32";
        std::filesystem::create_directories(system);
        std::filesystem::create_directories(SpoolDir());
        std::ofstream(system / "NQGDI.INI") << "[Spooler]\nSpoolDir=C:\\SPOOL\\\n";
        std::filesystem::copy_file(NQTSLIB_RES, system / "NQTSLIB.RES");
        // The transport is bound to the in-process printer; only the read timeout is read here.
        std::ofstream(tsportlib::SettingsPath()) << "[Port]\nTransport=emulator\nReadTimeout=10\n";
    }
    ~BenchRoot() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    BenchRoot(const BenchRoot&) = delete;
    BenchRoot& operator=(const BenchRoot&) = delete;

    const std::filesystem::path& Dir() const { return root_; }
    std::filesystem::path SpoolDir() const { return root_ / "C" / "SPOOL"; }

    // Stores a job file in the spool directory under a plain name.
    void StoreJobFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
        std::ofstream out(SpoolDir() / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            throw std::runtime_error("job file not written");
        }
    }

  private:
    std::filesystem::path root_;
};

} // namespace jobbench
