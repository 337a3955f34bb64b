// LoadBitmap, LoadIcon, LoadCursor and the images behind their handles.
#include "winres.h"

#include "handle_table.h"
#include "resfile_writer.h"
#include "stock_images.h"
#include "ts_res.h"
#include "winkernel.h"

#include <map>
#include <mutex>
#include <tuple>

namespace tsres {
namespace {

// Loads bitmaps, icons and cursors and keeps the parsed images in two handle tables, from which
// other code gets them back as shared pointers. Bitmaps get a new handle on each load and are
// released by DeleteBitmap. Icons and cursors share one table and a map from module, type and name
// to handle, so a repeated load returns the first handle and DestroyIcon releases nothing. A null
// module selects the stock images for icons and cursors.
detail::HandleTable<const Dib>& Bitmaps() {
    static auto* table = new detail::HandleTable<const Dib>(detail::kTagBitmap);
    return *table;
}

detail::HandleTable<const CursorImage>& Icons() {
    static auto* table = new detail::HandleTable<const CursorImage>(detail::kTagIcon);
    return *table;
}

// Sets the last error on both failure paths, so callers just return. The result points into m,
// which the caller must hold while using it.
const Entry* FindEntry(const LoadedModule* m, uint16_t type, const ResId& name) {
    if (m == nullptr) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    const Entry* e = name.IsValid() ? m->file.Find(ResId::Int(type), name) : nullptr;
    if (e == nullptr)
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return e;
}

HBITMAP LoadBitmapId(HINSTANCE module, const ResId& name) {
    // m must stay in scope until ParseDib is done, because e points into it. The Dib has its own
    // copy of the bytes, so the handle does not depend on the module afterwards.
    auto m = ModuleResources(module);
    const Entry* e = FindEntry(m.get(), kTypeBitmap, name);
    if (e == nullptr)
        return nullptr;
    auto dib = ParseDib(e->data);
    // Data that is present but malformed gets a different error from a missing name.
    if (!dib) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    return static_cast<HBITMAP>(Bitmaps().Add(std::make_shared<const Dib>(std::move(*dib))));
}

// Icons and cursors are shared: one handle per module, type and name.
HICON LoadShared(HINSTANCE module, uint16_t type, const ResId& name) {
    static std::mutex mutex;
    static std::map<std::tuple<HINSTANCE, const std::byte*, uint16_t, uint16_t, std::u16string>,
                    HICON>
        shared;

    std::shared_ptr<const LoadedModule> m;
    // Stays null for stock images, which have no module bytes.
    const std::byte* data = nullptr;
    if (module != nullptr) {
        m = ModuleResources(module);
        if (!m) {
            SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
            return nullptr;
        }
        // Part of the key, so a module handle that is reused for other bytes does not return the
        // images of the earlier module.
        data = m->bytes.data();
    }
    // Directory lookup ignores ASCII case, so the key must too; otherwise "Main" and "MAIN" would
    // get two handles for one image.
    std::u16string upper = name.name;
    for (auto& c : upper)
        if (c >= u'a' && c <= u'z')
            c = static_cast<char16_t>(c - 32);
    const auto key = std::make_tuple(module, data, type, name.id, upper);
    // Held through parsing and adding as well, so two threads asking for the same image cannot
    // both create a handle.
    std::lock_guard lock(mutex);
    if (auto it = shared.find(key); it != shared.end())
        return it->second;

    std::optional<CursorImage> image;
    if (module == nullptr) {
        image = StockImage(type == kTypeGroupCursor, name);
    } else if (const Entry* e = FindEntry(m.get(), type, name)) {
        image = ParseCursorImage(e->data);
    } else {
        // FindEntry has already set the last error.
        return nullptr;
    }
    // Covers both an unknown stock image and a module entry that does not parse.
    if (!image) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    HICON h =
        static_cast<HICON>(Icons().Add(std::make_shared<const CursorImage>(std::move(*image))));
    // Only successes are remembered, so a later call after a failure tries again.
    if (h != nullptr)
        shared[key] = h;
    return h;
}

} // namespace

std::shared_ptr<const Dib> BitmapDib(HBITMAP bitmap) {
    // The shared pointer keeps the pixels alive even if the bitmap is deleted while the caller
    // still uses them.
    return Bitmaps().Get(bitmap);
}
std::shared_ptr<const CursorImage> IconImage(HICON icon) {
    return Icons().Get(icon);
}
std::shared_ptr<const CursorImage> CursorImageOf(HCURSOR cursor) {
    return Icons().Get(cursor);
}
bool DeleteBitmap(HBITMAP bitmap) {
    // False for a foreign handle and for a second delete of the same one.
    return Bitmaps().Remove(bitmap);
}
bool DestroyIcon(HICON icon) {
    // Only tells whether the handle is known. Removing the slot would break other users of the
    // shared handle and leave a dead one in the map.
    return Icons().Get(icon) != nullptr;
}

} // namespace tsres

HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName) {
    return tsres::LoadBitmapId(hInstance, tsres::ResIdFromA(lpBitmapName));
}
HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
    return tsres::LoadBitmapId(hInstance, tsres::ResIdFromW(lpBitmapName));
}
HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
    return tsres::LoadShared(hInstance, tsres::kTypeGroupIcon, tsres::ResIdFromA(lpIconName));
}
HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
    return tsres::LoadShared(hInstance, tsres::kTypeGroupIcon, tsres::ResIdFromW(lpIconName));
}
HCURSOR WINAPI LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
    // The cast only changes the handle's type: the value is a slot in the common table, so
    // CursorImageOf and IconImage look it up alike.
    return reinterpret_cast<HCURSOR>(
        tsres::LoadShared(hInstance, tsres::kTypeGroupCursor, tsres::ResIdFromA(lpCursorName)));
}
HCURSOR WINAPI LoadCursorW(HINSTANCE hInstance, LPCWSTR lpCursorName) {
    return reinterpret_cast<HCURSOR>(
        tsres::LoadShared(hInstance, tsres::kTypeGroupCursor, tsres::ResIdFromW(lpCursorName)));
}
