// A GDI file opened for reading, as outside input: every read names its
// offset and length and is refused when it would reach past the file's end.
#pragma once

#include "gdi_file.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tslib {

class JobFile {
  public:
    // Opens a Windows path for reading with sharing allowed; nullopt when it cannot be opened.
    static std::optional<JobFile> Open(const std::string& path);

    JobFile(JobFile&& other) noexcept;
    JobFile& operator=(JobFile&& other) noexcept;
    JobFile(const JobFile&) = delete;
    JobFile& operator=(const JobFile&) = delete;
    ~JobFile();

    uint64_t Size() const { return size_; }
    // Fills out with the bytes at offset: false when they are not all in the file.
    bool ReadAt(uint64_t offset, std::span<uint8_t> out) const;
    template <typename T> bool ReadRecord(uint64_t offset, T& record) const {
        return ReadAt(offset, {reinterpret_cast<uint8_t*>(&record), sizeof record});
    }
    // The page header at base in the NT layout (LoadPageHeader over the file's bytes).
    bool LoadHeader(GdiPageHeader& header, uint64_t base = 0) const;

  private:
    JobFile(HFILE file, uint64_t size) : file_(file), size_(size) {}

    HFILE file_ = HFILE_ERROR;
    uint64_t size_ = 0;
};

// A job file name as the record carries it: a plain name for a file right
// inside the spool directory (no folder, drive or parent part).
bool IsPlainFileName(std::string_view name);

// The spool directory of the shared record joined with a plain name.
std::string SpoolFilePath(std::string_view name);

} // namespace tslib
