// The desktop-wide window table: <root>/desktop/windows.tbl.
//
// A header and fixed-size records, guarded by an exclusive flock on the file
// itself for every access. Each record names the owner's pid, the pid's start
// time and the thread, so an entry whose owner has gone is recognised and
// dropped on the next access. A damaged header or record is dropped, never
// trusted.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsuser::detail {

inline constexpr uint32_t kStateVisible = 0x1;
inline constexpr uint32_t kStateIconic = 0x2;
inline constexpr uint32_t kStateDisabled = 0x4;
// The system menu's Close is greyed or disabled (kept here so every process sees it).
inline constexpr uint32_t kStateCloseGreyed = 0x8;

inline constexpr size_t kClassBytes = 128;
inline constexpr size_t kCaptionBytes = 832;

struct WindowRecord {
    uint32_t magic = 0;
    uint32_t id = 0;
    int32_t pid = 0;
    uint32_t tid = 0;
    uint64_t pidStart = 0;
    uint32_t parent = 0;
    uint32_t state = 0;
    uint32_t style = 0;
    uint32_t exStyle = 0;
    // The window rectangle: screen coordinates for a top-level window, the
    // parent's client coordinates for a child.
    int32_t x = 0;
    int32_t y = 0;
    int32_t cx = 0;
    int32_t cy = 0;
    int32_t controlId = 0;
    uint32_t menuBar = 0;             // non-zero: the window has a menu bar
    char className[kClassBytes] = {}; // UTF-8, NUL-terminated
    char caption[kCaptionBytes] = {}; // UTF-8, NUL-terminated

    std::string ClassName() const;
    std::string Caption() const;
    void SetClassName(std::string_view name);
    void SetCaption(std::string_view text);
};
static_assert(sizeof(WindowRecord) == 1024);

struct TableHeader {
    uint32_t magic = 0;
    uint32_t version = 0;
    uint32_t nextId = 0;
    uint32_t foreground = 0;
    uint32_t count = 0;
    uint32_t reserved[11] = {};
};
static_assert(sizeof(TableHeader) == 64);

struct TableData {
    uint32_t nextId = 0;
    uint32_t foreground = 0;
    std::vector<WindowRecord> windows;

    WindowRecord* Find(uint32_t id);
};

// Runs fn on the live table under the lock; fn returns true when it changed
// the table, which is then written back. False when the table cannot be opened.
bool UpdateTable(const std::function<bool(TableData&)>& fn);

// Convenience reads and writes on top of UpdateTable.
std::optional<WindowRecord> FindWindowRecord(uint32_t id);
uint32_t InsertWindowRecord(WindowRecord record); // the new id, or 0
void RemoveWindowRecord(uint32_t id);
void RemoveThreadRecords(int32_t pid, uint32_t tid);
// Changes one record; false when the window does not exist.
bool ModifyWindowRecord(uint32_t id, const std::function<void(WindowRecord&)>& fn);
std::vector<WindowRecord> AllWindowRecords();

std::filesystem::path DesktopPath();

} // namespace tsuser::detail
