/*
 * Manages device contexts: their creation and deletion, the objects and attributes selected into
 * them, saving and restoring, and the test of which pixels may be drawn. Most of what a DC knows
 * sits in one DcState value, so SaveDC pushes a copy of it and RestoreDC puts one back. The public
 * calls take the GDI lock, find the DC through DcOf and return their failure value when the handle
 * is unknown. A bitmap's selected flag is seen by all DCs, so code that swaps a DC's bitmap has to
 * update the flag together with the state.
 */
#include "dc.h"

namespace tsgdi {

std::shared_ptr<Dc> DcOf(HDC hdc) {
    return Find<Dc>(hdc);
}

// Builds the 1 x 1 monochrome bitmap on the first call and returns the same object and handle
// afterwards. The check and the creation are separate steps on static variables, so the caller
// must hold the GDI lock, as CreateCompatibleDC does.
std::shared_ptr<Bitmap> DefaultBitmap(HGDIOBJ* handle) {
    static std::shared_ptr<Bitmap> bitmap;
    static HGDIOBJ h = nullptr;
    if (!bitmap) {
        bitmap = MakeBitmap(1, 1, 1);
        // The stock mark stops SelectObject from flagging this bitmap as selected, so many DCs can
        // hold it at once.
        bitmap->stock = true;
        h = AddObject(bitmap);
    }
    *handle = h;
    return bitmap;
}

int Dc::BitsPerPixel() const {
    if (printer)
        return PrinterBitsPerPixel(*printer);
    // With no surface to ask, the DC answers as a 32-bit one.
    return surface() ? surface()->BitsPerPixel() : 32;
}

RECT Dc::Bounds() const {
    if (printer)
        return RECT{0, 0, PrinterCaps(*printer, HORZRES), PrinterCaps(*printer, VERTRES)};
    return surface() ? surface()->Bounds() : RECT{0, 0, 0, 0};
}

// Each handle is stored beside the object it names: the handle is what SelectObject gives back to
// the caller, the object is what drawing code such as Transfer reads without another lookup.
DcState DefaultState() {
    DcState s;
    s.pen = GetStockObject(BLACK_PEN);
    s.penObject = Find<Pen>(s.pen);
    s.brush = GetStockObject(WHITE_BRUSH);
    s.brushObject = Find<Brush>(s.brush);
    s.font = GetStockObject(SYSTEM_FONT);
    s.fontObject = Find<Font>(s.font);
    s.palette = GetStockObject(DEFAULT_PALETTE);
    s.paletteObject = Find<Palette>(s.palette);
    return s;
}

std::vector<RECT> Dc::Visible(const RECT& r) const {
    const Surface* s = surface();
    if (s == nullptr)
        return {};
    // Cutting to the surface comes first, so the rectangles stay on it whatever the clip covers.
    // Transfer relies on this, because it calls Surface::Get and Set, which check no bounds.
    const RECT inside = Intersect(r, s->Bounds());
    if (IsEmpty(inside))
        return {};
    if (!state.clip)
        return {inside};
    return state.clip->Clip(inside);
}

// The one-pixel form of the same test: the pixel must lie on the surface and, if there is a clip,
// inside it.
bool Dc::Visible(LONG x, LONG y) const {
    const Surface* s = surface();
    if (s == nullptr || x < 0 || y < 0 || x >= s->Width() || y >= s->Height())
        return false;
    return !state.clip || state.clip->Contains(x, y);
}

} // namespace tsgdi

using namespace tsgdi;

HDC WINAPI CreateCompatibleDC(HDC hdc) {
    std::lock_guard lock(GdiLock());
    // The given DC is only checked for existence. The new one starts with default state and the 1
    // x 1 monochrome bitmap whatever the other DC holds.
    if (hdc != nullptr && !DcOf(hdc))
        return nullptr;
    auto dc = std::make_shared<Dc>();
    dc->state = DefaultState();
    dc->state.bitmapObject = DefaultBitmap(&dc->state.bitmap);
    return tsgdi::As<HDC>(AddObject(dc));
}

BOOL WINAPI DeleteDC(HDC hdc) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc)
        return FALSE;
    // Clearing the flag frees the bitmap for another DC; otherwise SelectObject would go on
    // refusing it.
    if (dc->state.bitmapObject)
        dc->state.bitmapObject->selected = false;
    dc->printer.reset(); // a job still open is dropped, the driver disabled
    return RemoveObject(hdc) ? TRUE : FALSE;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc)
        return 0;
    if (dc->printer)
        return PrinterCaps(*dc->printer, index);
    // A memory DC answers for the bitmap selected into it, at 96 pixels per inch.
    const Surface* s = dc->surface();
    const LONG width = s ? s->Width() : 0, height = s ? s->Height() : 0;
    switch (index) {
    case TECHNOLOGY:
        return DT_RASDISPLAY;
    case HORZRES:
        return width;
    case VERTRES:
        return height;
    case HORZSIZE:
        // At 96 pixels and 25.4 mm per inch, 960 pixels are 254 mm. Multiplying before dividing
        // keeps small widths from becoming 0: 96 * 254 / 960 gives 25.
        return static_cast<int>(width * 254 / 960);
    case VERTSIZE:
        return static_cast<int>(height * 254 / 960);
    case BITSPIXEL:
        return dc->BitsPerPixel();
    case PLANES:
        return 1;
    case NUMCOLORS:
        // Only a monochrome surface reports a colour count; 32-bit ones answer -1.
        return dc->BitsPerPixel() == 1 ? 2 : -1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 96;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT |
               RC_STRETCHDIB;
    default:
        return 0;
    }
}

int WINAPI SaveDC(HDC hdc) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc)
        return 0;
    dc->saved.push_back(dc->state);
    // The result is the new depth of the stack, so the first save is level 1 and 0 is left to mean
    // failure.
    return static_cast<int>(dc->saved.size());
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc)
        return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    // Negative values count back from the newest save: with three saved, -1 gives 3 + 1 - 1 = 3
    // and -3 gives 1. Both 0 and -4 end up at level 0 and are refused below.
    const int level = nSavedDC < 0 ? depth + 1 + nSavedDC : nSavedDC;
    if (level < 1 || level > depth)
        return FALSE;
    // Copied out first, because the resize below destroys this entry.
    DcState restored = dc->saved[static_cast<size_t>(level - 1)];
    // When the bitmap changes, the flag moves with it: the outgoing bitmap becomes free and the
    // incoming one is taken, unless it is the shared stock bitmap.
    if (restored.bitmapObject != dc->state.bitmapObject) {
        if (dc->state.bitmapObject)
            dc->state.bitmapObject->selected = false;
        if (restored.bitmapObject && !restored.bitmapObject->stock)
            restored.bitmapObject->selected = true;
    }
    dc->state = std::move(restored);
    // Drops the restored level and all above it: restoring level 2 of 3 leaves one saved state.
    dc->saved.resize(static_cast<size_t>(level - 1));
    return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    auto object = FindObject(h);
    if (!dc || !object)
        return nullptr;
    DcState& s = dc->state;
    HGDIOBJ previous = nullptr;
    switch (object->kind()) {
    case Kind::Pen:
        previous = s.pen;
        s.pen = h;
        s.penObject = std::static_pointer_cast<Pen>(object);
        return previous;
    case Kind::Brush:
        previous = s.brush;
        s.brush = h;
        s.brushObject = std::static_pointer_cast<Brush>(object);
        return previous;
    case Kind::Font:
        previous = s.font;
        s.font = h;
        s.fontObject = std::static_pointer_cast<Font>(object);
        return previous;
    case Kind::Bitmap: {
        auto bitmap = std::static_pointer_cast<Bitmap>(object);
        // This test must come before the one for selected: a bitmap already in this DC carries the
        // flag itself and would be refused as if another DC held it.
        if (bitmap == s.bitmapObject)
            return s.bitmap;
        if (bitmap->selected)
            return nullptr; // a bitmap is in one DC at a time
        // A bitmap of another format than the DC's display would need a
        // conversion Windows does not do either; memory DCs take both kinds.
        if (s.bitmapObject)
            s.bitmapObject->selected = false;
        previous = s.bitmap;
        s.bitmap = h;
        s.bitmapObject = bitmap;
        if (!bitmap->stock)
            bitmap->selected = true;
        return previous;
    }
    // A region replaces the clip and does not stay selected as an object, so the return value is
    // its complexity cast to a handle, not a previous handle.
    case Kind::Region: {
        s.clip = static_cast<Region&>(*object).area;
        return reinterpret_cast<HGDIOBJ>(static_cast<uintptr_t>(s.clip->Complexity()));
    }
    default:
        return nullptr;
    }
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc)
        return nullptr;
    switch (type) {
    case OBJ_PEN:
        return dc->state.pen;
    case OBJ_BRUSH:
        return dc->state.brush;
    case OBJ_FONT:
        return dc->state.font;
    case OBJ_PAL:
        return dc->state.palette;
    case OBJ_BITMAP:
        return dc->state.bitmap;
    default:
        return nullptr;
    }
}

namespace {

// Sets one field of the DC's state; the old value, or `failure` for a bad DC.
template <class T, class U> T Exchange(HDC hdc, T DcState::*field, U value, T failure) {
    // The lock covers both the read and the write, so no other thread holding it can change the
    // field between the two.
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc)
        return failure;
    T previous = dc->state.*field;
    dc->state.*field = static_cast<T>(value);
    return previous;
}

// Looks the DC up as Exchange does but changes nothing; the caller chooses a failure value that
// suits the field.
template <class T> T Read(HDC hdc, T DcState::*field, T failure) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    return dc ? dc->state.*field : failure;
}

} // namespace

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    // Keeping only the low 24 bits means a colour stored here can never equal CLR_INVALID, so a
    // later return of that value signals a bad DC.
    return Exchange(hdc, &DcState::textColor, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF WINAPI GetTextColor(HDC hdc) {
    return Read(hdc, &DcState::textColor, CLR_INVALID);
}
COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    return Exchange(hdc, &DcState::bkColor, color & 0xFFFFFF, CLR_INVALID);
}
COLORREF WINAPI GetBkColor(HDC hdc) {
    return Read(hdc, &DcState::bkColor, CLR_INVALID);
}
int WINAPI SetBkMode(HDC hdc, int mode) {
    // Unknown modes are refused before the DC is touched, and the failure result 0 is not a valid
    // mode.
    if (mode != TRANSPARENT && mode != OPAQUE)
        return 0;
    return Exchange(hdc, &DcState::bkMode, mode, 0);
}
int WINAPI GetBkMode(HDC hdc) {
    return Read(hdc, &DcState::bkMode, 0);
}
UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
    return Exchange(hdc, &DcState::textAlign, align, static_cast<UINT>(GDI_ERROR));
}
UINT WINAPI GetTextAlign(HDC hdc) {
    return Read(hdc, &DcState::textAlign, static_cast<UINT>(GDI_ERROR));
}
int WINAPI SetROP2(HDC hdc, int rop2) {
    // The valid operations run without gaps from R2_BLACK (1) to R2_WHITE (16), so a range check
    // is enough and 0 can signal failure.
    if (rop2 < R2_BLACK || rop2 > R2_WHITE)
        return 0;
    return Exchange(hdc, &DcState::rop2, rop2, 0);
}
int WINAPI GetROP2(HDC hdc) {
    return Read(hdc, &DcState::rop2, 0);
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT previous) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc)
        return FALSE;
    if (previous != nullptr)
        *previous = dc->state.position;
    // The position is part of DcState, so SaveDC and RestoreDC carry it along with the selected
    // objects.
    dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT position) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    // The out pointer is required here, while MoveToEx accepts null from callers that don't need
    // the old position.
    if (!dc || position == nullptr)
        return FALSE;
    *position = dc->state.position;
    return TRUE;
}
