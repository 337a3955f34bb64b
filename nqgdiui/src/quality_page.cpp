// The quality page (dialog 1200): rendering resolution, enhanced mode,
// brightness and contrast with their tone tables, and the preview picture
// drawn through them.
#include "page_state.h"
#include "page_controls.h"
#include "property_pages.h"
#include "tone_tables.h"

#include <array>
#include <cstring>

namespace nqgdiui {
namespace {

using namespace page_controls::quality;

constexpr int PREVIEW_BITMAP = 102;
// Limits of both bars. OnScroll keeps its line and page steps inside them.
constexpr int LEVEL_MIN = 1;
constexpr int LEVEL_MAX = 100;

constexpr HelpEntry kHelp[] = {{1211, 1300}, {1011, 1323}, {1202, 1310}, {1203, 1310}, {1205, 1311},
                               {1206, 1311}, {1207, 1320}, {1209, 1320}, {1208, 1330}};

// What InitPage disables when the session may not change settings.
constexpr std::array<int, 6> kChangeControls = {BRIGHTNESS_BAR, CONTRAST_BAR, RESOLUTION_LIST,
                                                DEFAULTS,       PREVIEW,      ENHANCED};

DriverDevmode& Working(PageState& p) {
    return p.session->working;
}

// Enhanced mode has no field of its own: it is read from the resolution class, where 1260 goes
// with rendering at 600 and 630 with rendering at 300. Code that overwrites wResolution must ask
// this first.
bool Enhanced(const PrivateDevmode& d) {
    return d.wResolution == 1260 || d.wResolution == 630;
}

// DrawPreview reads the maps and not the levels, so a change of brightness or contrast shows once
// its table has been rebuilt.
void RebuildTables(PrivateDevmode& d) {
    BuildBrightnessTable(d.wBrightness, d.BrightnessMap);
    BuildContrastTable(d.wContrast, d.ContrastMap);
}

// The number of colours of a DIB header, as its table holds them.
DWORD ColourCount(const BITMAPINFOHEADER& h) {
    // A count stated in the header wins over the bit depth. With biClrUsed 0, an 8-bit picture has
    // 256 colours, and a depth not listed below has no table and gives 0.
    if (h.biClrUsed != 0)
        return h.biClrUsed;
    switch (h.biBitCount) {
    case 1:
        return 2;
    case 4:
        return 16;
    case 8:
        return 256;
    default:
        return 0;
    }
}

// The preview's header when the resource holds a whole DIB of it.
const BITMAPINFOHEADER* PreviewHeader(HANDLE bitmap) {
    if (bitmap == nullptr)
        return nullptr;
    auto* h = static_cast<const BITMAPINFOHEADER*>(LockResource(bitmap));
    // A negative height is accepted, as it marks a top-down DIB. The limit of 256 colours matches
    // the palette block that DrawPreview allocates.
    if (h == nullptr || h->biSize < sizeof(BITMAPINFOHEADER) || h->biWidth <= 0 ||
        h->biHeight == 0 || h->biPlanes != 1 || ColourCount(*h) > 256)
        return nullptr;
    return h;
}

void SetNumber(HWND page, int number, int value) {
    SetDlgItemInt(page, number, static_cast<UINT>(value), FALSE);
}

void ShowLevels(HWND page, const PrivateDevmode& d) {
    SetScrollPos(GetDlgItem(page, BRIGHTNESS_BAR), SB_CTL, d.wBrightness, TRUE);
    SetScrollPos(GetDlgItem(page, CONTRAST_BAR), SB_CTL, d.wContrast, TRUE);
    SetNumber(page, BRIGHTNESS_NUMBER, d.wBrightness);
    SetNumber(page, CONTRAST_NUMBER, d.wContrast);
}

// Matches the number stored with each entry, not its label. When no entry carries the dpi, the
// selection stays as it was.
void SelectResolution(HWND page, int dpi) {
    const auto count =
        static_cast<int>(SendDlgItemMessageW(page, RESOLUTION_LIST, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendDlgItemMessageW(page, RESOLUTION_LIST, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) ==
            dpi)
            SendDlgItemMessageW(page, RESOLUTION_LIST, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
}

void AddResolution(HWND page, HMODULE library, UINT text, int dpi) {
    WCHAR label[20] = {};
    LoadStringW(library, text, label, 20);
    // The index returned by the list is used for the item data, so the number lands on the right
    // entry wherever the list placed it.
    const auto at = SendDlgItemMessageW(page, RESOLUTION_LIST, CB_ADDSTRING, 0,
                                        reinterpret_cast<LPARAM>(label));
    SendDlgItemMessageW(page, RESOLUTION_LIST, CB_SETITEMDATA, static_cast<WPARAM>(at), dpi);
}

void InitPage(HWND page, PageState& p) {
    PrivateDevmode& d = Working(p).dmPrivate;
    CheckDlgButton(page, ENHANCED, Enhanced(d) ? BST_CHECKED : BST_UNCHECKED);
    if (d.dwPrinterType == 70 && (d.dwFlags & PDM_FLAG_LOWERED_630) != 0) {
        // The save lowered class 630 to 300: the page shows what was chosen.
        CheckDlgButton(page, ENHANCED, BST_CHECKED);
        // The same three values that OnCommand sets when the box is checked while rendering at
        // 300.
        d.wResolution = 630;
        d.wPrinterDpi = 600;
        d.wRenderDpi = 300;
    }
    SetScrollRange(GetDlgItem(page, BRIGHTNESS_BAR), SB_CTL, LEVEL_MIN, LEVEL_MAX, FALSE);
    SetScrollRange(GetDlgItem(page, CONTRAST_BAR), SB_CTL, LEVEL_MIN, LEVEL_MAX, FALSE);
    AddResolution(page, p.session->resourceLibrary, 8948, 300);
    // Type 70 is offered 300 alone, which agrees with RestoreDefaults choosing 300 for it.
    if (d.dwPrinterType != 70)
        AddResolution(page, p.session->resourceLibrary, 8949, 600);
    // Must follow the adding of the entries. The list shows the rendering dpi; wPrinterDpi would
    // not match in enhanced mode, where it is 1200 for a rendering dpi of 600.
    SelectResolution(page, d.wRenderDpi);
    ShowLevels(page, d);
    if (!p.session->mayChange) {
        EnableControls(page, kChangeControls, false);
        EnableWindow(page, FALSE);
    }
    if (d.dwPrinterType == 69)
        EnableWindow(GetDlgItem(page, ENHANCED), FALSE);
}

void RedrawPreview(HWND page) {
    InvalidateRect(GetDlgItem(page, PREVIEW), nullptr, FALSE);
}

// While a bar moves, just its position and number change. The levels and tables in the DEVMODE are
// updated at SB_ENDSCROLL, which reads both numbers back from the page, so SetNumber is part of
// the data path and not mere display.
void OnScroll(HWND page, PageState& p, HWND bar, WORD request, int thumb) {
    PrivateDevmode& d = Working(p).dmPrivate;
    const int number = bar == GetDlgItem(page, CONTRAST_BAR) ? CONTRAST_NUMBER : BRIGHTNESS_NUMBER;
    const int at = GetScrollPos(bar, SB_CTL);
    int next = at;
    switch (request) {
    case SB_LINELEFT:
        // From 2 a step gives 1; at 1 the bar stays.
        next = at < 2 ? at : at - 1;
        break;
    case SB_LINERIGHT:
        next = at >= LEVEL_MAX ? at : at + 1;
        break;
    case SB_PAGELEFT:
        // Stops at the lower limit: 25 becomes 15, while 10 becomes 1.
        next = at <= 10 ? LEVEL_MIN : at - 10;
        break;
    case SB_PAGERIGHT:
        // Stops at the upper limit: 90 becomes 100 by adding, and 95 becomes 100 by the limit.
        next = at > 90 ? LEVEL_MAX : at + 10;
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        next = thumb;
        break;
    case SB_ENDSCROLL:
        // The tables follow the numbers once the bar has come to rest.
        d.wContrast = static_cast<uint16_t>(GetDlgItemInt(page, CONTRAST_NUMBER, nullptr, FALSE));
        BuildContrastTable(d.wContrast, d.ContrastMap);
        d.wBrightness =
            static_cast<uint16_t>(GetDlgItemInt(page, BRIGHTNESS_NUMBER, nullptr, FALSE));
        BuildBrightnessTable(d.wBrightness, d.BrightnessMap);
        RedrawPreview(page);
        PageChanged(page);
        // Leaves before the code below, because the end of a scroll brings no new position.
        return;
    default:
        break;
    }
    SetScrollPos(bar, SB_CTL, next, TRUE);
    SetNumber(page, number, next);
    PageChanged(page);
}

void OnResolution(HWND page, PageState& p) {
    DriverDevmode& w = Working(p);
    PrivateDevmode& d = w.dmPrivate;
    const auto at = SendDlgItemMessageW(page, RESOLUTION_LIST, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives a negative value when nothing is selected.
    if (at < 0)
        return;
    const auto dpi = static_cast<uint16_t>(
        SendDlgItemMessageW(page, RESOLUTION_LIST, CB_GETITEMDATA, static_cast<WPARAM>(at), 0));
    // Also catches a failed item query: CB_ERR cut to 16 bits is 65535, which is neither value.
    if (dpi != 300 && dpi != 600)
        return;
    // Taken before wResolution is overwritten below, since Enhanced reads that field.
    const bool enhanced = Enhanced(d);
    const bool model69 = d.dwPrinterType == 69;
    w.dmPublic.dmPrintQuality = static_cast<short>(dpi);
    d.wRenderDpi = dpi;
    d.wPrinterDpi = dpi;
    if (enhanced) {
        // In enhanced mode the printer dpi is twice the rendering dpi. Choosing 600 gives class
        // 1260 with 1200 printer dpi, and 300 gives 630 with 600. Type 69 keeps the plain class,
        // 600 or 300, beside the doubled printer dpi.
        d.wResolution = dpi == 600 ? (model69 ? 600 : 1260) : (model69 ? 300 : 630);
        d.wPrinterDpi = dpi == 600 ? 1200 : 600;
    } else {
        d.wResolution = dpi;
    }
}

// Leaves enhanced mode and sets the plain resolution, 300 for type 70 and 600 for the others, with
// both levels at 50. The tables are rebuilt before the redraw, so the preview shows the restored
// levels.
void RestoreDefaults(HWND page, PageState& p) {
    DriverDevmode& w = Working(p);
    PrivateDevmode& d = w.dmPrivate;
    CheckDlgButton(page, ENHANCED, BST_UNCHECKED);
    const uint16_t r = d.dwPrinterType == 70 ? 300 : 600;
    d.wRenderDpi = d.wResolution = d.wPrinterDpi = r;
    w.dmPublic.dmPrintQuality = static_cast<short>(r);
    SelectResolution(page, r);
    d.wBrightness = 50;
    d.wContrast = 50;
    RebuildTables(d);
    ShowLevels(page, d);
    RedrawPreview(page);
}

// Turns the page's controls into settings. A control handled here ends in PageChanged; one that is
// not listed returns earlier and leaves the page unmarked.
INT_PTR OnCommand(HWND page, PageState& p, int control, WORD) {
    PrivateDevmode& d = Working(p).dmPrivate;
    switch (control) {
    case ENHANCED:
        if (IsDlgButtonChecked(page, ENHANCED) == BST_CHECKED) {
            // The box keeps the rendering dpi and derives class and printer dpi from it, so
            // checking and unchecking returns to the same plain resolution.
            const bool render600 = d.wRenderDpi == 600;
            d.wResolution = render600 ? 1260 : 630;
            d.wPrinterDpi = render600 ? 1200 : 600;
        } else {
            d.wPrinterDpi = d.wRenderDpi;
            d.wResolution = d.wPrinterDpi;
        }
        break;
    case RESOLUTION_LIST:
        OnResolution(page, p);
        break;
    case DEFAULTS:
        RestoreDefaults(page, p);
        break;
    default:
        return TRUE;
    }
    PageChanged(page);
    return TRUE;
}

// The preview through the tone tables: each colour of the picture becomes
// the gray the tables make of its own gray.
void DrawPreview(PageState& p, const DRAWITEMSTRUCT& item) {
    UiSession& s = *p.session;
    const BITMAPINFOHEADER* h = PreviewHeader(s.previewBitmap);
    if (h == nullptr)
        return;
    const DWORD colours = ColourCount(*h);
    // Header and colour table together, the part that gets copied. A 40-byte header with 256
    // colours makes 40 + 256 * 4 = 1064 bytes.
    const size_t infoBytes = h->biSize + colours * sizeof(RGBQUAD);
    auto* info = static_cast<BYTE*>(HeapAlloc(s.heap, 0, infoBytes));
    auto* logical = static_cast<LOGPALETTE*>(
        HeapAlloc(s.heap, HEAP_ZERO_MEMORY, sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY)));
    if (info == nullptr || logical == nullptr) {
        HeapFree(s.heap, 0, info);
        HeapFree(s.heap, 0, logical);
        return;
    }
    // The colours are changed in this copy. The resource keeps its own, so each drawing starts
    // from the original picture and the tone tables are not applied twice.
    std::memcpy(info, h, infoBytes);
    auto* table = reinterpret_cast<RGBQUAD*>(info + h->biSize);
    const PrivateDevmode& d = s.working.dmPrivate;
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(colours);
    for (DWORD i = 0; i < colours; ++i) {
        // The weights add up to 16, so the result stays within 0 to 255 and can index the maps.
        // White gives 255 * 16 / 16 = 255, and pure red gives 1275 / 16 = 79.
        const int gray = (5 * table[i].rgbRed + 9 * table[i].rgbGreen + 2 * table[i].rgbBlue) / 16;
        // Contrast is applied first and brightness to its result; swapping the two lookups would
        // change the picture.
        const BYTE v = d.BrightnessMap[d.ContrastMap[gray]];
        table[i].rgbRed = table[i].rgbGreen = table[i].rgbBlue = v;
        logical->palPalEntry[i] = PALETTEENTRY{v, v, v, 0};
    }
    HPALETTE palette = CreatePalette(logical);
    // Without a palette the picture is still drawn, and the restoring and deleting below are
    // skipped.
    HPALETTE old = palette != nullptr ? SelectPalette(item.hDC, palette, FALSE) : nullptr;
    RealizePalette(item.hDC);
    const LONG width = h->biWidth;
    const LONG height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    // Centres the picture: in an item 200 wide, a picture 120 wide starts at 40. The offset is
    // relative to the device context's origin.
    const int x = ((item.rcItem.right - item.rcItem.left) - width) / 2;
    const int y = ((item.rcItem.bottom - item.rcItem.top) - height) / 2;
    // The pixels are read straight from the resource, right behind its header and colour table,
    // because only the table needed a changed copy.
    const BYTE* bits = reinterpret_cast<const BYTE*>(h) + infoBytes;
    SetDIBitsToDevice(item.hDC, x, y, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0,
                      0, static_cast<UINT>(height), bits, reinterpret_cast<BITMAPINFO*>(info),
                      DIB_RGB_COLORS);
    // The old palette goes back first, since a palette should not be deleted while it is selected
    // into a device context.
    if (old != nullptr)
        SelectPalette(item.hDC, old, FALSE);
    if (palette != nullptr)
        DeleteObject(palette);
    HeapFree(s.heap, 0, info);
    HeapFree(s.heap, 0, logical);
}

// The bars' requests and the preview's drawing.
bool OnOther(HWND page, PageState& p, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_HSCROLL) {
        // For the thumb requests the high word carries the position, which OnScroll takes as the
        // new level.
        OnScroll(page, p, reinterpret_cast<HWND>(lParam), LOWORD(wParam),
                 static_cast<short>(HIWORD(wParam)));
        return true;
    }
    if (msg == WM_DRAWITEM) {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        if (item != nullptr && item->CtlID == PREVIEW)
            DrawPreview(p, *item);
        return true;
    }
    return false;
}

} // namespace

// Prepares the page's picture and tone tables before its dialog exists and frees the picture at
// release. FALSE at create keeps the page from being made, which happens when lParam holds no
// valid session.
UINT CALLBACK QualityPageCallback(HWND, UINT msg, PROPSHEETPAGEW* page) {
    auto* s = page != nullptr ? reinterpret_cast<UiSession*>(page->lParam) : nullptr;
    if (!IsValidUiSession(s))
        return msg == PSPCB_CREATE ? FALSE : 0;
    if (msg == PSPCB_CREATE) {
        // The maps are made anew from the stored levels, so the first drawing agrees with the
        // numbers shown.
        RebuildTables(s->working.dmPrivate);
        HRSRC found = FindResourceW(s->resourceLibrary, MAKEINTRESOURCEW(PREVIEW_BITMAP),
                                    MAKEINTRESOURCEW(2)); // RT_BITMAP
        s->previewBitmap = found != nullptr ? LoadResource(s->resourceLibrary, found) : nullptr;
        const BITMAPINFOHEADER* h = PreviewHeader(s->previewBitmap);
        const DWORD size = found != nullptr ? SizeofResource(s->resourceLibrary, found) : 0;
        // A picture whose header, colours and rows are not all there is not shown.
        if (h != nullptr) {
            const DWORD colours = ColourCount(*h);
            const LONG rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
            // DIB rows are padded to four bytes: 101 pixels at 8 bits are 808 bits, giving 104
            // bytes. The 64-bit type keeps a large width from overflowing.
            const uint64_t stride =
                ((static_cast<uint64_t>(h->biWidth) * h->biBitCount + 31) / 32) * 4;
            // DrawPreview gets just the handle and does not know the resource's size, so its
            // copying and drawing depend on this test.
            if (h->biSize + colours * sizeof(RGBQUAD) + stride * static_cast<uint64_t>(rows) > size)
                h = nullptr;
        }
        // A null handle makes DrawPreview return at once. The page itself still opens without a
        // picture.
        if (h == nullptr && s->previewBitmap != nullptr) {
            FreeResource(s->previewBitmap);
            s->previewBitmap = nullptr;
        }
        return TRUE;
    }
    if (msg == PSPCB_RELEASE) {
        if (s->previewBitmap != nullptr)
            FreeResource(s->previewBitmap);
        // Cleared so that a later drawing or release does not use the freed handle.
        s->previewBitmap = nullptr;
    }
    return 0;
}

INT_PTR CALLBACK QualityPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The two null slots are handlers this page does not supply.
    static constexpr PageHandlers handlers{kHelp, InitPage, OnCommand, nullptr, nullptr, OnOther};
    return RunPage(page, msg, wParam, lParam, handlers);
}

} // namespace nqgdiui
