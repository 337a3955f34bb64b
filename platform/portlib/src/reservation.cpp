#include "reservation.h"

#include "ts_portlib.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tsportlib {
namespace {

// Open-file-description locks: owned by the open file, released when the
// holder closes it or dies, and never shared with children (O_CLOEXEC).
bool LockWhole(int fd, short type, int command) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return fcntl(fd, command, &lock) == 0;
}

int OpenLockFile(int flags) {
    return open(ReservationPath().c_str(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
}

// The file's first line is "owner=<hex id>".
uint32_t ParseOwner(int fd) {
    char text[64] = {};
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    std::string_view content(text, n > 0 ? static_cast<size_t>(n) : 0);
    constexpr std::string_view prefix = "owner=";
    if (content.substr(0, prefix.size()) != prefix) {
        return 0;
    }
    content.remove_prefix(prefix.size());
    uint32_t owner = 0;
    std::from_chars(content.data(), content.data() + content.size(), owner, 16);
    return owner & 0xFF;
}

} // namespace

bool Reservation::Acquire(uint8_t ownerId, std::string_view tag) {
    if (fd_ >= 0) {
        return true;
    }
    int fd = OpenLockFile(O_RDWR | O_CREAT);
    if (fd < 0) {
        return false;
    }
    if (!LockWhole(fd, F_WRLCK, F_OFD_SETLK)) {
        close(fd);
        return false;
    }
    char text[160];
    int len = std::snprintf(text, sizeof text, "owner=%02X\ntag=%.*s\npid=%d\n", ownerId,
                            static_cast<int>(std::min<size_t>(tag.size(), 64)), tag.data(),
                            static_cast<int>(getpid()));
    if (ftruncate(fd, 0) != 0 || pwrite(fd, text, static_cast<size_t>(len), 0) != len) {
        close(fd);
        return false;
    }
    fd_ = fd;
    return true;
}

void Reservation::Release() {
    if (fd_ < 0) {
        return;
    }
    // Leave nothing that names a former owner, then let go of the lock.
    if (ftruncate(fd_, 0) != 0) {
        // The lock goes with the close all the same.
    }
    close(fd_);
    fd_ = -1;
}

uint32_t CurrentOwner() {
    int fd = OpenLockFile(O_RDONLY);
    if (fd < 0) {
        return 0xFF;
    }
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    uint32_t owner = 0xFF;
    if (fcntl(fd, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK) {
        owner = ParseOwner(fd);
    }
    close(fd);
    return owner;
}

} // namespace tsportlib
