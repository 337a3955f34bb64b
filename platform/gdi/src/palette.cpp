/*
 * Keeps logical palettes as plain lists of entries: they can be created, read and selected into a
 * DC, but nothing here maps a pixel through them.
 */
#include "palette.h"

#include "dc.h"

#include <algorithm>

namespace tsgdi {

std::vector<PALETTEENTRY> DefaultPaletteEntries() {
    static const COLORREF kColors[20] = {
        0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
        0xC0C0C0, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x808080, 0x0000FF,
        0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    std::vector<PALETTEENTRY> entries;
    // COLORREF has red in its low byte, so 0x000080 becomes the entry {0x80, 0, 0, 0}, a dark red.
    for (COLORREF c : kColors)
        entries.push_back(PALETTEENTRY{GetRValue(c), GetGValue(c), GetBValue(c), 0});
    return entries;
}

} // namespace tsgdi

HPALETTE WINAPI CreatePalette(const LOGPALETTE* palette) {
    if (palette == nullptr || palette->palVersion != 0x300 || palette->palNumEntries == 0)
        return nullptr;
    auto p = std::make_shared<tsgdi::Palette>();
    // The caller's array must really hold palNumEntries entries, although LOGPALETTE declares only
    // one.
    p->entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
    std::lock_guard lock(tsgdi::GdiLock());
    return tsgdi::As<HPALETTE>(tsgdi::AddObject(p));
}

UINT WINAPI GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
    std::lock_guard lock(tsgdi::GdiLock());
    auto p = tsgdi::Find<tsgdi::Palette>(palette);
    if (!p)
        return 0;
    const size_t size = p->entries.size();
    // A null buffer asks for the number of entries; start and count are then ignored.
    if (entries == nullptr)
        return static_cast<UINT>(size);
    if (start >= size)
        return 0;
    // start is below size by now, so the subtraction cannot wrap. With 20 entries, start 18 and
    // count 5 give 2.
    const UINT n = static_cast<UINT>(std::min<size_t>(count, size - start));
    std::copy_n(p->entries.begin() + start, n, entries);
    return n;
}

HPALETTE WINAPI SelectPalette(HDC hdc, HPALETTE palette, BOOL /*forceBackground*/) {
    std::lock_guard lock(tsgdi::GdiLock());
    auto dc = tsgdi::DcOf(hdc);
    auto p = tsgdi::Find<tsgdi::Palette>(palette);
    if (!dc || !p)
        return nullptr;
    HGDIOBJ previous = dc->state.palette;
    // Handle and object must change together: the handle is what the next call returns as the
    // previous palette.
    dc->state.palette = palette;
    dc->state.paletteObject = p;
    return tsgdi::As<HPALETTE>(previous);
}

UINT WINAPI RealizePalette(HDC hdc) {
    std::lock_guard lock(tsgdi::GdiLock());
    return tsgdi::DcOf(hdc) ? 0 : GDI_ERROR;
}
