// LoadLibrary and friends: ELF files are code modules (dlopen plus DllMain), anything else
// is a data module mapped read-only for the resource stand-in.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <atomic>
#include <mutex>
#include <system_error>
#include <vector>

#include "modules.h"

#include "debug_output.h"
#include "paths.h"
#include "program.h"
#include "ts_kernel.h"
#include "ts_root.h"

namespace tskernel {
namespace fs = std::filesystem;
namespace {

// One loaded file. Code modules use `library` and `entry`, data modules `bytes` and `size`. The
// struct has no destructor, so whoever drops a record must close or unmap these by hand.
struct Module {
    HMODULE handle = nullptr;
    std::string windowsPath;
    // Device and inode identify the file, so one reached through two paths is still loaded once.
    dev_t device = 0;
    ino_t inode = 0;
    bool data = false;
    void* library = nullptr; // dlopen handle of a code module
    DLLMAIN_ENTRY entry = nullptr;
    void* bytes = nullptr; // mapping of a data module
    size_t size = 0;
    // Zero marks a record whose detach call is running or done; the lookups by name and by file
    // skip it.
    int references = 0;
};

struct Modules {
    // Recursive: a DllMain may load or ask about modules on the loading thread.
    std::recursive_mutex mutex;
    // Held by pointer, so a Module stays put when a nested load makes the vector grow.
    std::vector<std::unique_ptr<Module>> loaded; // in load order
    // Handles are plain numbers, not addresses, and are not used again after an unload, so a stale
    // handle does not name a newer module.
    uintptr_t nextHandle = 0x10000000;
    bool exitHookInstalled = false;
};

Modules& TheModules() {
    static Modules* modules = new Modules; // outlives static destructors of the program
    return *modules;
}

// The caller must hold the mutex and may use the result only while the record stays loaded.
// Records with zero references are found as well.
Module* Find(HMODULE handle) {
    for (auto& m : TheModules().loaded) {
        if (m->handle == handle) {
            return m.get();
        }
    }
    return nullptr;
}

// Bare names get ".DLL" when they have no extension; a trailing dot means "no extension".
std::string WithExtension(std::string name) {
    size_t slash = name.find_last_of("\\/");
    // Only the last path component counts: "a.b\foo" becomes "a.b\foo.DLL", while "foo." becomes
    // "foo".
    std::string_view base =
        std::string_view(name).substr(slash == std::string::npos ? 0 : slash + 1);
    if (base.ends_with('.')) {
        name.pop_back();
    } else if (base.find('.') == std::string_view::npos) {
        name += ".DLL";
    }
    return name;
}

// The error_code overload turns a missing or unreadable path into false where the other would
// throw.
bool IsFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

struct Found {
    fs::path host;
    std::string windowsPath;
};

// Finds the host file for a name. A name with a separator or colon is tried as that one path; a
// bare name is searched for in the program's directory, then the system directory, then the
// Windows directory, and the first hit wins.
std::optional<Found> Locate(const std::string& given) {
    std::string name = WithExtension(given);
    bool bare = name.find_first_of("\\/:") == std::string::npos;
    if (!bare) {
        auto host = tsroot::HostPath(name);
        if (host && IsFile(*host)) {
            return Found{*host, ToWindows(*host).value_or(name)};
        }
        return std::nullopt;
    }
    std::vector<fs::path> dirs;
    dirs.push_back(ProgramHostDir());
    for (const char* dir : {kSystemDirectory, kWindowsDirectory}) {
        if (auto host = tsroot::HostPath(dir)) {
            dirs.push_back(*host);
        }
    }
    for (const fs::path& dir : dirs) {
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) {
            continue;
        }
        fs::path candidate;
        // A value here means the directory lies under the root, where HostPath can do the
        // matching. The program's directory may lie outside, and then its entries are compared one
        // by one.
        if (auto windows = ToWindows(dir)) {
            // Inside the root: match the name without regard to case.
            auto host = tsroot::HostPath(*windows + "\\" + name);
            if (!host) {
                continue;
            }
            candidate = *host;
        } else {
            for (const auto& entry : fs::directory_iterator(dir, ec)) {
                if (EqualNoCase(entry.path().filename().string(), name)) {
                    candidate = entry.path();
                    break;
                }
            }
        }
        if (!candidate.empty() && IsFile(candidate)) {
            // A file outside the root has no Windows path, so its host path is kept as the
            // module's name.
            return Found{candidate, ToWindows(candidate).value_or(candidate.string())};
        }
    }
    return std::nullopt;
}

// Calls the detach entries in reverse load order, so a module goes before those loaded ahead of
// it. Nothing is closed or unmapped, as the process is ending.
void RunDetachAtExit() {
    Modules& mods = TheModules();
    std::lock_guard lock(mods.mutex);
    for (auto it = mods.loaded.rbegin(); it != mods.loaded.rend(); ++it) {
        Module& m = **it;
        if (m.entry != nullptr && m.references > 0) {
            // Cleared before the call, so that a second run, or a FreeLibrary from inside the
            // entry, does not detach the module again.
            m.references = 0;
            m.entry(reinterpret_cast<HINSTANCE>(m.handle), DLL_PROCESS_DETACH,
                    reinterpret_cast<LPVOID>(1)); // non-NULL: the process is ending
        }
    }
}

// Runs with the modules mutex held by Load, and keeps it through DllMain.
HMODULE LoadCode(std::unique_ptr<Module> module, const fs::path& host) {
    Modules& mods = TheModules();
    // RTLD_NOW makes an unresolved symbol fail the load here and not at some later call.
    // RTLD_LOCAL keeps one module's symbols from satisfying another's.
    void* library = ::dlopen(host.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = ::dlerror();
        DebugLog("LoadLibrary: " + host.string() + ": " + (why ? why : "cannot load") + "\n");
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    module->library = library;
    if (void* sym = ::dlsym(library, "DllMain")) {
        // Copies the bits because dlsym returns an object pointer, which C++ does not portably
        // convert to a function pointer.
        std::memcpy(&module->entry, &sym, sizeof sym);
    }
    if (!mods.exitHookInstalled) {
        mods.exitHookInstalled = true;
        std::atexit(RunDetachAtExit);
    }
    Module* m = module.get();
    // Listed before the attach call, so DllMain can ask for its own path or handle. `m` stays
    // valid because only the owning pointer moves.
    mods.loaded.push_back(std::move(module));
    if (m->entry != nullptr) {
        HINSTANCE self = reinterpret_cast<HINSTANCE>(m->handle);
        if (!m->entry(self, DLL_PROCESS_ATTACH, nullptr)) {
            // As on Windows: a refused attach is followed by the detach call, then unloading.
            m->entry(self, DLL_PROCESS_DETACH, nullptr);
            // Searched for by address, since DllMain may have changed the list. This frees `*m`,
            // which is why dlclose uses the local `library`.
            std::erase_if(mods.loaded, [m](const auto& p) { return p.get() == m; });
            ::dlclose(library);
            SetLastError(ERROR_DLL_INIT_FAILED);
            return nullptr;
        }
    }
    return m->handle;
}

// Atomic because it is set without the modules mutex.
std::atomic<DataModuleCheck> g_dataModuleCheck{nullptr};

// Maps the file and lists the module. The mapping stays valid after Load closes the descriptor.
HMODULE LoadData(std::unique_ptr<Module> module, int fd, size_t size, bool checked) {
    // mmap rejects a length of zero, so an empty file keeps a null `bytes`, and the check sees an
    // empty span.
    if (size > 0) {
        void* bytes = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (bytes == MAP_FAILED) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        module->bytes = bytes;
        module->size = size;
    }
    DataModuleCheck check = g_dataModuleCheck.load();
    if (checked && check != nullptr &&
        !check({static_cast<const std::byte*>(module->bytes), module->size})) {
        // The module is not listed yet, and dropping its record would not unmap the bytes.
        if (module->bytes != nullptr) {
            ::munmap(module->bytes, module->size);
        }
        SetLastError(ERROR_BAD_FORMAT);
        return nullptr;
    }
    HMODULE handle = module->handle;
    TheModules().loaded.push_back(std::move(module));
    return handle;
}

// Tries loaded modules by name, then locates the file and tries them again by identity, and only
// then loads. Each hit adds a reference that needs its own FreeLibrary.
HMODULE Load(LPCSTR name, DWORD flags) {
    if (name == nullptr || *name == '\0') {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // A bare name is first a module already loaded under that file name,
    // wherever it was loaded from (a driver's UI DLL loading itself by name).
    if (const std::string wanted = WithExtension(name);
        wanted.find_first_of("\\/:") == std::string::npos) {
        Modules& mods = TheModules();
        std::lock_guard lock(mods.mutex);
        for (auto& m : mods.loaded) {
            const std::string_view path = m->windowsPath;
            const size_t slash = path.find_last_of("\\/");
            const std::string_view file =
                slash == std::string_view::npos ? path : path.substr(slash + 1);
            // A plain request accepts a data module of that name, but a request for a data file
            // does not accept a code module, which has no bytes to offer.
            if (m->references > 0 && EqualNoCase(file, wanted) &&
                (m->data || !(flags & LOAD_LIBRARY_AS_DATAFILE))) {
                ++m->references;
                return m->handle;
            }
        }
    }
    // The mutex is not held while the disk is searched, so another thread may load the same file
    // meanwhile; the identity search below catches that.
    auto found = Locate(name);
    if (!found) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    int fd = ::open(found->host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetLastError(ErrorFromErrno(errno, found->host));
        return nullptr;
    }
    // Closes the descriptor on each return from here on.
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    char magic[4] = {};
    // A file shorter than four bytes is data. The literal is split because "\x7fE" would be read
    // as one longer hex escape.
    bool elf = ::pread(fd, magic, sizeof magic, 0) == 4 && std::memcmp(magic,
                                                                       "\x7f"
                                                                       "ELF",
                                                                       4) == 0;
    bool data = !elf || (flags & LOAD_LIBRARY_AS_DATAFILE) != 0;

    Modules& mods = TheModules();
    std::lock_guard lock(mods.mutex);
    for (auto& m : mods.loaded) {
        // `data` must match too, so one ELF file can be loaded both as code and as data, under two
        // handles.
        if (m->device == st.st_dev && m->inode == st.st_ino && m->data == data &&
            m->references > 0) {
            ++m->references;
            return m->handle;
        }
    }
    auto module = std::make_unique<Module>();
    module->handle = reinterpret_cast<HMODULE>(mods.nextHandle);
    // The number is spent even if the load fails below.
    mods.nextHandle += 0x10000;
    module->windowsPath = found->windowsPath;
    module->device = st.st_dev;
    module->inode = st.st_ino;
    module->data = data;
    // Set before DllMain runs, so a load of the same file from inside it finds this record and
    // does not start a second one.
    module->references = 1;
    if (data) {
        // The check applies to files that are not ELF; an ELF file opened as data skips it.
        return LoadData(std::move(module), fd, static_cast<size_t>(st.st_size), !elf);
    }
    return LoadCode(std::move(module), found->host);
}

} // namespace

// Affects later loads only; modules already listed are not checked again.
void SetDataModuleCheck(DataModuleCheck check) { g_dataModuleCheck.store(check); }

// The span points into the mapping and dangles once the last FreeLibrary unmaps it. Code modules,
// unknown handles and empty files give an empty span.
std::span<const std::byte> ModuleBytes(HMODULE module) {
    Modules& mods = TheModules();
    std::lock_guard lock(mods.mutex);
    Module* m = Find(module);
    if (m == nullptr || !m->data || m->bytes == nullptr) {
        return {};
    }
    return {static_cast<const std::byte*>(m->bytes), m->size};
}

// The Windows path of a loaded module, for GetModuleFileName.
std::optional<std::string> ModulePath(HMODULE module) {
    if (module == nullptr || module == ProgramModule()) {
        return ProgramPath();
    }
    Modules& mods = TheModules();
    std::lock_guard lock(mods.mutex);
    if (Module* m = Find(module)) {
        return m->windowsPath;
    }
    return std::nullopt;
}

// The exit hook may still run after this; it finds zero reference counts and calls nothing twice.
void DetachAllModules() {
    RunDetachAtExit();
}

} // namespace tskernel

using namespace tskernel;

HMODULE WINAPI LoadLibraryA(LPCSTR name) {
    return Load(name, 0);
}

HMODULE WINAPI LoadLibraryW(LPCWSTR name) {
    return LoadLibraryExW(name, nullptr, 0);
}

HMODULE WINAPI LoadLibraryExA(LPCSTR name, HANDLE, DWORD flags) {
    return Load(name, flags);
}

HMODULE WINAPI LoadLibraryExW(LPCWSTR name, HANDLE, DWORD flags) {
    // Must stay alive until Load returns, as Load gets a pointer into it. No result becomes a null
    // name, which Load refuses with ERROR_MOD_NOT_FOUND.
    auto narrow = NarrowArg(name);
    return Load(narrow ? narrow->c_str() : nullptr, flags);
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR name) {
    if (name == nullptr || IS_INTRESOURCE(name)) {
        SetLastError(ERROR_PROC_NOT_FOUND); // ordinals are not kept
        return nullptr;
    }
    void* sym = nullptr;
    if (module == ProgramModule()) {
        // The program has no dlopen handle of its own here, so the global scope is searched.
        sym = ::dlsym(RTLD_DEFAULT, name);
    } else {
        Modules& mods = TheModules();
        std::lock_guard lock(mods.mutex);
        Module* m = Find(module);
        if (m == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return nullptr;
        }
        // A data module has no library, so `sym` stays null and the call ends in
        // ERROR_PROC_NOT_FOUND.
        if (!m->data) {
            sym = ::dlsym(m->library, name);
        }
    }
    if (sym == nullptr) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    FARPROC proc = nullptr;
    std::memcpy(&proc, &sym, sizeof proc);
    return proc;
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    // The program itself is not counted or unloaded.
    if (module == ProgramModule()) {
        return TRUE;
    }
    Modules& mods = TheModules();
    std::lock_guard lock(mods.mutex);
    Module* m = Find(module);
    // A count of zero means the module is already being detached, for example when its DllMain
    // frees itself.
    if (m == nullptr || m->references <= 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--m->references > 0) {
        return TRUE;
    }
    if (m->entry != nullptr) {
        // Called with the count at zero and the record still listed, so the entry can still
        // resolve symbols through its own handle.
        m->entry(reinterpret_cast<HINSTANCE>(m->handle), DLL_PROCESS_DETACH, nullptr);
    }
    // The detach entry may have loaded or freed others: find the record again.
    auto it = std::find_if(mods.loaded.begin(), mods.loaded.end(),
                           [module](const auto& p) { return p->handle == module; });
    if (it != mods.loaded.end()) {
        // Taken out of the list before dlclose, which can run the library's static destructors; if
        // those load or free modules, `it` would no longer be valid.
        std::unique_ptr<Module> gone = std::move(*it);
        mods.loaded.erase(it);
        if (gone->library != nullptr) {
            ::dlclose(gone->library);
        }
        if (gone->bytes != nullptr) {
            ::munmap(gone->bytes, gone->size);
        }
    }
    return TRUE;
}

// Adds no reference, so the handle lasts only as long as somebody else's load. The name gets the
// same extension rule as in Load: "foo" matches a module at "C:\X\FOO.DLL".
HMODULE WINAPI GetModuleHandleA(LPCSTR name) {
    if (name == nullptr) {
        return ProgramModule();
    }
    std::string wanted = WithExtension(name);
    bool bare = wanted.find_first_of("\\/:") == std::string::npos;
    std::optional<std::string> wantedPath;
    if (!bare) {
        if (auto host = tsroot::HostPath(wanted)) {
            // The path converted to the host and back, so that another spelling of the same file
            // still matches the stored path.
            wantedPath = ToWindows(*host);
        }
    }
    Modules& mods = TheModules();
    std::lock_guard lock(mods.mutex);
    for (auto& m : mods.loaded) {
        if (m->references <= 0) {
            continue;
        }
        std::string_view path = m->windowsPath;
        size_t slash = path.find_last_of("\\/");
        std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if ((bare && EqualNoCase(file, wanted)) ||
            (!bare &&
             (EqualNoCase(path, wanted) || (wantedPath && EqualNoCase(path, *wantedPath))))) {
            return m->handle;
        }
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
}

HMODULE WINAPI GetModuleHandleW(LPCWSTR name) {
    auto narrow = NarrowArg(name);
    return GetModuleHandleA(narrow ? narrow->c_str() : nullptr);
}
