// C++ access to resources for the other stand-ins (windows, dialogs, menus,
// painting): the parsed forms behind the Win32 handles of winres.h.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "ts_resfile.h"
#include "wintypes.h"

namespace tsres {

// A resource name or type as the Win32 functions take it: MAKEINTRESOURCE
// ids, or strings ("#123" is the id 123). NULL gives an invalid id.
ResId ResIdFromA(LPCSTR p);
ResId ResIdFromW(LPCWSTR p);

// The parsed directory of a loaded resource module (for a code module, of its
// .RES companion); nullptr when there is none or the file is damaged (the
// module then has no resources).
struct LoadedModule {
    HMODULE module = nullptr;
    std::span<const std::byte> bytes;
    ResourceFile file;
};
std::shared_ptr<const LoadedModule> ModuleResources(HMODULE module);

// Templates read straight from a module.
std::optional<DialogTemplate> LoadDialogTemplate(HMODULE module, const ResId& name);
std::optional<MenuTemplate> LoadMenuTemplate(HMODULE module, const ResId& name);
// The text of string `id`, empty when missing.
std::u16string LoadStringText(HMODULE module, unsigned id);

// What a handle of winres.h holds; nullptr for a bad or released handle.
std::shared_ptr<const Dib> BitmapDib(HBITMAP bitmap);
std::shared_ptr<const CursorImage> IconImage(HICON icon);
std::shared_ptr<const CursorImage> CursorImageOf(HCURSOR cursor);
std::shared_ptr<const MenuTemplate> MenuOf(HMENU menu);
std::shared_ptr<const std::vector<Accel>> AcceleratorsOf(HACCEL table);

// Releasing handles (for DeleteObject, DestroyMenu, DestroyAcceleratorTable,
// DestroyIcon of the stand-ins that own those names). False for a bad handle.
// Icons and cursors are shared and stay valid.
bool DeleteBitmap(HBITMAP bitmap);
bool DestroyMenu(HMENU menu);
bool DestroyAcceleratorTable(HACCEL table);
bool DestroyIcon(HICON icon);

} // namespace tsres
