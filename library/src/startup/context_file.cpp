#include "context_file.h"

#include "library_log.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tslib {
namespace {

constexpr off_t kGateByte = 0;
constexpr off_t kPresenceByte = 1;

bool Lock(int fd, off_t byte, short type, bool wait) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    for (;;) {
        if (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock) == 0) {
            return true;
        }
        if (errno != EINTR) {
            return false;
        }
    }
}

// True while the path still names the file behind fd (a last detach may have
// removed it between our open and our taking the gate).
bool StillNamed(int fd, const std::filesystem::path& path) {
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) != 0 || lstat(path.c_str(), &named) != 0) {
        return false;
    }
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// A regular file of this user, writable by nobody else.
bool SafeFile(int fd) {
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        return false;
    }
    if ((info.st_mode & 077) != 0 && fchmod(fd, 0600) != 0) {
        return false;
    }
    return true;
}

constexpr char kLogSubject[] = "MapFile.tmp";

// What lies at path when it is not a regular file of this user, in words;
// empty when it is one, or when nothing is there.
std::string Stranger(const std::filesystem::path& path, bool* isDirectory) {
    struct stat info {};
    *isDirectory = false;
    if (lstat(path.c_str(), &info) != 0) {
        return {};
    }
    if (S_ISLNK(info.st_mode)) {
        return "is a link";
    }
    if (S_ISDIR(info.st_mode)) {
        *isDirectory = true;
        return "is a directory";
    }
    if (!S_ISREG(info.st_mode)) {
        return "is not a regular file";
    }
    if (info.st_uid != geteuid()) {
        return "belongs to user " + std::to_string(info.st_uid);
    }
    return {};
}

// Makes room for the library's own file where something else lies: the name
// alone is removed (never what a link points to), and a directory is left
// for the user to remove. False, with the reason in the log, when it stays.
bool ClearStranger(const std::filesystem::path& path) {
    bool isDirectory = false;
    const std::string what = Stranger(path, &isDirectory);
    if (what.empty()) {
        return true;
    }
    if (isDirectory || unlink(path.c_str()) != 0) {
        LogLine(kLogSubject, path.string() + " " + what +
                                 " and cannot be replaced: remove it, then load the library again");
        return false;
    }
    LogLine(kLogSubject, "warning: " + path.string() + " " + what + "; replaced by a new file");
    return true;
}

} // namespace

bool ContextFile::Attach(const std::filesystem::path& path, size_t size,
                         const std::function<bool(void*, bool)>& setUp) {
    if (fd_ >= 0) {
        return false;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!ClearStranger(path)) {
            return false;
        }
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            if (errno == ELOOP || errno == EISDIR) {
                continue; // something else took the name meanwhile: judge it again
            }
            LogLine(kLogSubject, "cannot open " + path.string() + ": " + std::strerror(errno));
            return false;
        }
        if (!SafeFile(fd) || !Lock(fd, kGateByte, F_WRLCK, true)) {
            close(fd);
            return false;
        }
        if (!StillNamed(fd, path)) {
            close(fd); // removed by a last detach meanwhile: start over on the new file
            continue;
        }
        bool first = Lock(fd, kPresenceByte, F_WRLCK, false);
        bool ready = true;
        if (first) {
            // Alone: whatever the file holds was left by processes that are gone.
            ready = ftruncate(fd, 0) == 0 && ftruncate(fd, static_cast<off_t>(size)) == 0;
            ready = ready && Lock(fd, kPresenceByte, F_RDLCK, false);
        } else {
            struct stat info {};
            ready = Lock(fd, kPresenceByte, F_RDLCK, false) && fstat(fd, &info) == 0;
            if (ready && static_cast<size_t>(info.st_size) < size) {
                ready = ftruncate(fd, static_cast<off_t>(size)) == 0;
            }
        }
        void* view = MAP_FAILED;
        if (ready) {
            view = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        }
        if (view == MAP_FAILED) {
            if (first) {
                unlink(path.c_str());
            }
            close(fd);
            return false;
        }
        path_ = path;
        fd_ = fd;
        view_ = view;
        size_ = size;
        if (!setUp(view, first)) {
            Close(true);
            return false;
        }
        Lock(fd_, kGateByte, F_UNLCK, false);
        return true;
    }
    return false;
}

void ContextFile::Detach(const std::function<void()>& beforeUnmap) {
    if (fd_ < 0) {
        return;
    }
    Lock(fd_, kGateByte, F_WRLCK, true);
    if (beforeUnmap) {
        beforeUnmap();
    }
    Close(true);
}

void ContextFile::Close(bool removeIfLast) {
    // Called with the gate held. Last one out: nobody else holds the presence byte.
    if (removeIfLast && Lock(fd_, kPresenceByte, F_WRLCK, false) && StillNamed(fd_, path_)) {
        unlink(path_.c_str());
    }
    munmap(view_, size_);
    close(fd_); // lets go of both locks
    fd_ = -1;
    view_ = nullptr;
    size_ = 0;
}

} // namespace tslib
