/*
 * Keeps window records that several processes share in one file, rewritten whole under a lock.
 * UpdateTable is the path for reads and writes alike: it opens and locks the file, parses it into
 * a TableData, drops the records of dead threads, runs the caller's function and writes the table
 * back if anything changed. The lookup, insert, remove and modify functions are small callbacks on
 * top of it, and copy their results out before the table goes away. Each call locks through a
 * descriptor of its own, so a callback must not call UpdateTable or those functions again: it
 * would wait for its own lock.
 */
#include "window_table.h"

#include "liveness.h"
#include "ts_root.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <sys/file.h>
#include <unistd.h>

namespace tsuser::detail {
namespace {

constexpr uint32_t kTableMagic = 0x54575354;  // "TSWT"
constexpr uint32_t kRecordMagic = 0x52575354; // "TSWR"
// Parse discards a file of another version whole, so changing this number empties existing tables.
// A change to the header or record layout needs a new number, since both are stored as raw bytes.
constexpr uint32_t kTableVersion = 2;
constexpr uint32_t kFirstId = 0x00010010;

// Copies text into a fixed field, cut at a UTF-8 character boundary.
void CopyBounded(char* field, size_t size, std::string_view text) {
    // One byte is kept for the NUL, so size must be at least 1. With size 4 and the bytes 61 62 C3
    // A9, n starts at 3, text[3] is a continuation byte, n drops to 2 and "ab" is copied.
    size_t n = std::min(text.size(), size - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
        --n;
    }
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), n);
}

std::string ReadBounded(const char* field, size_t size) {
    return std::string(field, strnlen(field, size));
}

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

bool ReadAll(int fd, std::vector<char>& out) {
    out.clear();
    char buf[8192];
    off_t offset = 0;
    for (;;) {
        ssize_t n = ::pread(fd, buf, sizeof buf, offset);
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            return true;
        }
        out.insert(out.end(), buf, buf + n);
        offset += n;
    }
}

bool WriteAll(int fd, const std::vector<char>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0) {
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // The new bytes overwrite the old from offset 0, so a shorter table would leave old records
    // behind it. Going from three records to two cuts the file from 3136 to 2112 bytes.
    return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

// Parses the file; damaged parts are left out. Returns whether anything was left out.
bool Parse(const std::vector<char>& bytes, TableData& table) {
    table = TableData{};
    table.nextId = kFirstId;
    // A file just created is empty: that is a valid table without windows, not damage, so it alone
    // causes no write.
    if (bytes.empty()) {
        return false;
    }
    TableHeader header;
    if (bytes.size() < sizeof header) {
        return true;
    }
    std::memcpy(&header, bytes.data(), sizeof header);
    if (header.magic != kTableMagic || header.version != kTableVersion) {
        return true;
    }
    table.nextId = header.nextId == 0 ? kFirstId : header.nextId;
    table.foreground = header.foreground;
    bool dropped = false;
    size_t available = (bytes.size() - sizeof header) / sizeof(WindowRecord);
    // A file of 2212 bytes holds 64 of header, two records of 1024 and 100 left over, so it counts
    // as damaged even when header.count is 2.
    if (available != header.count || (bytes.size() - sizeof header) % sizeof(WindowRecord) != 0) {
        dropped = true;
    }
    // The smaller number keeps the copies inside the buffer when the header promises more records
    // than the file holds.
    size_t count = std::min<size_t>(available, header.count);
    for (size_t i = 0; i < count; ++i) {
        WindowRecord record;
        std::memcpy(&record, bytes.data() + sizeof header + i * sizeof record, sizeof record);
        // Of two records with the same id the first one stays, which keeps ids unique for Find.
        if (record.magic != kRecordMagic || record.id == 0 || table.Find(record.id) != nullptr) {
            dropped = true;
            continue;
        }
        record.className[kClassBytes - 1] = '\0';
        record.caption[kCaptionBytes - 1] = '\0';
        table.windows.push_back(record);
    }
    return dropped;
}

std::vector<char> Serialize(const TableData& table) {
    TableHeader header;
    header.magic = kTableMagic;
    header.version = kTableVersion;
    header.nextId = table.nextId;
    header.foreground = table.foreground;
    header.count = static_cast<uint32_t>(table.windows.size());
    std::vector<char> bytes(sizeof header + table.windows.size() * sizeof(WindowRecord));
    std::memcpy(bytes.data(), &header, sizeof header);
    for (size_t i = 0; i < table.windows.size(); ++i) {
        std::memcpy(bytes.data() + sizeof header + i * sizeof(WindowRecord), &table.windows[i],
                    sizeof(WindowRecord));
    }
    return bytes;
}

// Drops entries whose owner thread has gone. Returns whether any was dropped.
bool DropStale(TableData& table) {
    // Windows of one thread share one answer, so ThreadAlive runs once for each pid and tid pair
    // in a pass.
    std::map<std::pair<int32_t, uint32_t>, bool> alive;
    auto before = table.windows.size();
    std::erase_if(table.windows, [&](const WindowRecord& r) {
        auto key = std::make_pair(r.pid, r.tid);
        auto it = alive.find(key);
        if (it == alive.end()) {
            it = alive.emplace(key, ThreadAlive(r.pid, r.tid, r.pidStart)).first;
        }
        return !it->second;
    });
    bool dropped = table.windows.size() != before;
    // Has to follow the erase, because the foreground window may be among the records just
    // dropped.
    if (table.foreground != 0 && table.Find(table.foreground) == nullptr) {
        table.foreground = 0;
        dropped = true;
    }
    return dropped;
}

} // namespace

std::string WindowRecord::ClassName() const {
    return ReadBounded(className, kClassBytes);
}
std::string WindowRecord::Caption() const {
    return ReadBounded(caption, kCaptionBytes);
}
void WindowRecord::SetClassName(std::string_view name) {
    CopyBounded(className, kClassBytes, name);
}
void WindowRecord::SetCaption(std::string_view text) {
    CopyBounded(caption, kCaptionBytes, text);
}

WindowRecord* TableData::Find(uint32_t id) {
    for (auto& w : windows) {
        if (w.id == id) {
            return &w;
        }
    }
    return nullptr;
}

std::filesystem::path DesktopPath() {
    return tsroot::StateDir("desktop");
}

bool UpdateTable(const std::function<bool(TableData&)>& fn) {
    auto path = DesktopPath() / "windows.tbl";
    // O_CLOEXEC keeps a program started meanwhile from inheriting the descriptor, and with it the
    // lock.
    Fd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666));
    if (fd.get() < 0) {
        return false;
    }
    while (::flock(fd.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    std::vector<char> bytes;
    if (!ReadAll(fd.get(), bytes)) {
        return false;
    }
    TableData table;
    bool dirty = Parse(bytes, table);
    // Both calls stand left of || so that they run even when dirty is already true.
    dirty = DropStale(table) || dirty;
    dirty = fn(table) || dirty;
    if (dirty) {
        WriteAll(fd.get(), Serialize(table));
    }
    return true; // the lock goes with the descriptor
}

std::optional<WindowRecord> FindWindowRecord(uint32_t id) {
    std::optional<WindowRecord> found;
    if (id == 0) {
        return found;
    }
    UpdateTable([&](TableData& table) {
        if (auto* r = table.Find(id)) {
            // Copied out under the lock, because r points into a table that ends with UpdateTable.
            found = *r;
        }
        return false;
    });
    return found;
}

uint32_t InsertWindowRecord(WindowRecord record) {
    uint32_t id = 0;
    UpdateTable([&](TableData& table) {
        // After id 0xFFFFFFFF is handed out nextId is stored as 0, which Parse reads as kFirstId,
        // so numbering starts again at 0x00010010.
        uint32_t candidate = table.nextId;
        // Skip 0 and ids still in use after a wrap.
        while (candidate == 0 || table.Find(candidate) != nullptr) {
            ++candidate;
        }
        id = candidate;
        table.nextId = candidate + 1;
        record.magic = kRecordMagic;
        record.id = id;
        table.windows.push_back(record);
        return true;
    });
    return id;
}

void RemoveWindowRecord(uint32_t id) {
    UpdateTable([&](TableData& table) {
        auto before = table.windows.size();
        std::erase_if(table.windows, [&](const WindowRecord& r) { return r.id == id; });
        if (table.foreground == id) {
            table.foreground = 0;
        }
        return table.windows.size() != before;
    });
}

void RemoveThreadRecords(int32_t pid, uint32_t tid) {
    UpdateTable([&](TableData& table) {
        auto before = table.windows.size();
        std::erase_if(table.windows,
                      [&](const WindowRecord& r) { return r.pid == pid && r.tid == tid; });
        if (table.foreground != 0 && table.Find(table.foreground) == nullptr) {
            table.foreground = 0;
        }
        return table.windows.size() != before;
    });
}

bool ModifyWindowRecord(uint32_t id, const std::function<void(WindowRecord&)>& fn) {
    bool found = false;
    UpdateTable([&](TableData& table) {
        if (auto* r = table.Find(id)) {
            // Runs under the lock on the record inside the table, so fn must not keep the
            // reference. The table is written back whether or not fn changed anything.
            fn(*r);
            found = true;
            return true;
        }
        return false;
    });
    return found;
}

std::vector<WindowRecord> AllWindowRecords() {
    std::vector<WindowRecord> all;
    UpdateTable([&](TableData& table) {
        all = table.windows;
        return false;
    });
    return all;
}

} // namespace tsuser::detail
