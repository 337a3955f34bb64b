// An open file: the host descriptor, shared by the handle and the mappings and views of it.
#pragma once

#include <memory>

#include "handle_table.h"

namespace tskernel {

// Closes the descriptor (and so releases its share lock) when the last user lets go.
struct Descriptor {
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor();
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

struct OpenFile : KernelObject {
    static constexpr ObjectKind kKind = ObjectKind::File;
    ObjectKind Kind() const override { return kKind; }
    std::shared_ptr<Descriptor> descriptor;
    bool canRead = false;
    bool canWrite = false;
};

// Opens a host file with Windows' dispositions; nullptr with the Windows error set.
// `existed` tells whether the file was there before (for ERROR_ALREADY_EXISTS).
std::shared_ptr<OpenFile> OpenHostFile(const std::string& windowsPath, DWORD access, DWORD share,
                                       DWORD disposition, bool* existed);

} // namespace tskernel
