// File modules: files of the root mapped for reading or for writing in place,
// and the resources of resource modules.
#include "engine_paths.h"
#include "handle_table.h"
#include "ts_engine.h"
#include "ts_resfile.h"

#include <fcntl.h>
#include <mutex>
#include <span>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Owns one mapped view. Copies are forbidden because two owners would unmap the same address
// twice.
struct Mapping {
    void* view = nullptr;
    size_t size = 0;

    Mapping() = default;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping() {
        if (view != nullptr) {
            ::munmap(view, size);
        }
    }
    std::span<const std::byte> Bytes() const {
        return {static_cast<const std::byte*>(view), view ? size : 0};
    }
};

struct Module {
    std::u16string windowsPath;
    Mapping file;
    // The parsed resources, made on first use: of the file itself when it is
    // a resource module, else of the resource module beside it (a code image's).
    std::unique_ptr<Mapping> companion;
    // Declared after the mappings it is parsed from, so it is destroyed before they are unmapped.
    std::optional<tsres::ResourceFile> resources;
    // Remembers a failed attempt too, so a module without resources is not parsed again at each
    // lookup.
    bool resourcesTried = false;
    std::mutex resourceMutex;
};

tsengine::detail::HandleTable<Module>& Modules() {
    static tsengine::detail::HandleTable<Module> table;
    return table;
}

bool MapFd(int fd, bool writable, Mapping& out) {
    struct stat st {};
    // Directories, devices and pipes are refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    out.size = static_cast<size_t>(st.st_size);
    // mmap rejects a length of 0, so an empty file succeeds here with a null view, and
    // EngMapModule then reports it as size 0.
    if (out.size == 0) {
        return true; // an empty file maps to no view
    }
    int prot = writable ? (PROT_READ | PROT_WRITE) : PROT_READ;
    // A shared mapping carries writes through to the file.
    void* p = ::mmap(nullptr, out.size, prot, writable ? MAP_SHARED : MAP_PRIVATE, fd, 0);
    if (p == MAP_FAILED) {
        out.size = 0;
        return false;
    }
    out.view = p;
    return true;
}

bool MapPath(const std::filesystem::path& path, bool writable, Mapping& out) {
    int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    // The mapping stays valid after the descriptor is closed.
    bool ok = MapFd(fd, writable, out);
    ::close(fd);
    return ok;
}

HANDLE AddModule(std::unique_ptr<Module> module) {
    return tsengine::detail::FromValue<HANDLE>(Modules().Add(std::move(module)));
}

} // namespace

extern "C" HANDLE APIENTRY EngLoadModule(LPWSTR pwsz) {
    std::u16string name = tsengine::detail::WideArg(pwsz);
    auto path = tsengine::detail::EnginePath(name);
    if (!path) {
        return nullptr;
    }
    auto module = std::make_unique<Module>();
    // Kept as the caller gave it, since Resources derives the companion's name from it.
    module->windowsPath = name;
    if (!MapPath(*path, false, module->file)) {
        return nullptr;
    }
    return AddModule(std::move(module));
}

extern "C" HANDLE APIENTRY EngLoadModuleForWrite(LPWSTR pwsz, ULONG cjSizeOfModule) {
    std::u16string name = tsengine::detail::WideArg(pwsz);
    auto path = tsengine::detail::EnginePath(name);
    if (!path) {
        return nullptr;
    }
    // With a size the file is created or grown to it; without one it must exist.
    int flags = O_RDWR | O_CLOEXEC | (cjSizeOfModule > 0 ? O_CREAT : 0);
    int fd = ::open(path->c_str(), flags, 0644);
    if (fd < 0) {
        return nullptr;
    }
    struct stat st {};
    // The file is only ever grown: with a size of 4096 a 1000-byte file is extended with zeros,
    // while an 8192-byte file keeps its length and is mapped whole.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        (static_cast<ULONGLONG>(st.st_size) < cjSizeOfModule &&
         ::ftruncate(fd, static_cast<off_t>(cjSizeOfModule)) != 0)) {
        ::close(fd);
        return nullptr;
    }
    auto module = std::make_unique<Module>();
    module->windowsPath = name;
    bool ok = MapFd(fd, true, module->file);
    ::close(fd);
    if (!ok) {
        return nullptr;
    }
    return AddModule(std::move(module));
}

extern "C" PVOID APIENTRY EngMapModule(HANDLE h, PULONG pSize) {
    Module* module = Modules().Find(tsengine::detail::ToValue(h));
    if (module == nullptr || module->file.view == nullptr) {
        if (pSize != nullptr) {
            *pSize = 0;
        }
        return nullptr;
    }
    if (pSize != nullptr) {
        *pSize = static_cast<ULONG>(module->file.size);
    }
    // The view belongs to the module and ends with EngFreeModule.
    return module->file.view;
}

extern "C" VOID APIENTRY EngFreeModule(HANDLE h) {
    Modules().Remove(tsengine::detail::ToValue(h));
}

extern "C" BOOL APIENTRY EngDeleteFile(LPWSTR pwszFileName) {
    auto path = tsengine::detail::EnginePath(tsengine::detail::WideArg(pwszFileName));
    if (!path) {
        return FALSE;
    }
    struct stat st {};
    // lstat looks at the name itself, so a symbolic link is refused instead of followed, as is a
    // directory.
    if (::lstat(path->c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return FALSE;
    }
    return ::unlink(path->c_str()) == 0 ? TRUE : FALSE;
}

static const tsres::ResourceFile* Resources(Module& module) {
    // Held through the parsing, so that two threads asking at once do not both do it.
    std::lock_guard lock(module.resourceMutex);
    if (!module.resourcesTried) {
        module.resourcesTried = true;
        module.resources = tsres::ResourceFile::Parse(module.file.Bytes());
        if (!module.resources) {
            std::u16string res = module.windowsPath;
            // Searching for a dot or a backslash keeps a dot in a directory name from being taken
            // for an extension: C:\a.b\drv becomes C:\a.b\drv.RES, and C:\a.b\drv.dll gives the
            // same.
            size_t dot = res.find_last_of(u".\\");
            if (dot != std::u16string::npos && res[dot] == u'.') {
                res.resize(dot);
            }
            res += u".RES";
            auto companion = std::make_unique<Mapping>();
            // A bare module name stays bare here, so its companion is sought in the system
            // directory as well.
            auto resPath = tsengine::detail::EnginePath(res);
            if (resPath && MapPath(*resPath, false, *companion)) {
                // The module takes over the mapping before it is parsed, so the bytes live as long
                // as the resources made from them.
                module.companion = std::move(companion);
                module.resources = tsres::ResourceFile::Parse(module.companion->Bytes());
            }
        }
    }
    return module.resources ? &*module.resources : nullptr;
}

extern "C" PVOID APIENTRY EngFindResource(HANDLE h, int iName, int iType, PULONG pulSize) {
    if (pulSize != nullptr) {
        *pulSize = 0;
    }
    Module* module = Modules().Find(tsengine::detail::ToValue(h));
    // Numeric resource ids are 16 bits wide; the range is checked before the casts below could cut
    // a larger value down to some other id.
    if (module == nullptr || iName <= 0 || iName > 0xFFFF || iType <= 0 || iType > 0xFFFF) {
        return nullptr;
    }
    const tsres::ResourceFile* resources = Resources(*module);
    if (resources == nullptr) {
        return nullptr;
    }
    // The type goes first here, the reverse of this function's own parameters.
    const tsres::Entry* entry = resources->Find(tsres::ResId::Int(static_cast<uint16_t>(iType)),
                                                tsres::ResId::Int(static_cast<uint16_t>(iName)));
    if (entry == nullptr) {
        return nullptr;
    }
    if (pulSize != nullptr) {
        *pulSize = static_cast<ULONG>(entry->data.size());
    }
    // PVOID carries no const, hence the cast. The data stays valid until the module is freed.
    return const_cast<std::byte*>(entry->data.data());
}

namespace tsengine {

size_t LiveModules() {
    return Modules().Count();
}

} // namespace tsengine
