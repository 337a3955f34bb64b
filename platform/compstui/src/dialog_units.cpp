// Template fonts and their base units, reckoned as the dialog manager does,
// so the sheet's page area fits the pages the dialog manager makes.
#include "dialog_units.h"

#include "wingdi.h"

namespace tscompstui {

HFONT TemplateFont(int points, const std::u16string& face) {
    std::u16string name = face.empty() ? u"MS Sans Serif" : face;
    return CreateFontW(-(points * 96 + 36) / 72, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, 0, 0, 0,
                       0, 0, reinterpret_cast<LPCWSTR>(name.c_str()));
}

BaseUnits FontBaseUnits(HFONT font) {
    BaseUnits units;
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr || font == nullptr) {
        if (dc != nullptr) {
            DeleteDC(dc);
        }
        return units;
    }
    HGDIOBJ old = SelectObject(dc, font);
    static const char16_t letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    SIZE size{0, 0};
    GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(letters), 52, &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    if (size.cx > 0 && size.cy > 0) {
        units.x = static_cast<int>((size.cx / 26 + 1) / 2);
        units.y = static_cast<int>(size.cy);
    }
    return units;
}

} // namespace tscompstui
