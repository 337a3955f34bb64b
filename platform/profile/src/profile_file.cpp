#include "profile_file.h"

#include "ts_root.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace tsprofile {
namespace fs = std::filesystem;
namespace {

constexpr const char* kWindowsDirectory = "C:\\WINNT\\";

// A name without a directory means the Windows directory; NULL means WIN.INI.
std::optional<fs::path> HostFile(const std::optional<std::string>& fileName) {
    std::string name = fileName.value_or("WIN.INI");
    if (name.find_first_of("\\/:") == std::string::npos) {
        name = kWindowsDirectory + name;
    }
    return tsroot::HostPath(name);
}

// An open file descriptor, closed when it goes.
class Fd {
  public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    void reset(int fd) {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        fd_ = fd;
    }

  private:
    int fd_;
};

// The whole-file lock of a profile. It lives in a lock file of our own, not
// on the profile itself, so that it survives the rename that replaces the
// profile. The name comes from the host path without regard to case, since
// two callers may spell a file that does not exist yet differently.
class ProfileLock {
  public:
    ProfileLock(const fs::path& host, bool exclusive) {
        std::string key = host.lexically_normal().string();
        std::transform(key.begin(), key.end(), key.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        uint64_t hash = 14695981039346656037ull;
        for (unsigned char c : key) {
            hash = (hash ^ c) * 1099511628211ull;
        }
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, "-%016llx.lock",
                      static_cast<unsigned long long>(hash));
        std::string file = host.filename().string().substr(0, 64);
        fs::path lockPath = tsroot::StateDir("locks") / ("profile-" + file + suffix);
        fd_.reset(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
        if (fd_.get() < 0) {
            return;
        }
        int rc;
        do {
            rc = ::flock(fd_.get(), exclusive ? LOCK_EX : LOCK_SH);
        } while (rc != 0 && errno == EINTR);
        locked_ = rc == 0;
    }
    ~ProfileLock() {
        if (locked_) {
            ::flock(fd_.get(), LOCK_UN);
        }
    }
    bool locked() const { return locked_; }

  private:
    Fd fd_;
    bool locked_ = false;
};

enum class ReadStatus { Ok, Absent, Failed };

ReadStatus ReadAll(const fs::path& path, std::string& out) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        return errno == ENOENT ? ReadStatus::Absent : ReadStatus::Failed;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return ReadStatus::Failed;
    }
    out.clear();
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return ReadStatus::Failed;
        }
        if (n == 0) {
            return ReadStatus::Ok;
        }
        out.append(buf, static_cast<size_t>(n));
    }
}


} // namespace

std::optional<IniDocument> ReadProfile(const std::optional<std::string>& fileName) {
    auto host = HostFile(fileName);
    if (!host) {
        return std::nullopt;
    }
    ProfileLock lock(*host, false);
    if (!lock.locked()) {
        return std::nullopt;
    }
    // Resolved again under the lock: the file may have been created meanwhile
    // with another case.
    host = HostFile(fileName);
    std::string content;
    if (!host || ReadAll(*host, content) != ReadStatus::Ok) {
        return std::nullopt;
    }
    return IniDocument::Parse(content);
}

bool UpdateProfile(const std::optional<std::string>& fileName,
                   const std::function<bool(IniDocument&)>& edit) {
    auto host = HostFile(fileName);
    if (!host) {
        return false;
    }
    ProfileLock lock(*host, true);
    if (!lock.locked()) {
        return false;
    }
    host = HostFile(fileName);
    std::string content;
    ReadStatus status = host ? ReadAll(*host, content) : ReadStatus::Failed;
    if (status == ReadStatus::Failed) {
        return false; // never replace a file we could not read
    }
    IniDocument doc = IniDocument::Parse(content);
    if (!edit(doc)) {
        return true;
    }
    return tsroot::ReplaceFileAtomically(*host, doc.Serialize());
}

} // namespace tsprofile
