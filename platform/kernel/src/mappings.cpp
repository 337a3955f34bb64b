// File mappings over mmap(MAP_SHARED). A mapping keeps the file's descriptor (so its share
// lock) alive, and so does every view, as Windows keeps a mapped file in use.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>

#include "file_object.h"
#include "paths.h"

namespace tskernel {
namespace {

// Windows accepts view offsets only in steps of 64 KiB. The usual page sizes divide this, so an
// offset that passes also suits mmap.
constexpr uint64_t kGranularity = 65536;

// What CreateFileMapping sets up and MapViewOfFile reads. No memory is mapped yet; `size` is the
// upper bound for each view, and the fields do not change once the handle is out.
struct Mapping : KernelObject {
    static constexpr ObjectKind kKind = ObjectKind::Mapping;
    ObjectKind Kind() const override { return kKind; }
    std::shared_ptr<Descriptor> descriptor;
    uint64_t size = 0;
    // True for PAGE_WRITECOPY as well: writing through such a view is allowed, but `copyOnWrite`
    // keeps it private.
    bool writable = false;
    bool copyOnWrite = false;
};

// munmap needs the length, which the caller of UnmapViewOfFile does not pass, so it is remembered
// here.
struct View {
    size_t length = 0;
    std::shared_ptr<Descriptor> descriptor;
};

struct Views {
    std::mutex mutex;
    // Ordered by base address so that FlushViewOfFile can find the view around an inner address.
    std::map<uintptr_t, View> byBase;
};

Views& TheViews() {
    static Views* views = new Views;
    return *views;
}

} // namespace
} // namespace tskernel

using namespace tskernel;

HANDLE WINAPI CreateFileMappingA(HANDLE file, LPSECURITY_ATTRIBUTES, DWORD protect, DWORD sizeHigh,
                                 DWORD sizeLow, LPCSTR) {
    // Only the page protection in the low byte matters; section flags above it are dropped.
    DWORD page = protect & 0xFF;
    if (page != PAGE_READONLY && page != PAGE_READWRITE && page != PAGE_WRITECOPY) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // The two halves form one 64-bit size: high 1 and low 0 mean 4 GiB. Zero means the whole file.
    uint64_t size = (uint64_t{sizeHigh} << 32) | sizeLow;
    auto mapping = std::make_shared<Mapping>();
    mapping->writable = page != PAGE_READONLY;
    mapping->copyOnWrite = page == PAGE_WRITECOPY;
    if (file == INVALID_HANDLE_VALUE) {
        // Memory of this process only: the name, if any, is not shared.
        if (size == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        int fd = ::memfd_create("ts-mapping", MFD_CLOEXEC);
        if (fd < 0) {
            SetLastError(ErrorFromErrno(errno));
            return nullptr;
        }
        // The descriptor is handed over before ftruncate, so the error return below leaves no
        // loose fd.
        mapping->descriptor = std::make_shared<Descriptor>(fd);
        // A new memfd is empty, and touching a page beyond its end would fault, so it gets its
        // full size now. The added bytes read as zero.
        if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        mapping->size = size;
        return AddHandle(std::move(mapping));
    }
    // Lookup has already set ERROR_INVALID_HANDLE when it answers nullptr.
    auto open = Lookup<OpenFile>(file);
    if (!open) {
        return nullptr;
    }
    // Read access is needed for each protection. PAGE_WRITECOPY does not need write access, since
    // its changes never reach the file.
    if (!open->canRead || (page == PAGE_READWRITE && !open->canWrite)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    struct stat st {};
    if (::fstat(open->descriptor->fd, &st) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return nullptr;
    }
    uint64_t fileSize = static_cast<uint64_t>(st.st_size);
    if (size == 0) {
        if (fileSize == 0) {
            SetLastError(ERROR_FILE_INVALID); // an empty file cannot be mapped whole
            return nullptr;
        }
        size = fileSize;
    } else if (size > fileSize) {
        // Only a read-write mapping may be larger than its file. The file itself is grown right
        // here, before a view exists: 1000 bytes mapped with size 5000 becomes a 5000-byte file.
        if (page != PAGE_READWRITE) {
            SetLastError(ERROR_ACCESS_DENIED);
            return nullptr;
        }
        if (::ftruncate(open->descriptor->fd, static_cast<off_t>(size)) != 0) {
            SetLastError(errno == EFBIG || errno == ENOSPC ? ERROR_DISK_FULL
                                                           : ErrorFromErrno(errno));
            return nullptr;
        }
    }
    // Sharing the descriptor lets the caller close the file handle and still map views.
    mapping->descriptor = open->descriptor;
    mapping->size = size;
    return AddHandle(std::move(mapping));
}

HANDLE WINAPI CreateFileMappingW(HANDLE file, LPSECURITY_ATTRIBUTES sa, DWORD protect,
                                 DWORD sizeHigh, DWORD sizeLow, LPCWSTR) {
    // The name can be dropped because the A version does not use it.
    return CreateFileMappingA(file, sa, protect, sizeHigh, sizeLow, nullptr);
}

LPVOID WINAPI MapViewOfFile(HANDLE handle, DWORD access, DWORD offsetHigh, DWORD offsetLow,
                            SIZE_T bytes) {
    auto mapping = Lookup<Mapping>(handle);
    if (!mapping) {
        return nullptr;
    }
    uint64_t offset = (uint64_t{offsetHigh} << 32) | offsetLow;
    if (offset % kGranularity != 0) {
        SetLastError(ERROR_MAPPED_ALIGNMENT);
        return nullptr;
    }
    // FILE_MAP_COPY counts only when no other low access bit is set. FILE_MAP_ALL_ACCESS contains
    // the copy bit too, but must give an ordinary writable view.
    bool copy = (access & FILE_MAP_COPY) != 0 && (access & ~FILE_MAP_COPY & 0xFFFF) == 0;
    bool write = (access & FILE_MAP_WRITE) != 0 || access == FILE_MAP_ALL_ACCESS;
    // The offset is compared first, so `size - offset` cannot wrap below zero.
    if ((write && !mapping->writable) || offset > mapping->size ||
        (bytes != 0 && bytes > mapping->size - offset)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // Zero bytes means up to the end of the mapping: size 100000 at offset 65536 gives 34464. An
    // offset equal to the size leaves 0, which mmap would not accept, so it is refused next.
    size_t length = bytes != 0 ? bytes : static_cast<size_t>(mapping->size - offset);
    if (length == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    // A copy view is writable even on a read-only mapping: with MAP_PRIVATE the kernel copies a
    // page on its first write and leaves the file alone.
    int prot = PROT_READ | (write || copy ? PROT_WRITE : 0);
    int flags = copy || mapping->copyOnWrite ? MAP_PRIVATE : MAP_SHARED;
    void* base =
        ::mmap(nullptr, length, prot, flags, mapping->descriptor->fd, static_cast<off_t>(offset));
    if (base == MAP_FAILED) {
        SetLastError(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ErrorFromErrno(errno));
        return nullptr;
    }
    Views& views = TheViews();
    std::lock_guard lock(views.mutex);
    // The view takes its own share of the descriptor, so it outlives the mapping handle.
    views.byBase[reinterpret_cast<uintptr_t>(base)] = View{length, mapping->descriptor};
    return base;
}

// Only the exact base address that MapViewOfFile returned is accepted, not one inside the view.
BOOL WINAPI UnmapViewOfFile(LPCVOID base) {
    // Lives outside the locked block, so the descriptor is released after munmap and without the
    // lock.
    View view;
    {
        Views& views = TheViews();
        std::lock_guard lock(views.mutex);
        auto it = views.byBase.find(reinterpret_cast<uintptr_t>(base));
        if (it == views.byBase.end()) {
            SetLastError(ERROR_INVALID_ADDRESS);
            return FALSE;
        }
        view = std::move(it->second);
        // Erased before munmap: once the range is unmapped, another thread may be given the same
        // base, and its new entry must not be the one removed.
        views.byBase.erase(it);
    }
    ::munmap(const_cast<void*>(base), view.length);
    return TRUE;
}

BOOL WINAPI FlushViewOfFile(LPCVOID address, SIZE_T bytes) {
    auto at = reinterpret_cast<uintptr_t>(address);
    Views& views = TheViews();
    // Held through msync, so UnmapViewOfFile cannot take the view away meanwhile.
    std::lock_guard lock(views.mutex);
    // Finds the first view above the address; the one before it is the only candidate. With views
    // at 0x10000 and 0x30000, address 0x10800 lands on 0x30000 and steps back to 0x10000.
    auto it = views.byBase.upper_bound(at);
    if (it == views.byBase.begin()) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    --it;
    uintptr_t base = it->first;
    uintptr_t end = base + it->second.length;
    if (at >= end) {
        SetLastError(ERROR_INVALID_ADDRESS);
        return FALSE;
    }
    // Clamped to the view's end, and compared by subtraction so that a huge `bytes` cannot
    // overflow the sum. Zero means to the end.
    uintptr_t stop = bytes == 0 || bytes > end - at ? end : at + bytes;
    uintptr_t page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    // msync wants a page-aligned start. With 4096-byte pages, 0x10800 becomes 0x10000; it cannot
    // fall below the base, which is itself page-aligned.
    uintptr_t start = at & ~(page - 1);
    if (::msync(reinterpret_cast<void*>(start), stop - start, MS_SYNC) != 0) {
        SetLastError(ErrorFromErrno(errno));
        return FALSE;
    }
    return TRUE;
}
