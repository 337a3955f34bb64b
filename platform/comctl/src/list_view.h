// The list view class (SysListView32) of the common controls: the state of
// one list, shared by its message handling, its painting and its input.
#pragma once

#include "commctrl.h"

#include <string>
#include <vector>

namespace tscomctl {

LRESULT CALLBACK ListViewProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

struct ListText {
    std::u16string text;
    bool callback = false; // LPSTR_TEXTCALLBACK: the parent gives it with LVN_GETDISPINFO
};

struct ListItem {
    std::vector<ListText> texts; // by subitem
    UINT state = 0;
    int image = 0;
    LPARAM lParam = 0;
};

struct ListView {
    HWND hwnd = nullptr;
    HWND header = nullptr;
    std::vector<int> columnSubItems; // the subitem each column shows
    std::vector<ListItem> items;
    HIMAGELIST images[3] = {nullptr, nullptr, nullptr};
    HFONT font = nullptr;
    COLORREF background = CLR_DEFAULT;
    COLORREF textColour = CLR_DEFAULT;
    COLORREF textBackground = CLR_DEFAULT;
    bool hasFocus = false;
    int anchor = -1; // where a Shift selection starts
    // A press on a row: a drag begins when the pointer leaves the drag box.
    bool pressed = false;
    POINT pressPoint{0, 0};
    int pressItem = -1;
    int selectOnRelease = -1; // a press on a selected row selects it alone unless it drags

    DWORD Style() const;
    bool Report() const { return (Style() & LVS_TYPEMASK) == LVS_REPORT; }
    int Count() const { return static_cast<int>(items.size()); }
    int HeaderHeight() const;
    int RowHeight() const;
    int ColumnCount() const;
    int ColumnWidth(int column) const;
    int ColumnFormat(int column) const;
    int TotalWidth() const;
    // The rectangle of a row part (LVIR_*), in client coordinates.
    RECT ItemRect(int item, int part) const;
    int HitTest(POINT p, UINT* flags, int* subItem) const;
    // A row's text of a subitem, asked of the parent when it is a callback.
    std::u16string Text(int item, int subItem) const;

    // State changes with LVN_ITEMCHANGED; the focus belongs to one row only.
    void SetState(int item, UINT state, UINT mask);
    void SelectOnly(int item);
    void SelectRange(int from, int to, bool keepOthers);
    void Focus(int item);
    int Focused() const;
    void InvalidateItem(int item) const;
};

void PaintListView(ListView& lv);
// Mouse and keys; the message's answer.
LRESULT ListViewMouse(ListView& lv, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ListViewKey(ListView& lv, WPARAM key, LPARAM lParam);

inline constexpr int kDragBox = 2; // the pointer moves this far (either way) before a drag

} // namespace tscomctl
