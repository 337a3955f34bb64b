/*
 * Gives bounds-checked read access to a job file and builds paths into the spool directory. Open
 * measures the file once, and ReadAt checks requests against that size; record and header reads go
 * through it. The object owns its handle and closes it on destruction.
 */
#include "job_file.h"

#include "process_context.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace tslib {

std::optional<JobFile> JobFile::Open(const std::string& path) {
    HFILE file = _lopen(path.c_str(), OF_READ | OF_SHARE_DENY_NONE);
    if (file == HFILE_ERROR) {
        return std::nullopt;
    }
    // Seeking to the end yields the size and leaves the position there, which is why ReadAt seeks
    // before it reads.
    const LONG end = _llseek(file, 0, 2);
    if (end < 0) {
        _lclose(file);
        return std::nullopt;
    }
    return JobFile(file, static_cast<uint64_t>(end));
}

JobFile::JobFile(JobFile&& other) noexcept {
    *this = std::move(other);
}

// Swapping hands the old handle to other, whose destructor closes it. A move-constructed object
// starts with HFILE_ERROR, so its source is left with nothing to close.
JobFile& JobFile::operator=(JobFile&& other) noexcept {
    if (this != &other) {
        std::swap(file_, other.file_);
        std::swap(size_, other.size_);
    }
    return *this;
}

JobFile::~JobFile() {
    if (file_ != HFILE_ERROR) {
        _lclose(file_);
    }
}

bool JobFile::ReadAt(uint64_t offset, std::span<uint8_t> out) const {
    // Subtracting after the offset check avoids an overflowing sum: with size 100 and offset 90, a
    // length of 20 exceeds the 10 left. The LONG limits come from the signed arguments of the file
    // calls.
    if (offset > size_ || out.size() > size_ - offset || offset > LONG_MAX ||
        out.size() > LONG_MAX) {
        return false;
    }
    if (out.empty()) {
        return true;
    }
    if (_llseek(file_, static_cast<LONG>(offset), 0) != static_cast<LONG>(offset)) {
        return false;
    }
    // A short read counts as failure, though out may already be partly overwritten.
    return _hread(file_, out.data(), static_cast<LONG>(out.size())) ==
           static_cast<LONG>(out.size());
}

bool JobFile::LoadHeader(GdiPageHeader& header, uint64_t base) const {
    std::memset(&header, 0, sizeof header);
    uint8_t bytes[GDI_HEADER_SIZE] = {};
    if (base > size_) {
        return false;
    }
    // A file shorter than a full header is still read; LoadPageHeader gets the real byte count and
    // decides.
    const uint64_t available = std::min<uint64_t>(GDI_HEADER_SIZE, size_ - base);
    if (!ReadAt(base, {bytes, static_cast<size_t>(available)})) {
        return false;
    }
    return LoadPageHeader(std::as_bytes(std::span<const uint8_t>(bytes, available)), header);
}

bool IsPlainFileName(std::string_view name) {
    if (name.empty() || name == "." || name == ".." || name.size() >= CONTEXT_PATH_CHARS) {
        return false;
    }
    for (char c : name) {
        // Without the unsigned cast, characters above 0x7F would be negative where char is signed
        // and be refused as control characters.
        if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20) {
            return false;
        }
    }
    return true;
}

std::string SpoolFilePath(std::string_view name) {
    const SharedContext& ctx = *Shared();
    std::string path(ctx.spoolDir, strnlen(ctx.spoolDir, sizeof ctx.spoolDir));
    path += '\\';
    path += name;
    return path;
}

} // namespace tslib
