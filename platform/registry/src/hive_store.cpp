/*
 * Loads a hive's store file, hands the tree to a callback and, for an update, writes it back.
 * ReadHive and UpdateHive both take the hive's lock first and hold it until they return, so the
 * callback and the replacement of the file fall under one lock. Nothing is cached between calls:
 * each one parses the file again. A callback must not call UpdateHive for its own hive, since that
 * would wait for the lock its caller holds.
 */
#include "hive_store.h"

#include "winreg.h"

#include "ts_root.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tsreg {
namespace fs = std::filesystem;
namespace {

const char* FileStem(Hive hive) {
    switch (hive) {
    case Hive::ClassesRoot:
        return "HKCR";
    case Hive::CurrentUser:
        return "HKCU";
    case Hive::LocalMachine:
        return "HKLM";
    case Hive::Users:
        return "HKU";
    }
    return "HKLM";
}

fs::path StorePath(Hive hive) {
    return tsroot::StateDir("registry") / (std::string(FileStem(hive)) + ".reg");
}

// Owns a descriptor and closes it on every way out. Copying is disabled, as two owners would close
// the same number twice.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

  private:
    int fd_;
};

// The hive's lock lives in a file beside the store, so it outlives the
// rename that replaces the store.
class HiveLock {
  public:
    // flock locks belong to the open file, and each HiveLock opens its own, so threads of one
    // process exclude each other just as processes do. The call waits until the lock is free;
    // callers must check locked() afterwards.
    HiveLock(Hive hive, bool exclusive)
        : fd_(::open(
              (tsroot::StateDir("registry") / (std::string(FileStem(hive)) + ".lock")).c_str(),
              O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (fd_.get() < 0) {
            return;
        }
        int rc;
        do {
            // A signal can interrupt the wait, which is no failure, so the call is repeated.
            rc = ::flock(fd_.get(), exclusive ? LOCK_EX : LOCK_SH);
        } while (rc != 0 && errno == EINTR);
        locked_ = rc == 0;
    }
    ~HiveLock() {
        if (locked_) {
            ::flock(fd_.get(), LOCK_UN);
        }
    }
    bool locked() const { return locked_; }

  private:
    Fd fd_;
    bool locked_ = false;
};

// Indexed by the value of Hive, so the size must follow that enum.
std::atomic<bool> g_reported[4];

void ReportDamage(Hive hive, const fs::path& path, const std::string& error) {
    // exchange returns the earlier value, so of several threads that find the damage at once only
    // one prints.
    if (!g_reported[static_cast<int>(hive)].exchange(true)) {
        std::fprintf(stderr, "registry: the store file %s is damaged (%s)\n", path.c_str(),
                     error.c_str());
    }
}

// Damaged means the text was read but did not parse; Failed means it could not be read. Only
// Damaged lets UpdateHive move the file away, as a read error says nothing about the contents.
enum class Load { Ok, Damaged, Failed };

// Reads and parses the store file; a missing file is an empty hive.
Load LoadHive(const fs::path& path, Key& root, std::string& error) {
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            root = Key{};
            return Load::Ok;
        }
        error = std::strerror(errno);
        return Load::Failed;
    }
    std::string text;
    char buf[65536];
    for (;;) {
        ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            error = std::strerror(errno);
            return Load::Failed;
        }
        if (n == 0) {
            break;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    auto parsed = ParseHive(text, error);
    if (!parsed) {
        return Load::Damaged;
    }
    root = std::move(*parsed);
    return Load::Ok;
}


// Moves a damaged store out of the way: "<file>.damaged", or the first free
// "<file>.damaged.N" when earlier damage is still kept there.
bool SetAside(const fs::path& path) {
    std::error_code ec;
    fs::path aside = path.string() + ".damaged";
    // With "x.damaged" and "x.damaged.1" present, the loop stops at "x.damaged.2". The exclusive
    // lock held by UpdateHive keeps other updates of this hive from picking the same name.
    for (int n = 1; fs::exists(aside, ec); ++n) {
        aside = path.string() + ".damaged." + std::to_string(n);
    }
    if (::rename(path.c_str(), aside.c_str()) != 0) {
        return false;
    }
    std::fprintf(stderr, "registry: the damaged store file %s was kept as %s\n", path.c_str(),
                 aside.c_str());
    return true;
}

} // namespace

LONG ReadHive(Hive hive, const std::function<LONG(const Key& root)>& read) {
    HiveLock lock(hive, false);
    if (!lock.locked()) {
        return ERROR_ACCESS_DENIED;
    }
    fs::path path = StorePath(hive);
    Key root;
    std::string error;
    switch (LoadHive(path, root, error)) {
    case Load::Ok:
        return read(root);
    case Load::Damaged:
        ReportDamage(hive, path, error);
        return ERROR_REGISTRY_CORRUPT;
    case Load::Failed:
        break;
    }
    return ERROR_ACCESS_DENIED;
}

LONG UpdateHive(Hive hive, const std::function<LONG(Key& root, bool& changed)>& edit) {
    HiveLock lock(hive, true);
    if (!lock.locked()) {
        return ERROR_ACCESS_DENIED;
    }
    fs::path path = StorePath(hive);
    Key root;
    std::string error;
    switch (LoadHive(path, root, error)) {
    case Load::Ok:
        break;
    case Load::Damaged:
        ReportDamage(hive, path, error);
        if (!SetAside(path)) {
            return ERROR_REGISTRY_CORRUPT;
        }
        // If edit now fails or changes nothing, no new store is written, and the hive reads as
        // empty because its file is missing.
        root = Key{};
        break;
    case Load::Failed:
        return ERROR_ACCESS_DENIED;
    }
    bool changed = false;
    LONG result = edit(root, changed);
    // An edit that fails may leave root half changed; that is harmless, since root is a private
    // copy and is dropped here.
    if (result != ERROR_SUCCESS || !changed) {
        return result;
    }
    return tsroot::ReplaceFileAtomically(path, SerializeHive(root)) ? ERROR_SUCCESS : ERROR_REGISTRY_IO_FAILED;
}

} // namespace tsreg
