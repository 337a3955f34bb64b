// The toolbar class (ToolbarWindow32) and the tooltip window it owns.
#pragma once

#include "commctrl.h"

#include <string>
#include <vector>

namespace tscomctl {

LRESULT CALLBACK ToolbarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK TooltipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Shows the tip with its text below a point of the screen; an empty text hides it.
void ShowTip(HWND tip, const std::u16string& text, POINT screen);

// A bitmap as added: its pixels, cut into pictures at the bitmap size in
// force when they are drawn.
struct ToolbarBitmap {
    std::vector<COLORREF> pixels;
    int width = 0;
    int height = 0;
};

struct Toolbar {
    HWND hwnd = nullptr;
    HWND tooltip = nullptr;
    bool ownTooltip = false; // made by the toolbar, so it goes with it
    std::vector<TBBUTTON> buttons;
    std::vector<ToolbarBitmap> bitmaps;
    SIZE button{24, 22};
    SIZE bitmap{16, 15};
    int pressed = -1; // the button under a held left button
    bool pressedInside = false;
    int tipButton = -1; // the button whose tip shows

    int Count() const { return static_cast<int>(buttons.size()); }
    int IndexOf(int command) const;
    RECT ButtonRect(int index) const;
    int HitTest(POINT p) const;
    int Height() const { return button.cy + 6; }
    // The pixels of picture image at the current bitmap size, or empty.
    std::vector<COLORREF> Picture(int image) const;
    void InvalidateButton(int index) const;
};

void PaintToolbar(const Toolbar& tb);

inline constexpr int kSeparatorWidth = 8;
inline constexpr int kToolbarTop = 2;

} // namespace tscomctl
