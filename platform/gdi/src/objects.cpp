// The object table, stock objects, and the calls every kind of object shares.
#include "objects.h"

#include "dc.h"
#include "ts_res.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace tsgdi {
namespace {

// Handle values are (kTag << 24) | slot: below 4 GiB, apart from the other
// stand-ins' handles, and never reused, so a deleted handle stays invalid.
constexpr uintptr_t kTag = 0x5A;
// The highest slot number that fits in the 24 bits under the tag. Slot 0x1000000 would turn the
// tag 0x5A into 0x5B, and SlotOf would no longer recognise the handle.
constexpr size_t kMaxSlots = 0xFFFFFF;

// Slot numbers start at 1, so slot n lives at slots[n - 1] and 0 can mean "not a table handle".
// Deleting empties an entry but never erases it, since erasing would shift the objects behind
// later handles.
struct Table {
    std::vector<std::shared_ptr<GdiObject>> slots;
    // Bitmaps of LoadBitmap, taken in under the resource stand-in's handle.
    std::map<uintptr_t, std::shared_ptr<Bitmap>> adopted;
};

Table& Objects() {
    // Allocated once and never freed, so the table is still usable while other static objects are
    // being destroyed at exit.
    static auto* table = new Table();
    return *table;
}

// Tests only the tag and the range: a deleted object's handle still gives its slot, and the caller
// finds a null pointer there. With three slots, 0x5A000003 gives 3 and 0x5A000004 gives 0.
size_t SlotOf(HGDIOBJ h) {
    const auto v = reinterpret_cast<uintptr_t>(h);
    if ((v >> 24) != kTag)
        return 0;
    const size_t slot = v & 0xFFFFFF;
    return slot >= 1 && slot <= Objects().slots.size() ? slot : 0;
}

// A DIB of a resource as a bitmap: two-colour black and white images stay
// monochrome, every other one becomes 32 bits per pixel.
std::shared_ptr<Bitmap> FromDib(const tsres::Dib& dib) {
    // One bit per pixel is not enough to stay monochrome: a two-colour image in red and white goes
    // to 32 bits, which keeps its red. The mask leaves the top byte of each colour out of the
    // comparison.
    const bool mono = dib.bitCount == 1 &&
                      std::all_of(dib.colors.begin(), dib.colors.end(), [](uint32_t c) {
                          return (c & 0xFFFFFF) == 0 || (c & 0xFFFFFF) == 0xFFFFFF;
                      });
    auto bitmap = MakeBitmap(dib.width, dib.height, mono ? 1 : 32);
    if (!bitmap)
        return nullptr;
    for (int32_t y = 0; y < dib.height; ++y)
        for (int32_t x = 0; x < dib.width; ++x)
            bitmap->surface.Set(x, y, dib.Pixel(x, y));
    return bitmap;
}

} // namespace

// Recursive, so a thread already holding the lock can enter another call that takes it. AddObject,
// FindObject and RemoveObject do not lock themselves; their callers must hold it.
std::recursive_mutex& GdiLock() {
    static auto* mutex = new std::recursive_mutex();
    return *mutex;
}

HGDIOBJ AddObject(std::shared_ptr<GdiObject> object) {
    Table& t = Objects();
    // Entries are never erased, so the limit counts all objects ever added, not just the live
    // ones.
    if (!object || t.slots.size() >= kMaxSlots)
        return nullptr;
    t.slots.push_back(std::move(object));
    // The size after the push is the new object's slot number, so the first object gets
    // 0x5A000001.
    return reinterpret_cast<HGDIOBJ>((kTag << 24) | t.slots.size());
}

std::shared_ptr<GdiObject> FindObject(HGDIOBJ h) {
    Table& t = Objects();
    // A table handle is settled here, even when its slot is empty; a deleted one gives null and
    // never reaches the resource lookup.
    if (const size_t slot = SlotOf(h))
        return t.slots[slot - 1];
    const auto key = reinterpret_cast<uintptr_t>(h);
    if (auto it = t.adopted.find(key); it != t.adopted.end())
        return it->second;
    if (auto dib = tsres::BitmapDib(reinterpret_cast<HBITMAP>(h))) {
        auto bitmap = FromDib(*dib);
        // Later lookups must return this same Bitmap, or drawing into it and its selected flag
        // would be lost. A failed conversion is not stored, so the next lookup tries again.
        if (bitmap)
            t.adopted[key] = bitmap;
        return bitmap;
    }
    return nullptr;
}

bool RemoveObject(HGDIOBJ h) {
    Table& t = Objects();
    if (const size_t slot = SlotOf(h)) {
        auto& object = t.slots[slot - 1];
        if (!object)
            return false;
        // Stock objects report success but stay, because GetStockObject keeps handing out the same
        // handle.
        if (!object->stock)
            object.reset();
        return true;
    }
    const auto key = reinterpret_cast<uintptr_t>(h);
    // Erased before the return expression, as the || there would skip the erase whenever
    // DeleteBitmap succeeds.
    const bool adopted = t.adopted.erase(key) > 0;
    return tsres::DeleteBitmap(reinterpret_cast<HBITMAP>(h)) || adopted;
}

} // namespace tsgdi

namespace {
using namespace tsgdi;

// Each successful call takes a new slot, so GetStockObject calls it once per index and remembers
// the handle. An unknown index gives null and takes no slot.
HGDIOBJ MakeStock(int index) {
    std::shared_ptr<GdiObject> object;
    auto brush = [](UINT style, COLORREF color) {
        auto b = std::make_shared<Brush>();
        b->style = style;
        b->color = color;
        return b;
    };
    auto pen = [](UINT style, COLORREF color) {
        auto p = std::make_shared<Pen>();
        p->style = style;
        p->color = color;
        return p;
    };
    switch (index) {
    case WHITE_BRUSH:
        object = brush(BS_SOLID, 0xFFFFFF);
        break;
    case LTGRAY_BRUSH:
        object = brush(BS_SOLID, 0xC0C0C0);
        break;
    case GRAY_BRUSH:
        object = brush(BS_SOLID, 0x808080);
        break;
    case DKGRAY_BRUSH:
        object = brush(BS_SOLID, 0x404040);
        break;
    case BLACK_BRUSH:
        object = brush(BS_SOLID, 0);
        break;
    case NULL_BRUSH:
        object = brush(BS_NULL, 0);
        break;
    case WHITE_PEN:
        object = pen(PS_SOLID, 0xFFFFFF);
        break;
    case BLACK_PEN:
        object = pen(PS_SOLID, 0);
        break;
    case NULL_PEN:
        object = pen(PS_NULL, 0);
        break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: {
        auto f = std::make_shared<Font>();
        f->logFont = StockFont(index);
        object = f;
        break;
    }
    case DEFAULT_PALETTE: {
        auto p = std::make_shared<Palette>();
        p->entries = DefaultPaletteEntries();
        object = p;
        break;
    }
    default:
        return nullptr;
    }
    // Set before the object gets a handle, so RemoveObject can never drop it.
    object->stock = true;
    return AddObject(object);
}

// A null buffer asks for the size needed. Otherwise the copy is cut to the smaller of the two
// sizes: for the 2-byte palette count, a size of 4 copies 2 bytes and a size of 1 copies 1. A zero
// or negative size copies nothing and returns 0.
template <class T> int CopyOut(const T& value, int size, LPVOID buffer) {
    if (buffer == nullptr)
        return static_cast<int>(sizeof(T));
    const int n = std::min(size, static_cast<int>(sizeof(T)));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, &value, static_cast<size_t>(n));
    return n;
}

// The wide flag matters only for fonts. DCs and regions have no struct to give and answer 0, like
// an unknown handle.
int GetObjectCommon(HGDIOBJ h, int size, LPVOID buffer, bool wide) {
    std::lock_guard lock(GdiLock());
    auto object = FindObject(h);
    if (!object)
        return 0;
    switch (object->kind()) {
    case Kind::Pen: {
        auto& p = static_cast<Pen&>(*object);
        return CopyOut(LOGPEN{p.style, POINT{p.width, 0}, p.color}, size, buffer);
    }
    case Kind::Brush: {
        auto& b = static_cast<Brush&>(*object);
        return CopyOut(LOGBRUSH{b.style, b.color, static_cast<ULONG_PTR>(b.hatch)}, size, buffer);
    }
    case Kind::Bitmap: {
        auto& s = static_cast<Bitmap&>(*object).surface;
        BITMAP bm{0,
                  s.Width(),
                  s.Height(),
                  static_cast<LONG>(s.Stride()),
                  1,
                  static_cast<WORD>(s.BitsPerPixel()),
                  nullptr};
        return CopyOut(bm, size, buffer);
    }
    case Kind::Font: {
        const LOGFONTW& lf = static_cast<Font&>(*object).logFont;
        if (wide)
            return CopyOut(lf, size, buffer);
        LOGFONTA a{};
        std::memcpy(&a, &lf, offsetof(LOGFONTA, lfFaceName));
        // Characters from 0x80 up become '?'. The loop stops after 31 characters, and the
        // zero-filled struct supplies the terminator.
        for (int i = 0; i < LF_FACESIZE - 1 && lf.lfFaceName[i] != 0; ++i)
            a.lfFaceName[i] = lf.lfFaceName[i] < 0x80 ? static_cast<CHAR>(lf.lfFaceName[i]) : '?';
        return CopyOut(a, size, buffer);
    }
    case Kind::Palette: {
        const auto count = static_cast<WORD>(static_cast<Palette&>(*object).entries.size());
        return CopyOut(count, size, buffer);
    }
    default:
        return 0;
    }
}

} // namespace

HGDIOBJ WINAPI GetStockObject(int index) {
    std::lock_guard lock(GdiLock());
    static std::map<int, HGDIOBJ> stock;
    if (auto it = stock.find(index); it != stock.end())
        return it->second;
    HGDIOBJ h = MakeStock(index);
    // Only successes are remembered. The map is shared by all threads and relies on the lock taken
    // above.
    if (h != nullptr)
        stock[index] = h;
    return h;
}

BOOL WINAPI DeleteObject(HGDIOBJ h) {
    std::lock_guard lock(GdiLock());
    // This reference keeps the object alive through RemoveObject; it is released before the lock,
    // because locals are destroyed in reverse order.
    auto object = FindObject(h);
    // DCs are deleted with DeleteDC.
    if (!object || object->kind() == Kind::Dc)
        return FALSE;
    if (object->kind() == Kind::Bitmap && static_cast<Bitmap&>(*object).selected)
        return FALSE; // Windows refuses to delete a bitmap selected into a DC
    // Only the table's reference goes. A pen, brush, font or palette held by a DcState lives on
    // there until the DC lets go of it.
    return RemoveObject(h) ? TRUE : FALSE;
}

DWORD WINAPI GetObjectType(HGDIOBJ h) {
    std::lock_guard lock(GdiLock());
    // Even this query can convert and adopt a LoadBitmap bitmap, since FindObject does so on first
    // sight of the handle.
    auto object = FindObject(h);
    if (!object)
        return 0;
    switch (object->kind()) {
    case Kind::Dc:
        return OBJ_MEMDC;
    case Kind::Pen:
        return OBJ_PEN;
    case Kind::Brush:
        return OBJ_BRUSH;
    case Kind::Bitmap:
        return OBJ_BITMAP;
    case Kind::Region:
        return OBJ_REGION;
    case Kind::Palette:
        return OBJ_PAL;
    case Kind::Font:
        return OBJ_FONT;
    }
    return 0;
}

int WINAPI GetObjectW(HGDIOBJ h, int size, LPVOID buffer) {
    return GetObjectCommon(h, size, buffer, true);
}

// For a font the size answered is that of LOGFONTA, which is smaller than LOGFONTW, so sizes from
// the two calls must not be mixed.
int WINAPI GetObjectA(HGDIOBJ h, int size, LPVOID buffer) {
    return GetObjectCommon(h, size, buffer, false);
}
