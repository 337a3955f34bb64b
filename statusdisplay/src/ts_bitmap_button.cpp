#include "ts_bitmap_button.h"

#include "winres.h"
#include "wingdi.h"

namespace {

constexpr DWORD kButtonStyle = 0x5001000B; // child, visible, tab stop, owner-drawn

} // namespace

CTSBitmapButton::~CTSBitmapButton() {
    for (HBITMAP bitmap : m_bitmaps) {
        if (bitmap != nullptr)
            DeleteObject(bitmap);
    }
}

bool CTSBitmapButton::Create(HWND parent, int id, int x, int y) {
    m_hWnd = CreateWindowExA(0, "BUTTON", "", kButtonStyle, x, y, 20, 20, parent,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    return m_hWnd != nullptr;
}

bool CTSBitmapButton::LoadBitmaps(HMODULE resources, const std::string& word) {
    const char letters[] = {'U', 'D', 'F', 'X'};
    for (size_t i = 0; i < m_bitmaps.size(); ++i) {
        if (m_bitmaps[i] != nullptr)
            DeleteObject(m_bitmaps[i]);
        m_bitmaps[i] = LoadBitmapA(resources, (word + letters[i]).c_str());
        if (m_bitmaps[i] == nullptr)
            return false;
    }
    return true;
}

void CTSBitmapButton::SizeToContent() {
    BITMAP info{};
    if (m_bitmaps[kUp] == nullptr || GetObjectA(m_bitmaps[kUp], sizeof info, &info) == 0)
        return;
    SetWindowPos(m_hWnd, nullptr, 0, 0, info.bmWidth, info.bmHeight,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTSBitmapButton::DrawItem(const DRAWITEMSTRUCT& item) {
    // The bitmap as a bitmap button draws it.
    HBITMAP bitmap = m_bitmaps[kUp];
    if ((item.itemState & ODS_SELECTED) && m_bitmaps[kDown] != nullptr)
        bitmap = m_bitmaps[kDown];
    else if ((item.itemState & ODS_FOCUS) && m_bitmaps[kFocus] != nullptr)
        bitmap = m_bitmaps[kFocus];
    else if ((item.itemState & ODS_DISABLED) && m_bitmaps[kDisabled] != nullptr)
        bitmap = m_bitmaps[kDisabled];
    const RECT& rc = item.rcItem;
    if (bitmap != nullptr) {
        HDC memory = CreateCompatibleDC(item.hDC);
        HGDIOBJ old = SelectObject(memory, bitmap);
        BitBlt(item.hDC, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, memory, 0, 0,
               SRCCOPY);
        SelectObject(memory, old);
        DeleteDC(memory);
    }
    if (IsRectEmpty(&m_captionRect))
        GetClientRect(item.hwndItem, &m_captionRect);
    RECT text = m_captionRect;
    if (item.itemState & ODS_SELECTED)
        OffsetRect(&text, 3, 2);
    HGDIOBJ oldFont = nullptr;
    if (auto font = reinterpret_cast<HGDIOBJ>(SendMessageA(item.hwndItem, WM_GETFONT, 0, 0)))
        oldFont = SelectObject(item.hDC, font);
    const int oldMode = SetBkMode(item.hDC, TRANSPARENT);
    const COLORREF oldColour = SetTextColor(
        item.hDC, (item.itemState & ODS_DISABLED) ? RGB(128, 128, 128) : RGB(0, 0, 0));
    DrawTextA(item.hDC, m_caption.c_str(), -1, &text, 0);
    SetTextColor(item.hDC, oldColour);
    SetBkMode(item.hDC, oldMode);
    if (oldFont != nullptr)
        SelectObject(item.hDC, oldFont);
}
