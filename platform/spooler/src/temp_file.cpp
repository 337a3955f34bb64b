/*
 * Builds a file under a private name in the target directory and later gives it its final name in
 * a single step. The constructor opens it, writes fill it at chosen offsets, a read-only mapping
 * lets the bytes be checked, and publishing links or renames it to the target. These steps share
 * one descriptor and the furthest end written so far. If publishing never succeeds, the destructor
 * unlinks the file, so an abandoned job leaves nothing behind.
 */
#include "temp_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace tsspooler {

TempFile::TempFile(const std::filesystem::path& dir) {
    // Not "GDI*.TMP": nobody may take a half-written job for a job file.
    std::string pattern = (dir / ".gdi1-job-XXXXXX").string();
    // mkostemp writes the chosen name over the X's, so it gets a mutable, NUL-terminated copy.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = "cannot create a file in " + dir.string() + ": " + std::strerror(errno);
        return;
    }
    path_ = name.data();
}

TempFile::~TempFile() {
    Unmap();
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!published_ && !path_.empty()) {
        ::unlink(path_.c_str());
    }
}

bool TempFile::WriteAt(uint64_t offset, std::span<const std::byte> bytes) {
    if (fd_ < 0) {
        return false;
    }
    // A write drops the current mapping, so a span from an earlier Map() must not be used
    // afterwards.
    Unmap();
    const std::byte* at = bytes.data();
    size_t left = bytes.size();
    uint64_t where = offset;
    while (left > 0) {
        ssize_t n = ::pwrite(fd_, at, left, static_cast<off_t>(where));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error_ = std::string("cannot write the job file: ") +
                     (n < 0 ? std::strerror(errno) : "nothing written");
            return false;
        }
        at += n;
        left -= static_cast<size_t>(n);
        where += static_cast<uint64_t>(n);
    }
    // Rewriting earlier bytes does not shrink the size: after 100 bytes at 0, 10 bytes at 20 end
    // at 30 and size_ stays 100.
    if (where > size_) {
        size_ = where;
    }
    return true;
}

std::optional<std::span<const std::byte>> TempFile::Map() {
    if (fd_ < 0) {
        return std::nullopt;
    }
    Unmap();
    // mmap refuses a length of 0, so an empty file is answered here and does not look like a
    // failure.
    if (size_ == 0) {
        return std::span<const std::byte>();
    }
    void* map = ::mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd_, 0);
    if (map == MAP_FAILED) {
        error_ = std::string("cannot read back the job file: ") + std::strerror(errno);
        return std::nullopt;
    }
    map_ = map;
    mapSize_ = size_;
    return std::span<const std::byte>(static_cast<const std::byte*>(map_), mapSize_);
}

void TempFile::Unmap() {
    if (map_ != nullptr) {
        ::munmap(map_, mapSize_);
        map_ = nullptr;
        mapSize_ = 0;
    }
}

bool TempFile::Publish(const std::filesystem::path& target, int& errnoOut) {
    errnoOut = 0;
    if (fd_ < 0) {
        errnoOut = EBADF;
        return false;
    }
    // The bytes are flushed before the final name exists, so that name is not given to data that
    // failed to reach the disk.
    if (::fsync(fd_) != 0) {
        errnoOut = errno;
        return false;
    }
    // A hard link never replaces an existing file, unlike a plain rename.
    if (::link(path_.c_str(), target.c_str()) == 0) {
        ::unlink(path_.c_str());
        published_ = true;
        return true;
    }
    errnoOut = errno;
    // A taken name ends the attempt here; the rename below is only for links that failed for
    // another reason.
    if (errnoOut == EEXIST) {
        return false;
    }
    // A file system without hard links: a rename that refuses to replace.
    if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        published_ = true;
        errnoOut = 0;
        return true;
    }
    errnoOut = errno;
    return false;
}

} // namespace tsspooler
