// CreateFile and the calls on an open file handle.
//
// Deleting a file that is open: Windows refuses it unless every opener allowed it with
// FILE_SHARE_DELETE, and the system relies on that (the first process to load the library
// is the one whose delete of the shared file succeeds). Each handle opened without
// FILE_SHARE_DELETE therefore holds a shared flock() on its descriptor, and DeleteFile takes
// an exclusive one without waiting; the lock lives as long as the descriptor, which views of
// the file keep open too. A crashed process's locks go with its descriptors.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <system_error>

#include "file_object.h"
#include "paths.h"
#include "ts_clock.h"

namespace tskernel {
namespace fs = std::filesystem;

// Opens host files behind Windows file handles and carries out reads, writes, seeks, resizing and
// flushing on them with POSIX calls. OpenHostFile translates the path, opens, locks, checks and
// truncates in that order, and CreateFileA puts the resulting OpenFile behind a handle. The later
// calls look the OpenFile up again, and those that transfer data or resize test canRead or
// canWrite first. The file position is the descriptor's own offset, so SetFilePointer decides
// where plain reads and writes go and where SetEndOfFile cuts. A Descriptor owns its fd and closes
// it on destruction.
Descriptor::~Descriptor() {
    if (fd >= 0) {
        ::close(fd);
    }
}

namespace {

// Opens the final component without following a link; a link is followed only when what it
// leads to lies inside the root (the folders above were checked by the translation).
int OpenNoEscape(const fs::path& host, int flags, mode_t mode) {
    // O_NOFOLLOW makes the open fail with ELOOP if the last component is a link, and only that
    // case goes on below. With O_CREAT and O_EXCL a link gives EEXIST instead, which goes straight
    // back to the caller with errno untouched.
    int fd = ::open(host.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != ELOOP) {
        return fd;
    }
    std::error_code ec;
    fs::path target = fs::read_symlink(host, ec);
    if (ec) {
        errno = EACCES;
        return -1;
    }
    // A relative link counts from the folder that holds it, not from the process's working
    // directory: a link /r/a/x to ../b/f becomes /r/a/../b/f before it is resolved.
    if (target.is_relative()) {
        target = host.parent_path() / target;
    }
    // weakly_canonical accepts a target that does not exist, so a missing file is reported by the
    // open below rather than as EACCES here.
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (ec || !ToWindows(resolved)) {
        errno = EACCES;
        return -1;
    }
    // The resolved path should no longer end in a link. O_NOFOLLOW stays on so that a link placed
    // there since the check makes the open fail instead of being followed.
    return ::open(resolved.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

// Device and inode together identify a file, whatever its name. If the path no longer exists, stat
// fails and the answer is false, which the caller treats like a replaced file.
bool SameFile(int fd, const fs::path& host) {
    struct stat a {
    }, b{};
    return ::fstat(fd, &a) == 0 && ::stat(host.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

} // namespace

// Returns null on failure, and writes *existed only on success. The caller may pass null for
// existed if it does not need to know whether the file was there before.
std::shared_ptr<OpenFile> OpenHostFile(const std::string& windowsPath, DWORD access, DWORD share,
                                       DWORD disposition, bool* existed) {
    auto host = ToHost(windowsPath);
    if (!host) {
        return nullptr;
    }
    bool canRead = (access & (GENERIC_READ | GENERIC_ALL)) != 0;
    bool canWrite = (access & (GENERIC_WRITE | GENERIC_ALL)) != 0;
    // Access with neither read nor write still opens O_RDONLY, since POSIX needs some mode.
    // canRead stays false, so ReadFile refuses such a handle while size and time queries work.
    int flags = canRead && canWrite ? O_RDWR : canWrite ? O_WRONLY : O_RDONLY;
    // The range test relies on the five dispositions being consecutive numbers. Truncating needs
    // write access because ftruncate works only on a writable descriptor.
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING ||
        (disposition == TRUNCATE_EXISTING && !canWrite)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::error_code ec;
    // Tested up front because POSIX would let a directory be opened read-only.
    if (fs::is_directory(*host, ec)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // A few rounds: the file may be deleted or replaced between the open and the lock.
    for (int attempt = 0; attempt < 50; ++attempt) {
        int fd = -1;
        // Set afresh in each round, because a file found in one round may be gone in the next and
        // then be created here.
        bool had = true;
        switch (disposition) {
        case CREATE_NEW:
            fd = OpenNoEscape(*host, flags | O_CREAT | O_EXCL, 0666);
            had = false;
            if (fd < 0 && errno == EEXIST) {
                SetLastError(ERROR_FILE_EXISTS);
                return nullptr;
            }
            break;
        case CREATE_ALWAYS:
        case OPEN_ALWAYS:
            // The exclusive create comes first because its outcome shows, in one step, whether
            // this call made the file. A plain O_CREAT would open either way and leave had
            // unknown.
            fd = OpenNoEscape(*host, flags | O_CREAT | O_EXCL, 0666);
            had = false;
            if (fd < 0 && errno == EEXIST) {
                had = true;
                fd = OpenNoEscape(*host, flags, 0);
            }
            break;
        case OPEN_EXISTING:
        case TRUNCATE_EXISTING:
            fd = OpenNoEscape(*host, flags, 0);
            break;
        }
        if (fd < 0) {
            // Only ENOENT from the second open is retried. With had still false it came from the
            // create, which means for instance a missing folder, and another round would not help.
            if (errno == ENOENT && had &&
                (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)) {
                continue; // deleted between the two opens
            }
            SetLastError(ErrorFromErrno(errno, *host));
            return nullptr;
        }
        // From here the descriptor has an owner, so each continue or return below closes it and
        // gives up its lock.
        auto descriptor = std::make_shared<Descriptor>(fd);
        if ((share & FILE_SHARE_DELETE) == 0) {
            // A delete holds its exclusive lock only for an instant; should anything else hold
            // one for long, the file is opened without the lock after about a second.
            for (int spin = 0; spin < 5000 && ::flock(fd, LOCK_SH | LOCK_NB) != 0; ++spin) {
                // An error other than a held lock, such as a file system without flock, will not
                // pass by waiting, so the open goes on without the lock.
                if (errno != EWOULDBLOCK) {
                    break;
                }
                ::usleep(200);
            }
            // This has to follow the lock. A delete may have finished between the open and the
            // lock, leaving fd on a file that no longer has this name; a check made before locking
            // could miss that.
            if (!SameFile(fd, *host)) {
                continue; // it was deleted under us: open what is there now
            }
        }
        // Truncation waits until the lock and the identity check are done, which is why O_TRUNC is
        // not among the open flags. A file just created is already empty and is left alone.
        bool truncate = (disposition == CREATE_ALWAYS && had) || disposition == TRUNCATE_EXISTING;
        if (truncate && ::ftruncate(fd, 0) != 0) {
            SetLastError(ErrorFromErrno(errno, *host));
            return nullptr;
        }
        auto file = std::make_shared<OpenFile>();
        file->descriptor = std::move(descriptor);
        file->canRead = canRead;
        file->canWrite = canWrite;
        if (existed != nullptr) {
            *existed = had;
        }
        return file;
    }
    // Reached only when all 50 rounds ended in a continue, that is, when the file kept changing
    // under the call.
    SetLastError(ERROR_SHARING_VIOLATION);
    return nullptr;
}

} // namespace tskernel

using namespace tskernel;

HANDLE WINAPI CreateFileA(LPCSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES,
                          DWORD disposition, DWORD, HANDLE) {
    if (path == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    bool existed = false;
    auto file = OpenHostFile(path, access, share, disposition, &existed);
    if (!file) {
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = AddHandle(std::move(file));
    // Last error is meaningful even on success here: opening an existing file with CREATE_ALWAYS
    // or OPEN_ALWAYS returns a valid handle together with ERROR_ALREADY_EXISTS. It is set after
    // AddHandle so that it is the last value written.
    bool reportExisting = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    SetLastError(reportExisting ? ERROR_ALREADY_EXISTS : NO_ERROR);
    return handle;
}

HANDLE WINAPI CreateFileW(LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa,
                          DWORD disposition, DWORD flags, HANDLE templateFile) {
    // narrow must outlive the call, since the pointer passed on belongs to it. If it is empty,
    // null goes through and CreateFileA reports ERROR_PATH_NOT_FOUND.
    auto narrow = NarrowArg(path);
    return CreateFileA(narrow ? narrow->c_str() : nullptr, access, share, sa, disposition, flags,
                       templateFile);
}

BOOL WINAPI ReadFile(HANDLE handle, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED ov) {
    // Cleared before any check, so a call that fails early leaves a count of 0 rather than an old
    // value.
    if (read != nullptr) {
        *read = 0;
    }
    auto file = Lookup<OpenFile>(handle);
    if (!file) {
        return FALSE;
    }
    if (!file->canRead) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (buffer == nullptr && toRead > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int fd = file->descriptor->fd;
    // The two halves form one 64-bit offset: OffsetHigh 1 and Offset 16 give 4294967312. With an
    // OVERLAPPED the transfer uses pread, which neither uses nor moves the file position.
    off_t offset = ov ? static_cast<off_t>((uint64_t{ov->OffsetHigh} << 32) | ov->Offset) : 0;
    DWORD done = 0;
    auto* bytes = static_cast<char*>(buffer);
    // read may return less than asked, so the loop goes on until the request is filled, the file
    // ends or an error comes. A signal that interrupts the call before any data arrives just
    // repeats it.
    while (done < toRead) {
        ssize_t n = ov ? ::pread(fd, bytes + done, toRead - done, offset + done)
                       : ::read(fd, bytes + done, toRead - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            if (read != nullptr) {
                *read = done;
            }
            SetLastError(ErrorFromErrno(errno));
            return FALSE;
        }
        if (n == 0) {
            break; // end of file: success with what was read
        }
        done += static_cast<DWORD>(n);
    }
    if (read != nullptr) {
        *read = done;
    }
    if (ov != nullptr) {
        ov->Internal = 0;
        ov->InternalHigh = done;
    }
    return TRUE;
}

BOOL WINAPI WriteFile(HANDLE handle, LPCVOID buffer, DWORD toWrite, LPDWORD written,
                      LPOVERLAPPED ov) {
    if (written != nullptr) {
        *written = 0;
    }
    auto file = Lookup<OpenFile>(handle);
    if (!file) {
        return FALSE;
    }
    if (!file->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    if (buffer == nullptr && toWrite > 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int fd = file->descriptor->fd;
    off_t offset = ov ? static_cast<off_t>((uint64_t{ov->OffsetHigh} << 32) | ov->Offset) : 0;
    DWORD done = 0;
    const auto* bytes = static_cast<const char*>(buffer);
    // Short writes are continued from where they stopped. If 60 of 100 bytes are written and the
    // next call fails, the count says 60 and the result is FALSE.
    while (done < toWrite) {
        ssize_t n = ov ? ::pwrite(fd, bytes + done, toWrite - done, offset + done)
                       : ::write(fd, bytes + done, toWrite - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // A zero result counts as a failure too; continuing on it could loop forever without
        // progress.
        if (n <= 0) {
            // What reached the file is reported through the count.
            if (written != nullptr) {
                *written = done;
            }
            SetLastError(n < 0 ? ErrorFromErrno(errno) : ERROR_DISK_FULL);
            return FALSE;
        }
        done += static_cast<DWORD>(n);
    }
    if (written != nullptr) {
        *written = done;
    }
    if (ov != nullptr) {
        ov->Internal = 0;
        ov->InternalHigh = done;
    }
    return TRUE;
}

DWORD WINAPI SetFilePointer(HANDLE handle, LONG distance, PLONG distanceHigh, DWORD method) {
    auto file = Lookup<OpenFile>(handle);
    if (!file) {
        return INVALID_SET_FILE_POINTER;
    }
    // With a high part, the low part is taken as unsigned and the sign sits in the high part: high
    // -1 and low -10 join to -10. Without one, distance is a signed 32-bit value by itself.
    int64_t move =
        distanceHigh != nullptr
            ? static_cast<int64_t>((uint64_t{static_cast<uint32_t>(*distanceHigh)} << 32) |
                                   static_cast<uint32_t>(distance))
            : int64_t{distance};
    int whence = method == FILE_BEGIN     ? SEEK_SET
                 : method == FILE_CURRENT ? SEEK_CUR
                 : method == FILE_END     ? SEEK_END
                                          : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    int fd = file->descriptor->fd;
    // The base is worked out without moving the position, so a request refused by the checks below
    // leaves it where it was.
    int64_t base = 0;
    if (whence == SEEK_CUR) {
        base = ::lseek(fd, 0, SEEK_CUR);
    } else if (whence == SEEK_END) {
        struct stat st {};
        base = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    }
    if (base < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    int64_t target = base + move;
    if (target < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    // Without a high part Windows keeps the position below 4 GiB.
    if (distanceHigh == nullptr && target > static_cast<int64_t>(UINT32_MAX) - 1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (::lseek(fd, static_cast<off_t>(target), SEEK_SET) < 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh != nullptr) {
        *distanceHigh = static_cast<LONG>(static_cast<uint64_t>(target) >> 32);
    }
    // With a high part, a valid low half may equal INVALID_SET_FILE_POINTER. The cleared last
    // error lets the caller tell that result from a failure.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(target & 0xFFFFFFFF);
}

BOOL WINAPI SetEndOfFile(HANDLE handle) {
    auto file = Lookup<OpenFile>(handle);
    if (!file) {
        return FALSE;
    }
    if (!file->canWrite) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    int fd = file->descriptor->fd;
    // The current position becomes the size, so callers set it with SetFilePointer first. Beyond
    // the old end the file grows, and the added part reads as zeros.
    off_t pos = ::lseek(fd, 0, SEEK_CUR);
    if (pos < 0 || ::ftruncate(fd, pos) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI FlushFileBuffers(HANDLE handle) {
    auto file = Lookup<OpenFile>(handle);
    if (!file) {
        return FALSE;
    }
    // fsync gives EINVAL for descriptors that cannot be synchronized, and that counts as success.
    if (::fsync(file->descriptor->fd) != 0 && errno != EINVAL) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}

DWORD WINAPI GetFileSize(HANDLE handle, LPDWORD sizeHigh) {
    auto file = Lookup<OpenFile>(handle);
    if (!file) {
        return INVALID_FILE_SIZE;
    }
    struct stat st {};
    if (::fstat(file->descriptor->fd, &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return INVALID_FILE_SIZE;
    }
    auto size = static_cast<uint64_t>(st.st_size);
    if (sizeHigh != nullptr) {
        *sizeHigh = static_cast<DWORD>(size >> 32);
    }
    // A file of 4294967295 bytes returns the same number as INVALID_FILE_SIZE, so the last error
    // has to be cleared for the caller to tell them apart.
    SetLastError(NO_ERROR);
    return static_cast<DWORD>(size & 0xFFFFFFFF);
}
