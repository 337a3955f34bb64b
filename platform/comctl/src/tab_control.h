// What the tab control's message handling and its painting share: the tabs
// of each window and where they lie.
#pragma once

#include "commctrl.h"

#include <string>
#include <vector>

namespace tscomctl {

struct TabItem {
    std::u16string text;
    LPARAM param = 0;
    int image = -1;
    DWORD state = 0;
};

struct TabStrip {
    std::vector<TabItem> items;
    int current = -1;
    int focus = -1;
    HFONT font = nullptr;
};

// A copy of the window's tabs.
TabStrip TabsOf(HWND tab);
// The font the tab control draws with: its own, its parent's, else the GUI font.
HFONT TabFont(HWND tab, const TabStrip& strip);
// The height of the row of tabs.
int TabRowHeight(HWND tab, const TabStrip& strip);
// Where each tab lies when it is not selected (a selected one stands out 2 pixels).
std::vector<RECT> TabRects(HWND tab, const TabStrip& strip);
void PaintTabs(HWND tab);

} // namespace tscomctl
