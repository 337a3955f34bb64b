/*
 * Turns a process and thread id into a Unix socket address and opens either end of a connection to
 * it. Listener and sender each derive the address through AddressOf, so both must pass the same
 * folder, pid and tid. ListenAt and ConnectTo return a non-blocking descriptor that the caller
 * must close, or -1.
 */
#include "endpoint.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace tsuser::detail {

EndpointAddress AddressOf(const std::filesystem::path& desktop, int32_t pid, uint32_t tid) {
    EndpointAddress a;
    a.addr.sun_family = AF_UNIX;
    std::string name = "q" + std::to_string(pid) + "." + std::to_string(tid);
    std::string path = (desktop / name).string();
    if (path.size() < sizeof(a.addr.sun_path)) {
        std::memcpy(a.addr.sun_path, path.c_str(), path.size() + 1);
        a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
        a.onDisk = true;
        return a;
    }
    // FNV-1a of the folder keeps roots apart in the abstract namespace.
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : desktop.string()) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    char abstract[96];
    // The longest name has 10 + 16 + 1 + 23 = 50 characters, which fits both this buffer and
    // sun_path after its leading null.
    int n = std::snprintf(abstract, sizeof abstract, "tsdesktop-%016llx-%s",
                          static_cast<unsigned long long>(hash), name.c_str());
    a.addr.sun_path[0] = '\0';
    std::memcpy(a.addr.sun_path + 1, abstract, static_cast<size_t>(n));
    // Abstract names have no terminator; the length alone ends them, so a stray byte would make
    // another address.
    a.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
    return a;
}

int ListenAt(const EndpointAddress& address) {
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return -1;
    }
    if (address.onDisk) {
        ::unlink(address.addr.sun_path); // a leftover of a dead thread with our ids
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address.addr), address.length) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int ConnectTo(const EndpointAddress& address) {
    // Blocking until connected, because a non-blocking connect fails at once when the listener's
    // backlog is full.
    int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    int rc;
    do {
        rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&address.addr), address.length);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

} // namespace tsuser::detail
