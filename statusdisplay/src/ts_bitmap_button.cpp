/*
 * Creates an owner-drawn button, loads its four state bitmaps by name and paints the caption over
 * the bitmap that the base class has drawn.
 */
#include "ts_bitmap_button.h"

IMPLEMENT_DYNAMIC(CTSBitmapButton, CBitmapButton)

namespace {

constexpr DWORD kButtonStyle = 0x5001000B; // child, visible, tab stop, owner-drawn

} // namespace

BOOL CTSBitmapButton::Create(CWnd* parent, UINT id, int x, int y) {
    return CButton::Create("", kButtonStyle, RECT{x, y, x + 20, y + 20}, parent, id);
}

BOOL CTSBitmapButton::LoadWordBitmaps(const std::string& word) {
    return LoadBitmaps((word + "U").c_str(), (word + "D").c_str(), (word + "F").c_str(),
                       (word + "X").c_str());
}

void CTSBitmapButton::DrawItem(LPDRAWITEMSTRUCT item) {
    CBitmapButton::DrawItem(item);
    // An empty caption rectangle is replaced by the client area, which is then kept for later
    // draws.
    if (::IsRectEmpty(&m_captionRect))
        ::GetClientRect(item->hwndItem, &m_captionRect);
    RECT text = m_captionRect;
    // The shift works on a copy, so it does not add up over draws: a caption at (15, 3) is drawn
    // at (18, 5) while pressed.
    if (item->itemState & ODS_SELECTED)
        ::OffsetRect(&text, 3, 2);
    CDC* dc = CDC::FromHandle(item->hDC);
    HGDIOBJ oldFont = nullptr;
    if (auto font = reinterpret_cast<HGDIOBJ>(SendMessage(WM_GETFONT)))
        oldFont = dc->SelectObject(font);
    // In opaque mode the text would paint a background box over the bitmap.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF oldColour =
        dc->SetTextColor((item->itemState & ODS_DISABLED) ? RGB(128, 128, 128) : RGB(0, 0, 0));
    dc->DrawText(m_strCaption.c_str(), -1, &text, 0);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
    if (oldFont != nullptr)
        dc->SelectObject(oldFont);
}
