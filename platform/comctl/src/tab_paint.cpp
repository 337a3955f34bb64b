// Where the tabs lie and how they are drawn: a row of raised tabs along the
// top, each as wide as its label, over a raised display area (a control only
// as high as its row draws the line the tabs stand on); the selected tab
// stands 2 pixels out and opens into the area below it.
#include "tab_control.h"

#include "wingdi.h"

#include <algorithm>

namespace tscomctl {
namespace {

// Computes where the tabs lie and paints them. TabRects and TabRowHeight measure with the font
// TabFont picks, and PaintTabs draws with that same font, so the space reserved matches the
// labels. PaintTabs works from one copy of the strip: background first, then the area below the
// row, then the unselected tabs, and the selected tab last, because it overlaps its neighbours and
// the area's top edge.
constexpr int kPadX = 6;
constexpr int kMinTabWidth = 40;
// The selected tab grows 2 pixels to the left and upwards, so these margins keep the first tab
// from starting outside the window.
constexpr int kLeft = 2;
constexpr int kTop = 2;

// An empty label is measured as "X" to get the font's height and then given width 0. Without a
// device context both sizes are 0, and the callers' minimums take over.
SIZE Measure(HFONT font, const std::u16string& text) {
    SIZE size{0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    if (dc == nullptr) {
        return size;
    }
    HGDIOBJ old = SelectObject(dc, font);
    const std::u16string sample = text.empty() ? u"X" : text;
    GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(sample.c_str()),
                          static_cast<int>(sample.size()), &size);
    if (text.empty()) {
        size.cx = 0;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    return size;
}

void Line(HDC dc, int left, int top, int right, int bottom, int color) {
    RECT r{left, top, right, bottom};
    FillRect(dc, &r, GetSysColorBrush(color));
}

} // namespace

HFONT TabFont(HWND tab, const TabStrip& strip) {
    if (strip.font != nullptr) {
        return strip.font;
    }
    if (HWND parent = GetParent(tab)) {
        if (auto font = reinterpret_cast<HFONT>(SendMessageW(parent, WM_GETFONT, 0, 0))) {
            return font;
        }
    }
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

// Text height plus 6, but at least 18: a height of 13 gives 19, a height of 10 gives 18.
int TabRowHeight(HWND tab, const TabStrip& strip) {
    return std::max(18, static_cast<int>(Measure(TabFont(tab, strip), u"X").cy) + 6);
}

// Labels 20 and 50 pixels wide give max(40, 32) = 40 and max(40, 62) = 62, so the tabs span x from
// 2 to 42 and from 42 to 104.
std::vector<RECT> TabRects(HWND tab, const TabStrip& strip) {
    HFONT font = TabFont(tab, strip);
    int row = TabRowHeight(tab, strip);
    std::vector<RECT> rects;
    int x = kLeft;
    for (const auto& item : strip.items) {
        int width =
            std::max(kMinTabWidth, static_cast<int>(Measure(font, item.text).cx) + 2 * kPadX);
        rects.push_back(RECT{x, kTop, x + width, kTop + row});
        x += width;
    }
    return rects;
}

void PaintTabs(HWND tab) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(tab, &ps);
    if (dc == nullptr) {
        return;
    }
    TabStrip strip = TabsOf(tab);
    RECT client;
    GetClientRect(tab, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_3DFACE));
    int row = TabRowHeight(tab, strip);
    RECT area{client.left, kTop + row, client.right, client.bottom};
    if (area.bottom - area.top > 2) {
        DrawEdge(dc, &area, EDGE_RAISED, BF_RECT);
    } else {
        // A strip of tabs alone: the line they stand on; its owner frames the area.
        Line(dc, area.left, area.top, area.right, area.top + 1, COLOR_3DHIGHLIGHT);
    }

    HGDIOBJ oldFont = SelectObject(dc, TabFont(tab, strip));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    auto rects = TabRects(tab, strip);
    auto drawTab = [&](size_t i) {
        RECT r = rects[i];
        bool selected = static_cast<int>(i) == strip.current;
        if (selected) {
            r.left -= 2;
            r.right += 2;
            r.top -= 2;
            r.bottom += 1; // over the area's top edge
        }
        FillRect(dc, &r, GetSysColorBrush(COLOR_3DFACE));
        // The side lines start 2 pixels down and the top line stops 2 pixels short of each side;
        // the single pixels between them bevel the corners. No bottom line is drawn, which leaves
        // the selected tab open to the area.
        Line(dc, r.left, r.top + 2, r.left + 1, r.bottom, COLOR_3DHIGHLIGHT);
        Line(dc, r.left + 2, r.top, r.right - 2, r.top + 1, COLOR_3DHIGHLIGHT);
        Line(dc, r.left + 1, r.top + 1, r.left + 2, r.top + 2, COLOR_3DHIGHLIGHT);
        Line(dc, r.right - 2, r.top + 2, r.right - 1, r.bottom, COLOR_3DSHADOW);
        Line(dc, r.right - 1, r.top + 2, r.right, r.bottom, COLOR_3DDKSHADOW);
        Line(dc, r.right - 2, r.top + 1, r.right - 1, r.top + 2, COLOR_3DDKSHADOW);
        RECT text = rects[i];
        if (selected) {
            OffsetRect(&text, 0, -1);
        }
        DrawTextW(dc, reinterpret_cast<LPCWSTR>(strip.items[i].text.c_str()), -1, &text,
                  DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
        if (selected && GetFocus() == tab) {
            RECT focus = text;
            InflateRect(&focus, -3, -3);
            DrawFocusRect(dc, &focus);
        }
    };
    for (size_t i = 0; i < rects.size(); ++i) {
        if (static_cast<int>(i) != strip.current) {
            drawTab(i);
        }
    }
    // The range check covers a strip with no selection (-1) and an index past the last tab.
    if (strip.current >= 0 && static_cast<size_t>(strip.current) < rects.size()) {
        drawTab(static_cast<size_t>(strip.current));
    }
    SelectObject(dc, oldFont);
    EndPaint(tab, &ps);
}

} // namespace tscomctl
