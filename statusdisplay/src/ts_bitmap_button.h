// CTSBitmapButton: an owner-drawn button that shows one of four bitmaps
// (up, down, focused, disabled) and draws its caption over it.
#pragma once

#include <array>
#include <string>

#include "winuser.h"
#include "wintypes.h"

class CTSBitmapButton {
  public:
    CTSBitmapButton() = default;
    ~CTSBitmapButton();
    CTSBitmapButton(const CTSBitmapButton&) = delete;
    CTSBitmapButton& operator=(const CTSBitmapButton&) = delete;

    // The button at (x, y), 20 by 20 until SizeToContent.
    bool Create(HWND parent, int id, int x, int y);
    // The bitmaps word + "U", "D", "F" and "X" of the resource module, in that
    // order; false when one is missing.
    bool LoadBitmaps(HMODULE resources, const std::string& word);
    // The button takes the size of its up bitmap.
    void SizeToContent();
    void SetCaption(std::string caption, const RECT& rect) {
        m_caption = std::move(caption);
        m_captionRect = rect;
    }
    // WM_DRAWITEM from the parent.
    void DrawItem(const DRAWITEMSTRUCT& item);

    HWND m_hWnd = nullptr;
    const std::string& Caption() const { return m_caption; }
    const RECT& CaptionRect() const { return m_captionRect; }

  private:
    enum { kUp, kDown, kFocus, kDisabled };
    std::array<HBITMAP, 4> m_bitmaps{};
    std::string m_caption;
    RECT m_captionRect{};
};
