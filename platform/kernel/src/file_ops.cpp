// Operations on files and folders by name.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "file_object.h"
#include "paths.h"

namespace fs = std::filesystem;
using namespace tskernel;

namespace {

// The callback runs while narrow is still alive, so the pointer is valid for the call but must not
// be kept by f.
template <typename F> auto WithNarrow(LPCWSTR path, F f) {
    auto narrow = NarrowArg(path);
    return f(narrow ? narrow->c_str() : nullptr);
}

// Looks at the entry itself, so a symbolic link with a missing target still counts as existing.
bool Exists(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

} // namespace

BOOL WINAPI DeleteFileA(LPCSTR path) {
    auto host = ToHost(path);
    if (!host) {
        return FALSE;
    }
    struct stat st {};
    // The entry itself is examined, not what it links to, which matches unlink: deleting a link
    // leaves its target alone.
    if (::lstat(host->c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno, *host));
        return FALSE;
    }
    if (S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Refused while any handle (of any process) that did not share delete is open; see files.cpp.
    int fd = S_ISREG(st.st_mode) ? ::open(host->c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC) : -1;
    // An exclusive lock can't be had while another open file holds a lock on it, and LOCK_NB turns
    // that into an error instead of a wait. The descriptor stays open across unlink, so the lock
    // is held until the name is gone. If the file can't be opened, or is not a regular one, the
    // test is skipped and unlink decides.
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        SetLastError(ERROR_SHARING_VIOLATION);
        return FALSE;
    }
    int rc = ::unlink(host->c_str());
    // Saved at once, because close may overwrite errno.
    int err = errno;
    if (fd >= 0) {
        ::close(fd);
    }
    if (rc != 0) {
        SetLastError(ErrorFromErrno(err, *host));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI DeleteFileW(LPCWSTR path) {
    return WithNarrow(path, DeleteFileA);
}

BOOL WINAPI CopyFileA(LPCSTR from, LPCSTR to, BOOL failIfExists) {
    if (from == nullptr || to == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // Opened before the target, so a missing source fails without creating or emptying anything.
    auto source =
        OpenHostFile(from, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     OPEN_EXISTING, nullptr);
    if (!source) {
        return FALSE;
    }
    // Copying a file onto itself would truncate it before reading: Windows refuses it.
    if (auto host = ToHost(to)) {
        struct stat a {
        }, b{};
        // Device and inode are compared instead of names, so another spelling, a hard link or a
        // symbolic link to the source is caught too.
        if (::fstat(source->descriptor->fd, &a) == 0 && ::stat(host->c_str(), &b) == 0 &&
            a.st_dev == b.st_dev && a.st_ino == b.st_ino) {
            SetLastError(failIfExists ? ERROR_FILE_EXISTS : ERROR_SHARING_VIOLATION);
            return FALSE;
        }
    }
    // With failIfExists the creation itself refuses an existing file, so no separate check can go
    // stale before the open.
    auto target =
        OpenHostFile(to, GENERIC_WRITE, 0, failIfExists ? CREATE_NEW : CREATE_ALWAYS, nullptr);
    if (!target) {
        return FALSE;
    }
    int in = source->descriptor->fd;
    int out = target->descriptor->fd;
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            SetLastError(ErrorFromErrno(errno));
            return FALSE;
        }
        if (n == 0) {
            break;
        }
        // A write may take only a part: if 40000 of 65536 bytes go out, the next round asks for
        // the other 25536.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer.data() + done, static_cast<size_t>(n - done));
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w <= 0) {
                // A write that takes nothing sets no errno, so it is reported as a full disk;
                // retrying could loop forever.
                SetLastError(w < 0 ? ErrorFromErrno(errno) : ERROR_DISK_FULL);
                return FALSE;
            }
            done += w;
        }
    }
    // Windows keeps the last write time of the source.
    struct stat st {};
    // Done after the last write, since each write would move the modification time again. The
    // array order is access time, then modification time.
    if (::fstat(in, &st) == 0) {
        struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
    }
    return TRUE;
}

BOOL WINAPI CopyFileW(LPCWSTR from, LPCWSTR to, BOOL failIfExists) {
    auto a = NarrowArg(from);
    auto b = NarrowArg(to);
    return CopyFileA(a ? a->c_str() : nullptr, b ? b->c_str() : nullptr, failIfExists);
}

BOOL WINAPI MoveFileA(LPCSTR from, LPCSTR to) {
    auto source = ToHost(from);
    if (!source) {
        return FALSE;
    }
    auto target = ToHost(to);
    if (!target) {
        return FALSE;
    }
    // Tested before the target, so a missing source is reported as such even when the target
    // exists.
    if (!Exists(*source)) {
        SetLastError(MissingError(*source));
        return FALSE;
    }
    // Moving onto the same file under another case is a rename, not a clash.
    struct stat a {
    }, b{};
    bool same = ::lstat(source->c_str(), &a) == 0 && ::lstat(target->c_str(), &b) == 0 &&
                a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    // Identical host paths leave nothing to rename.
    if (same && *source == *target) {
        return TRUE;
    }
    if (!same && Exists(*target)) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    // RENAME_NOREPLACE makes the kernel refuse a target that appeared after the check above. It
    // has to be left out when both names are the same file, because the target then exists and the
    // call would fail with EEXIST.
    if (::renameat2(AT_FDCWD, source->c_str(), AT_FDCWD, target->c_str(),
                    same ? 0 : RENAME_NOREPLACE) != 0) {
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : ErrorFromErrno(errno, *target));
        return FALSE;
    }
    return TRUE;
}

// MOVEFILE_REPLACE_EXISTING replaces a file (not a directory) at the target in
// one step; other flags are not supported.
BOOL WINAPI MoveFileExA(LPCSTR from, LPCSTR to, DWORD flags) {
    if (flags == 0) {
        return MoveFileA(from, to);
    }
    if (flags != MOVEFILE_REPLACE_EXISTING) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto source = ToHost(from);
    // The second path is converted only if the first succeeded, so an error from the first is not
    // overwritten.
    auto target = source ? ToHost(to) : std::nullopt;
    if (!source || !target) {
        return FALSE;
    }
    struct stat st {};
    // Tested here because rename would let a directory replace an empty one.
    if (::lstat(target->c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // The target name refers to the old file or the new one at any moment and is never absent in
    // between.
    if (::rename(source->c_str(), target->c_str()) != 0) {
        SetLastError(ErrorFromErrno(errno, *source));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI MoveFileW(LPCWSTR from, LPCWSTR to) {
    auto a = NarrowArg(from);
    auto b = NarrowArg(to);
    return MoveFileA(a ? a->c_str() : nullptr, b ? b->c_str() : nullptr);
}

DWORD WINAPI GetFileAttributesA(LPCSTR path) {
    auto host = ToHost(path);
    if (!host) {
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat st {};
    // Follows links, unlike DeleteFileA, so a link is described by its target and a dangling one
    // fails.
    if (::stat(host->c_str(), &st) != 0) {
        SetLastError(ErrorFromErrno(errno, *host));
        return INVALID_FILE_ATTRIBUTES;
    }
    DWORD attributes = 0;
    if (S_ISDIR(st.st_mode)) {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    }
    // Only the owner's write bit counts, whoever runs the program: mode 0444 is read-only, 0644 is
    // not.
    if ((st.st_mode & S_IWUSR) == 0) {
        attributes |= FILE_ATTRIBUTE_READONLY;
    }
    // NORMAL is used only on its own, when no other attribute applies.
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

DWORD WINAPI GetFileAttributesW(LPCWSTR path) {
    return WithNarrow(path, GetFileAttributesA);
}

BOOL WINAPI CreateDirectoryA(LPCSTR path, LPSECURITY_ATTRIBUTES) {
    auto host = ToHost(path);
    if (!host) {
        return FALSE;
    }
    if (::mkdir(host->c_str(), 0777) != 0) {
        // One level is created per call, so ENOENT from mkdir means that a parent folder is
        // missing, which is a path error rather than a file error.
        SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : ErrorFromErrno(errno, *host));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI CreateDirectoryW(LPCWSTR path, LPSECURITY_ATTRIBUTES sa) {
    auto narrow = NarrowArg(path);
    return CreateDirectoryA(narrow ? narrow->c_str() : nullptr, sa);
}

BOOL WINAPI RemoveDirectoryA(LPCSTR path) {
    auto host = ToHost(path);
    if (!host) {
        return FALSE;
    }
    // rmdir removes only an empty folder; the contents are never deleted here.
    if (::rmdir(host->c_str()) != 0) {
        // ENOTDIR is singled out so that naming a file gives ERROR_DIRECTORY.
        SetLastError(errno == ENOTDIR ? ERROR_DIRECTORY : ErrorFromErrno(errno, *host));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI RemoveDirectoryW(LPCWSTR path) {
    return WithNarrow(path, RemoveDirectoryA);
}
