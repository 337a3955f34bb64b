// FindResource, LoadResource, LockResource, SizeofResource, FreeResource.
#include "winres.h"

#include "handle_table.h"
#include "ts_res.h"
#include "winkernel.h"

#include <map>
#include <mutex>

namespace tsres {
namespace {

// One found resource: where its bytes lie in which module.
struct ResInfo {
    HMODULE module = nullptr;
    // Address and size identify the bytes the handle was made for. They are not owned here, so
    // Live compares them with the module's current bytes before the pointer is used.
    const std::byte* moduleData = nullptr;
    size_t moduleSize = 0;
    size_t offset = 0;
    size_t size = 0;
};

// The mutex guards known and makes looking up and adding one step; infos has its own lock.
struct ResInfoTable {
    detail::HandleTable<const ResInfo> infos{detail::kTagResInfo};
    std::mutex mutex;
    std::map<std::pair<HMODULE, size_t>, HRSRC> known; // one handle per resource
};

ResInfoTable& Table() {
    // Never deleted, so the handles still work while other static objects are destroyed at exit.
    static ResInfoTable* table = new ResInfoTable;
    return *table;
}

HRSRC Find(HMODULE module, const ResId& type, const ResId& name) {
    auto m = ModuleResources(module);
    if (!m) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // A null type or name ends here, with a different error from a name that is simply absent.
    if (!type.IsValid() || !name.IsValid()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const Entry* e = m->file.Find(type, name);
    if (e == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    ResInfoTable& t = Table();
    std::lock_guard lock(t.mutex);
    // The key is the place of the entry, not the name asked for, so "Logo", "LOGO" and other
    // spellings that reach the same entry share one handle.
    const auto key = std::make_pair(module, e->offset);
    if (auto it = t.known.find(key); it != t.known.end()) {
        auto info = t.infos.Get(it->second);
        // A module handle value can come back for another load. If the bytes have moved or changed
        // size, the old handle is left to fail in Live and a new one replaces it in known.
        if (info && info->moduleData == m->bytes.data() && info->moduleSize == m->bytes.size())
            return it->second;
    }
    auto info = std::make_shared<const ResInfo>(
        ResInfo{module, m->bytes.data(), m->bytes.size(), e->offset, e->data.size()});
    HRSRC h = static_cast<HRSRC>(t.infos.Add(std::move(info)));
    // Add gives null when the table is full; that is not remembered.
    if (h != nullptr)
        t.known[key] = h;
    return h;
}

// The info of a handle whose module still holds the same bytes.
std::shared_ptr<const ResInfo> Live(HRSRC h) {
    auto info = Table().infos.Get(h);
    if (!info)
        return nullptr;
    // The slot alone proves nothing about the module, which may be gone or replaced since the
    // handle was given out.
    auto m = ModuleResources(info->module);
    if (!m || m->bytes.data() != info->moduleData || m->bytes.size() != info->moduleSize)
        return nullptr;
    return info;
}

// A resource HGLOBAL names the same slot as its HRSRC, with another tag.
HGLOBAL DataHandleOf(HRSRC h) {
    // Keeps the 24-bit slot and swaps the tag: 0x71000005 becomes 0x72000005. No second table is
    // needed.
    const auto v = reinterpret_cast<uintptr_t>(h);
    return reinterpret_cast<HGLOBAL>((v & 0xFFFFFF) | (uintptr_t{detail::kTagResData} << 24));
}
HRSRC InfoHandleOf(HGLOBAL h) {
    const auto v = reinterpret_cast<uintptr_t>(h);
    // An HRSRC passed where an HGLOBAL is due has the wrong tag and becomes null, which the table
    // lookup then refuses.
    if ((v >> 24) != detail::kTagResData)
        return nullptr;
    return reinterpret_cast<HRSRC>((v & 0xFFFFFF) | (uintptr_t{detail::kTagResInfo} << 24));
}

} // namespace
} // namespace tsres

using tsres::ResIdFromA;
using tsres::ResIdFromW;

HRSRC WINAPI FindResourceA(HMODULE hModule, LPCSTR lpName, LPCSTR lpType) {
    // The name comes before the type in this call, while Find takes the type first.
    return tsres::Find(hModule, ResIdFromA(lpType), ResIdFromA(lpName));
}

HRSRC WINAPI FindResourceW(HMODULE hModule, LPCWSTR lpName, LPCWSTR lpType) {
    return tsres::Find(hModule, ResIdFromW(lpType), ResIdFromW(lpName));
}

// The language argument is ignored: a module's directory holds at most one entry per type and
// name.
HRSRC WINAPI FindResourceExA(HMODULE hModule, LPCSTR lpType, LPCSTR lpName, WORD) {
    return tsres::Find(hModule, ResIdFromA(lpType), ResIdFromA(lpName));
}

HRSRC WINAPI FindResourceExW(HMODULE hModule, LPCWSTR lpType, LPCWSTR lpName, WORD) {
    return tsres::Find(hModule, ResIdFromW(lpType), ResIdFromW(lpName));
}

HGLOBAL WINAPI LoadResource(HMODULE hModule, HRSRC hResInfo) {
    auto info = tsres::Live(hResInfo);
    // A null hModule is accepted for a resource of any module; any other value must be the module
    // the resource was found in.
    if (!info || (hModule != nullptr && hModule != info->module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Nothing is copied or allocated, so repeated calls give the same handle.
    return tsres::DataHandleOf(hResInfo);
}

// The pointer leads straight into the module's bytes and must not be used after they go away.
LPVOID WINAPI LockResource(HGLOBAL hResData) {
    auto info = tsres::Live(tsres::InfoHandleOf(hResData));
    if (!info) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // Read-only memory of the module, as on Windows.
    return const_cast<std::byte*>(info->moduleData + info->offset);
}

DWORD WINAPI SizeofResource(HMODULE hModule, HRSRC hResInfo) {
    auto info = tsres::Live(hResInfo);
    if (!info || (hModule != nullptr && hModule != info->module)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return static_cast<DWORD>(info->size);
}

// Releases nothing, since the handle owns nothing. FALSE is the success result of this call, given
// for any handle whose slot exists, even if its module has gone.
BOOL WINAPI FreeResource(HGLOBAL hResData) {
    return tsres::Table().infos.Get(tsres::InfoHandleOf(hResData)) ? FALSE : TRUE;
}
