// Another process holding the printer port, as the port library sees it: its
// reservation file locked by an open file description of our own and naming
// owner 0x22. Returns the descriptor (close it to give the port back), or -1.
#pragma once

#include "ts_portlib.h"

#include <fcntl.h>
#include <unistd.h>

inline int HoldPortElsewhere() {
    const int fd = open(tsportlib::ReservationPath().c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0)
        return -1;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    const char text[] = "owner=22\n";
    if (fcntl(fd, F_OFD_SETLK, &lock) != 0 ||
        pwrite(fd, text, sizeof text - 1, 0) != static_cast<ssize_t>(sizeof text - 1)) {
        close(fd);
        return -1;
    }
    return fd;
}
