// LoadMenu, LoadAccelerators and dialog templates.
#include "winres.h"

#include "handle_table.h"
#include "ts_res.h"
#include "winkernel.h"

namespace tsres {
namespace {

// Loads menus, accelerator tables and dialog templates from a module's resources. Each goes
// through EntryData, which finds the raw bytes, and then a parser; both steps set the last error
// when they fail. Menus and accelerator tables are stored under a new handle per load and released
// by their destroy calls, while dialog templates are returned by value and have no handle. The
// tables are never deleted, so handles can still be looked up during exit.
detail::HandleTable<const MenuTemplate>& Menus() {
    static auto* table = new detail::HandleTable<const MenuTemplate>(detail::kTagMenu);
    return *table;
}

// Has its own tag, so a menu handle passed here is refused instead of reaching some accelerator
// table.
detail::HandleTable<const std::vector<Accel>>& AccelTables() {
    static auto* table = new detail::HandleTable<const std::vector<Accel>>(detail::kTagAccel);
    return *table;
}

// An entry may be empty, so an empty span does not mean failure; callers must test found.
std::span<const std::byte> EntryData(HMODULE module, uint16_t type, const ResId& name,
                                     bool& found) {
    // Cleared first, so that each early return reports failure.
    found = false;
    auto m = ModuleResources(module);
    if (!m) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return {};
    }
    // A null name is reported like a name that does not exist.
    const Entry* e = name.IsValid() ? m->file.Find(ResId::Int(type), name) : nullptr;
    if (e == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return {};
    }
    found = true;
    return e->data; // stays valid while the module is loaded, as m's bytes do
}

HMENU LoadMenuId(HMODULE module, const ResId& name) {
    auto menu = LoadMenuTemplate(module, name);
    // LoadMenuTemplate has already set the last error.
    if (!menu)
        return nullptr;
    // The parsed template moves into the table; the handle is null when the table is full.
    return static_cast<HMENU>(Menus().Add(std::make_shared<const MenuTemplate>(std::move(*menu))));
}

HACCEL LoadAccelId(HMODULE module, const ResId& name) {
    bool found = false;
    auto data = EntryData(module, kTypeAccelerator, name, found);
    if (!found)
        return nullptr;
    auto table = ParseAccelerators(data);
    // The entry exists but does not parse, so the error differs from the one EntryData sets for a
    // missing name.
    if (!table) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return static_cast<HACCEL>(
        AccelTables().Add(std::make_shared<const std::vector<Accel>>(std::move(*table))));
}

} // namespace

// The caller owns the result, so there is nothing to release afterwards.
std::optional<DialogTemplate> LoadDialogTemplate(HMODULE module, const ResId& name) {
    bool found = false;
    auto data = EntryData(module, kTypeDialog, name, found);
    if (!found)
        return std::nullopt;
    auto d = ParseDialog(data);
    if (!d)
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return d;
}

// Also the first half of LoadMenuId; use it directly when no handle is wanted.
std::optional<MenuTemplate> LoadMenuTemplate(HMODULE module, const ResId& name) {
    bool found = false;
    auto data = EntryData(module, kTypeMenu, name, found);
    if (!found)
        return std::nullopt;
    auto m = ParseMenu(data);
    if (!m)
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    return m;
}

std::shared_ptr<const MenuTemplate> MenuOf(HMENU menu) {
    // The caller's shared pointer keeps the template alive even if DestroyMenu runs meanwhile.
    return Menus().Get(menu);
}
std::shared_ptr<const std::vector<Accel>> AcceleratorsOf(HACCEL table) {
    return AccelTables().Get(table);
}
bool DestroyMenu(HMENU menu) {
    // Slots are not reused, so a second destroy returns false and cannot hit a newer menu.
    return Menus().Remove(menu);
}
bool DestroyAcceleratorTable(HACCEL table) {
    return AccelTables().Remove(table);
}

} // namespace tsres

HMENU WINAPI LoadMenuA(HINSTANCE hInstance, LPCSTR lpMenuName) {
    // The name may also be an integer id in pointer form; ResIdFromA tells the two apart.
    return tsres::LoadMenuId(hInstance, tsres::ResIdFromA(lpMenuName));
}
HMENU WINAPI LoadMenuW(HINSTANCE hInstance, LPCWSTR lpMenuName) {
    return tsres::LoadMenuId(hInstance, tsres::ResIdFromW(lpMenuName));
}
HACCEL WINAPI LoadAcceleratorsA(HINSTANCE hInstance, LPCSTR lpTableName) {
    return tsres::LoadAccelId(hInstance, tsres::ResIdFromA(lpTableName));
}
HACCEL WINAPI LoadAcceleratorsW(HINSTANCE hInstance, LPCWSTR lpTableName) {
    return tsres::LoadAccelId(hInstance, tsres::ResIdFromW(lpTableName));
}
