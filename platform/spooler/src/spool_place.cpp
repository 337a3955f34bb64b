#include "spool_place.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "nqgdi_ini.h"
#include "ts_root.h"
#include "winkernel.h"
#include "winprofile.h"

namespace tsspooler {
namespace fs = std::filesystem;
namespace {

constexpr char kDefaultSpoolDir[] = "E:\\Spooltest";
constexpr DWORD kSpoolDirChars = 144;
constexpr char kNumberFile[] = "job-number";

// The counter file, locked for as long as this object lives.
class LockedCounter {
  public:
    LockedCounter() {
        const fs::path path = tsroot::StateDir("spooler") / kNumberFile;
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~LockedCounter() {
        if (fd_ >= 0) {
            ::close(fd_); // also releases the lock
        }
    }
    LockedCounter(const LockedCounter&) = delete;
    LockedCounter& operator=(const LockedCounter&) = delete;

    bool ok() const { return fd_ >= 0; }

    // The last number, 0 when none (or the file holds nonsense).
    WORD Read() const {
        char text[16] = {};
        const ssize_t n = ::pread(fd_, text, sizeof text - 1, 0);
        if (n <= 0) {
            return 0;
        }
        char* end = nullptr;
        const unsigned long value = std::strtoul(text, &end, 10);
        return value <= 0xFFFF ? static_cast<WORD>(value) : 0;
    }

    void Write(WORD number) const {
        char text[16];
        const int n = std::snprintf(text, sizeof text, "%u\n", unsigned{number});
        if (::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, text, static_cast<size_t>(n), 0) == n) {
            return;
        }
        // A lost counter only means the next job starts looking at 1 again.
    }

  private:
    int fd_ = -1;
};

std::string Join(const std::string& dir, const std::string& name) {
    return dir + "\\" + name;
}

} // namespace

std::string NqgdiIniPath() {
    char dir[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryA(dir, sizeof dir);
    const std::string system =
        n > 0 && n < sizeof dir ? std::string(dir, n) : "C:\\WINNT\\system32";
    return Join(system, nqgdi_ini::FileName);
}

std::optional<SpoolDir> FindSpoolDir(std::string& error) {
    // Read with room beyond the field, so that a directory too long for the
    // library's field is refused rather than cut to a prefix.
    char text[kSpoolDirChars * 4] = {};
    const DWORD n =
        GetPrivateProfileStringA(nqgdi_ini::Spooler::Section, nqgdi_ini::Spooler::SpoolDir,
                                 kDefaultSpoolDir, text, sizeof text, NqgdiIniPath().c_str());
    if (n >= kSpoolDirChars) {
        error = "the spool directory ([Spooler] SpoolDir) is " + std::to_string(n) +
                " characters long, more than the " + std::to_string(kSpoolDirChars - 1) +
                " it may have";
        return std::nullopt;
    }
    std::string windows(text, n);
    if (!windows.empty() && windows.back() == '\\') {
        windows.pop_back();
    }
    // An empty directory stands for the root of the current drive, as it
    // does when the library joins it with a file name.
    auto host = tsroot::HostPath(windows.empty() ? std::string("\\") : windows);
    std::error_code ec;
    if (!host || !fs::is_directory(*host, ec)) {
        error = "the spool directory \"" + windows + "\" ([Spooler] SpoolDir) is not a directory";
        return std::nullopt;
    }
    return SpoolDir{windows, *host};
}

std::string JobFileName(WORD number) {
    char name[16];
    std::snprintf(name, sizeof name, "GDI%X.TMP", unsigned{number});
    return name;
}

std::optional<PublishedJob> PublishJobFile(TempFile& file, const SpoolDir& dir,
                                           std::string& error) {
    LockedCounter counter;
    if (!counter.ok()) {
        error = std::string("cannot take the job number: ") + std::strerror(errno);
        return std::nullopt;
    }
    WORD number = counter.Read();
    for (unsigned tries = 0; tries < 0xFFFF; ++tries) {
        number = number == 0xFFFF ? 1 : static_cast<WORD>(number + 1);
        const std::string name = JobFileName(number);
        const std::string windows = Join(dir.windowsPath, name);
        // Names are matched without regard to case, as Windows does.
        auto target = tsroot::HostPath(windows);
        std::error_code ec;
        if (!target || fs::exists(fs::symlink_status(*target, ec))) {
            continue;
        }
        int err = 0;
        if (file.Publish(*target, err)) {
            counter.Write(number);
            return PublishedJob{number, name, windows};
        }
        if (err != EEXIST) {
            error = "cannot store " + windows + ": " + std::strerror(err);
            return std::nullopt;
        }
    }
    error = "every job file name is taken in " + dir.windowsPath;
    return std::nullopt;
}

bool RecordTitle(const std::string& fileName, const std::string& title) {
    return WritePrivateProfileStringA(nqgdi_ini::JobDescriptions::Section, fileName.c_str(),
                                      title.empty() ? nullptr : title.c_str(),
                                      NqgdiIniPath().c_str()) != FALSE;
}

} // namespace tsspooler
