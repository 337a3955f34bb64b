// Bitmap surfaces and palettes.
#include "handle_table.h"
#include "ts_engine.h"

#include <cstring>
#include <vector>

namespace tsengine {
// Keeps bitmap surfaces, device surfaces and palettes in two handle tables and implements the
// engine calls that work on them. The create calls check their arguments, fill a record and move
// it into its table; the handle they return is what the other calls use to find the record again.
// A surface's handle is known only after that move, so it is written into the record's SURFOBJ
// last. Drivers work on that SURFOBJ in place, while the association and hook flags are kept
// beside it for DescribeSurface.
bool IsDevice(HDEV hdev);
}

namespace {

// so is the part drivers see, and EngLockSurface hands out its address, so the record has to stay
// in place while such a pointer is in use.
struct Surface {
    SURFOBJ so{};
    std::vector<BYTE> owned; // bits the engine allocated
    FLONG fl = 0;
    HDEV hdevAssociated = nullptr;
    FLONG flHooks = 0;
};

// colors is filled only for PAL_INDEXED and masks only for PAL_BITFIELDS; the other modes need
// iMode alone.
struct Palette {
    ULONG iMode = 0;
    std::vector<ULONG> colors;
    FLONG masks[3]{};
};

// A local static is built on first use, so the table is ready even for calls made during static
// initialisation.
tsengine::detail::HandleTable<Surface>& Surfaces() {
    static tsengine::detail::HandleTable<Surface> table;
    return table;
}

tsengine::detail::HandleTable<Palette>& Palettes() {
    static tsengine::detail::HandleTable<Palette> table;
    return table;
}

// 0 marks a format the engine does not take; both surface creators refuse it.
ULONG BitsPerPixel(ULONG iFormat) {
    switch (iFormat) {
    case BMF_1BPP:
        return 1;
    case BMF_4BPP:
        return 4;
    case BMF_8BPP:
        return 8;
    case BMF_16BPP:
        return 16;
    case BMF_24BPP:
        return 24;
    case BMF_32BPP:
        return 32;
    default:
        return 0;
    }
}

} // namespace

// Returns null for an unknown format, an empty or negative size, a stride too short for a row, or
// a total size beyond 32 bits.
extern "C" HBITMAP APIENTRY EngCreateBitmap(SIZEL sizl, LONG lWidth, ULONG iFormat, FLONG fl,
                                            PVOID pvBits) {
    ULONG bpp = BitsPerPixel(iFormat);
    if (bpp == 0 || sizl.cx <= 0 || sizl.cy <= 0) {
        return nullptr;
    }
    // lWidth is the stride in bytes; 0 asks the engine for rows padded to 32 bits.
    ULONGLONG minStride = (static_cast<ULONGLONG>(sizl.cx) * bpp + 7) / 8;
    // A negative lWidth also gets padded rows. Three pixels of 24 bits need 9 bytes, and padding
    // makes the stride 12.
    ULONGLONG stride = lWidth > 0 ? static_cast<ULONGLONG>(lWidth)
                                  : (static_cast<ULONGLONG>(sizl.cx) * bpp + 31) / 32 * 4;
    ULONGLONG cj = stride * static_cast<ULONGLONG>(sizl.cy);
    // The total has to fit the ULONG cjBits; it is computed in 64 bits so that the comparison sees
    // the true size.
    if (stride < minStride || cj > 0xFFFFFFFFull) {
        return nullptr;
    }
    auto surface = std::make_unique<Surface>();
    BYTE* bits = static_cast<BYTE*>(pvBits);
    // Bits passed by the caller are used in place, not copied, so they must outlive the surface.
    // Without them the surface owns a zeroed buffer.
    if (bits == nullptr) {
        surface->owned.assign(static_cast<size_t>(cj), 0);
        bits = surface->owned.data();
    }
    SURFOBJ& so = surface->so;
    so.sizlBitmap = sizl;
    so.cjBits = static_cast<ULONG>(cj);
    so.pvBits = bits;
    so.iBitmapFormat = iFormat;
    so.iType = STYPE_BITMAP;
    so.fjBitmap = static_cast<USHORT>(fl & BMF_TOPDOWN);
    // pvScan0 + y * lDelta finds row y in either order. Bottom-up with 3 rows of 4 bytes, pvScan0
    // is bits + 8 and lDelta is -4, so row 2 lies at bits.
    if (fl & BMF_TOPDOWN) {
        so.pvScan0 = bits;
        so.lDelta = static_cast<LONG>(stride);
    } else {
        so.pvScan0 = bits + stride * static_cast<ULONGLONG>(sizl.cy - 1);
        so.lDelta = -static_cast<LONG>(stride);
    }
    surface->fl = fl;
    // Add takes the owning pointer away, so a plain one is kept to store the handle afterwards.
    Surface* raw = surface.get();
    uintptr_t h = Surfaces().Add(std::move(surface));
    raw->so.hsurf = tsengine::detail::FromValue<HSURF>(h);
    return tsengine::detail::FromValue<HBITMAP>(h);
}

// No bits are attached: pvBits and pvScan0 stay null, and dhsurf is the driver's own handle to its
// surface.
extern "C" HSURF APIENTRY EngCreateDeviceSurface(DHSURF dhsurf, SIZEL sizl, ULONG iFormatCompat) {
    if (BitsPerPixel(iFormatCompat) == 0 || sizl.cx <= 0 || sizl.cy <= 0) {
        return nullptr;
    }
    auto surface = std::make_unique<Surface>();
    surface->so.dhsurf = dhsurf;
    surface->so.sizlBitmap = sizl;
    surface->so.iBitmapFormat = iFormatCompat;
    surface->so.iType = STYPE_DEVICE;
    Surface* raw = surface.get();
    uintptr_t h = Surfaces().Add(std::move(surface));
    raw->so.hsurf = tsengine::detail::FromValue<HSURF>(h);
    return raw->so.hsurf;
}

extern "C" BOOL APIENTRY EngAssociateSurface(HSURF hsurf, HDEV hdev, FLONG flHooks) {
    Surface* surface = Surfaces().Find(tsengine::detail::ToValue(hsurf));
    if (surface == nullptr || !tsengine::IsDevice(hdev)) {
        return FALSE;
    }
    surface->hdevAssociated = hdev;
    surface->flHooks = flHooks;
    surface->so.hdev = hdev;
    return TRUE;
}

extern "C" BOOL APIENTRY EngDeleteSurface(HSURF hsurf) {
    return Surfaces().Remove(tsengine::detail::ToValue(hsurf)) ? TRUE : FALSE;
}

// Gives out the record's own SURFOBJ and keeps no lock count, which is why EngUnlockSurface has
// nothing to undo.
extern "C" SURFOBJ* APIENTRY EngLockSurface(HSURF hsurf) {
    Surface* surface = Surfaces().Find(tsengine::detail::ToValue(hsurf));
    return surface ? &surface->so : nullptr;
}

extern "C" VOID APIENTRY EngUnlockSurface(SURFOBJ*) {}

extern "C" HPALETTE APIENTRY EngCreatePalette(ULONG iMode, ULONG cColors, ULONG* pulColors,
                                              FLONG flRed, FLONG flGreen, FLONG flBlue) {
    auto palette = std::make_unique<Palette>();
    switch (iMode) {
    case PAL_INDEXED:
        // The count is checked before the allocation and the copy below, both of which depend on
        // it.
        if (cColors == 0 || cColors > 65536) {
            return nullptr;
        }
        palette->colors.assign(cColors, 0);
        // Without colours the entries stay 0.
        if (pulColors != nullptr) {
            std::memcpy(palette->colors.data(), pulColors, cColors * sizeof(ULONG));
        }
        break;
    case PAL_BITFIELDS:
        palette->masks[0] = flRed;
        palette->masks[1] = flGreen;
        palette->masks[2] = flBlue;
        break;
    // The colours and masks passed in are ignored for these modes.
    case PAL_RGB:
    case PAL_BGR:
        break;
    default:
        return nullptr;
    }
    palette->iMode = iMode;
    return tsengine::detail::FromValue<HPALETTE>(Palettes().Add(std::move(palette)));
}

extern "C" BOOL APIENTRY EngDeletePalette(HPALETTE hpal) {
    return Palettes().Remove(tsengine::detail::ToValue(hpal)) ? TRUE : FALSE;
}

namespace tsengine {

size_t LiveSurfaces() {
    return Surfaces().Count();
}
size_t LivePalettes() {
    return Palettes().Count();
}

// Returns a copy of the fields, so later changes to the surface do not show in it; an unknown
// handle gives nullopt.
std::optional<SurfaceInfo> DescribeSurface(HSURF hsurf) {
    Surface* surface = Surfaces().Find(detail::ToValue(hsurf));
    if (surface == nullptr) {
        return std::nullopt;
    }
    return SurfaceInfo{
        surface->so.sizlBitmap, surface->so.lDelta,      surface->so.iBitmapFormat, surface->fl,
        surface->so.pvBits,     surface->hdevAssociated, surface->flHooks};
}

std::optional<ULONG> PaletteMode(HPALETTE hpal) {
    Palette* palette = Palettes().Find(detail::ToValue(hpal));
    return palette ? std::optional<ULONG>(palette->iMode) : std::nullopt;
}

} // namespace tsengine
