// Events over pipes: an event is signalled while its pipe holds a byte. A
// named event is a FIFO in <root>/events shared by the processes that hold
// it; each holder keeps a read lock on the name's lock file, so the name
// exists exactly while a live process holds it. A crashed holder's lock goes
// with the process, and the next creator of the name starts it afresh.
#include <cctype>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "ts_root.h"
#include "waitable.h"
#include "winkernel.h"

namespace tskernel {
namespace {

bool LockWhole(int fd, short type, int command) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return fcntl(fd, command, &lock) == 0;
}

// A file name for an event name: letters, digits, '.', '-' and '_' stay, the
// rest as %XX, so no name can reach outside the events folder.
std::string FileNameOf(const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out = "ev_";
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

struct EventObject : Waitable {
    static constexpr ObjectKind kKind = ObjectKind::Event;
    ObjectKind Kind() const override { return kKind; }
    int readFd = -1;
    int writeFd = -1; // the same descriptor as readFd for a named event
    int lockFd = -1;  // named events: the holder's read lock
    bool manualReset = false;

    ~EventObject() override {
        if (writeFd >= 0 && writeFd != readFd) {
            close(writeFd);
        }
        if (readFd >= 0) {
            close(readFd);
        }
        if (lockFd >= 0) {
            close(lockFd);
        }
    }
    int ReadFd() const override { return readFd; }
    bool Consume() override {
        if (manualReset) {
            return true;
        }
        char byte;
        return read(readFd, &byte, 1) == 1;
    }
    bool Signalled() const {
        pollfd p{readFd, POLLIN, 0};
        return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
    }
    void Set() {
        if (!Signalled()) {
            const char byte = 1;
            (void)!write(writeFd, &byte, 1);
        }
    }
    void Reset() {
        char buffer[64];
        while (read(readFd, buffer, sizeof buffer) > 0) {
        }
    }
};

bool OpenUnnamed(EventObject& event) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return false;
    }
    event.readFd = fds[0];
    event.writeFd = fds[1];
    return true;
}

// Opens or creates the named event; *existed tells which.
bool OpenNamed(EventObject& event, const std::string& name, bool* existed) {
    const std::filesystem::path dir = tsroot::StateDir("events");
    const std::string base = (dir / FileNameOf(name)).string();
    // The guard orders creators of one name, so two of them never both create it.
    int guard = open((base + ".guard").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (guard < 0) {
        return false;
    }
    LockWhole(guard, F_WRLCK, F_OFD_SETLKW);
    bool ok = false;
    event.lockFd = open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (event.lockFd >= 0) {
        const std::string fifo = base + ".fifo";
        *existed = !LockWhole(event.lockFd, F_WRLCK, F_OFD_SETLK);
        if (!*existed) {
            // No live holder: whatever a dead one left behind is dropped.
            unlink(fifo.c_str());
            mkfifo(fifo.c_str(), 0600);
        }
        ok = LockWhole(event.lockFd, F_RDLCK, F_OFD_SETLK);
        if (ok) {
            event.readFd = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            event.writeFd = event.readFd;
            ok = event.readFd >= 0;
        }
    }
    close(guard);
    return ok;
}

std::shared_ptr<EventObject> EventOf(HANDLE handle) {
    return Lookup<EventObject>(handle);
}

} // namespace
} // namespace tskernel

using namespace tskernel;

HANDLE WINAPI CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState,
                           LPCSTR name) {
    auto event = std::make_shared<EventObject>();
    event->manualReset = manualReset != FALSE;
    bool existed = false;
    const bool named = name != nullptr && name[0] != '\0';
    if (!(named ? OpenNamed(*event, name, &existed) : OpenUnnamed(*event))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (initialState && !existed) {
        event->Set();
    }
    HANDLE handle = AddHandle(event);
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL WINAPI SetEvent(HANDLE handle) {
    auto event = EventOf(handle);
    if (!event) {
        return FALSE;
    }
    event->Set();
    return TRUE;
}

BOOL WINAPI ResetEvent(HANDLE handle) {
    auto event = EventOf(handle);
    if (!event) {
        return FALSE;
    }
    event->Reset();
    return TRUE;
}
