// Parsed directories of loaded resource modules, cached per module.
#include "ts_res.h"

#include "ts_kernel.h"
#include "ts_root.h"
#include "winkernel.h"

#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

namespace tsres {

// Turns resource names into ids and gives, for a module handle, its parsed resource directory.
// ModuleResources parses the bytes the kernel layer has for the module; when there are none,
// Companion reads the .RES file beside it instead. Both keep their result in one map under one
// mutex, failures included, and redo the work only when the module's bytes or path differ from the
// cached ones. Callers get a shared pointer, or null when there are no usable resources.
ResId ResIdFromA(LPCSTR p) {
    if (p == nullptr)
        return {};
    if (IS_INTRESOURCE(p))
        return ResId::Int(LOWORD(reinterpret_cast<ULONG_PTR>(p)));
    return ResId::Str(tsroot::Widen(p));
}

ResId ResIdFromW(LPCWSTR p) {
    // A null name gives a default ResId, which lookups refuse through IsValid().
    if (p == nullptr)
        return {};
    // Must come before any use of p as text: an integer id is a small number in pointer form, such
    // as 5, and reading from it would crash.
    if (IS_INTRESOURCE(p))
        return ResId::Int(LOWORD(reinterpret_cast<ULONG_PTR>(p)));
    return ResId::Str(std::u16string(p));
}

namespace {

struct Cached {
    // Stays null in entries made by Companion, which is how the two kinds are told apart.
    const std::byte* data = nullptr;
    size_t size = 0;
    std::string companionOf;                             // code modules: the module's path
    std::shared_ptr<const std::vector<std::byte>> owned; // the companion's bytes
    std::shared_ptr<const LoadedModule> parsed;          // null: damaged or none
};

std::mutex& CacheMutex() {
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::map<HMODULE, Cached>& Cache() {
    static auto* cache = new std::map<HMODULE, Cached>;
    return *cache;
}

// The result views bytes and does not own them, so the caller must see that they live on.
std::shared_ptr<const LoadedModule> Parse(HMODULE module, std::span<const std::byte> bytes) {
    auto file = ResourceFile::Parse(bytes);
    if (!file)
        return nullptr;
    return std::make_shared<const LoadedModule>(LoadedModule{module, bytes, std::move(*file)});
}

// A code module (or the program) keeps its resources in a module beside it
// with the extension .RES: NQTSLIB.DLL -> NQTSLIB.RES.
std::shared_ptr<const LoadedModule> Companion(HMODULE module) {
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(module, path, sizeof path);
    // A result that fills the buffer may be a cut path, which would lead to the wrong file.
    if (n == 0 || n >= sizeof path)
        return nullptr;
    const std::string modulePath(path, n);

    // Held while the file is read, so two threads cannot load the same companion twice.
    std::lock_guard lock(CacheMutex());
    Cached& c = Cache()[module];
    // Returned even when parsed is null, so a missing or damaged file is not tried again for the
    // same path.
    if (c.data == nullptr && c.companionOf == modulePath)
        return c.parsed;
    c = Cached{};
    // Set before the file is looked for, so that the early returns below are remembered too.
    c.companionOf = modulePath;
    std::string res = modulePath;
    // Only a dot after the last separator starts an extension: in C:\A.B\PROG the search stops at
    // the backslash, so the result is C:\A.B\PROG.RES.
    const size_t cut = res.find_last_of(".\\/");
    if (cut != std::string::npos && res[cut] == '.')
        res.resize(cut);
    res += ".RES";
    auto host = tsroot::HostPath(res);
    if (!host)
        return nullptr;
    std::ifstream in(*host, std::ios::binary);
    if (!in)
        return nullptr;
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto bytes = std::make_shared<std::vector<std::byte>>(raw.size());
    for (size_t i = 0; i < raw.size(); ++i)
        (*bytes)[i] = static_cast<std::byte>(raw[i]);
    // The parsed directory points into these bytes, so they must be kept next to it.
    c.owned = bytes;
    c.parsed = Parse(module, *c.owned);
    return c.parsed;
}

} // namespace

std::shared_ptr<const LoadedModule> ModuleResources(HMODULE module) {
    const std::span<const std::byte> bytes = tskernel::ModuleBytes(module);
    if (bytes.empty())
        return Companion(module);

    std::lock_guard lock(CacheMutex());
    Cached& c = Cache()[module];
    // A handle value may be reused after an unload, so address and size must both match.
    if (c.data == bytes.data() && c.size == bytes.size())
        return c.parsed;
    c = Cached{};
    c.data = bytes.data();
    c.size = bytes.size();
    c.parsed = Parse(module, bytes);
    return c.parsed;
}

// A missing module, a missing id and an empty string all give an empty result.
std::u16string LoadStringText(HMODULE module, unsigned id) {
    auto m = ModuleResources(module);
    return m ? LoadStringFrom(m->file, id) : std::u16string();
}

} // namespace tsres
