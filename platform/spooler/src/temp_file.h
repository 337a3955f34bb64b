// The job's bytes on their way into the spool directory: a temporary file
// that is removed unless it is published under its final name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace tsspooler {

class TempFile {
  public:
    // Creates a new, empty file with a private name in dir; check ok().
    explicit TempFile(const std::filesystem::path& dir);
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    const std::string& error() const { return error_; }

    // Writes all of bytes at offset; false (and error()) on any failure.
    bool WriteAt(uint64_t offset, std::span<const std::byte> bytes);
    // The file's size as written so far (the end of the furthest write).
    uint64_t size() const { return size_; }

    // Maps the whole file read-only for the checks; empty span for an empty file.
    std::optional<std::span<const std::byte>> Map();

    // Gives the file the name target, failing (false, errnoOut EEXIST)
    // when target exists already; after success the file is no longer removed.
    bool Publish(const std::filesystem::path& target, int& errnoOut);

  private:
    void Unmap();

    std::filesystem::path path_;
    int fd_ = -1;
    uint64_t size_ = 0;
    void* map_ = nullptr;
    size_t mapSize_ = 0;
    bool published_ = false;
    std::string error_;
};

} // namespace tsspooler
