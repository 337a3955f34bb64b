// One property sheet of the host: its pages (copies of the callers'
// descriptions), the modal window with tabs, OK, Cancel, Apply and Help, and
// the notifications it sends its pages.
#pragma once

#include "compstui.h"

#include <cstddef>
#include <string>
#include <vector>

namespace tscompstui {

struct SheetPage {
    std::vector<std::byte> description; // the caller's PROPSHEETPAGEW, dwSize bytes
    std::u16string title;               // the template's caption
    SIZE pixels{0, 0};                  // the template's size in its own font
    HWND hwnd = nullptr;                // made when first shown
    bool changed = false;

    PROPSHEETPAGEW* Description() { return reinterpret_cast<PROPSHEETPAGEW*>(description.data()); }
};

// How the sheet ended.
struct SheetOutcome {
    LONG result = ERR_CPSUI_GETLASTERROR; // CPSUI_OK, CPSUI_CANCEL, or the error
    bool closedByOk = false;
};

class Sheet {
  public:
    Sheet() = default;
    Sheet(const Sheet&) = delete;
    Sheet& operator=(const Sheet&) = delete;
    ~Sheet();

    // Takes a copy of the page; false (GetLastError says why) when the
    // description or its template is unusable or the sheet is already shown.
    bool AddPage(const PROPSHEETPAGEW* page);
    size_t PageCount() const { return pages_.size(); }

    // Shows the sheet modally over owner until OK or Cancel closes it; the
    // caller sees to it that there is a page.
    SheetOutcome Run(HWND owner, const std::u16string& caption, HICON icon);

    // The sheet window's messages.
    LRESULT Message(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

  private:
    bool Layout(HWND owner, const std::u16string& caption);
    bool CreatePage(SheetPage& page);
    bool Activate(int index);
    LRESULT Notify(SheetPage& page, UINT code, LPARAM lParam);
    bool KillActive();
    bool Apply(bool ok);
    void Cancel(bool byClose); // PSN_RESET's lParam: TRUE for the close box
    void End(LONG result, bool byOk);
    void UpdateButtons();
    void Route(MSG& m);

    std::vector<SheetPage> pages_;
    HWND window_ = nullptr;
    HWND tabs_ = nullptr;
    RECT pageArea_{0, 0, 0, 0};
    RECT frame_{0, 0, 0, 0}; // around the page area, under the row of tabs
    HFONT font_ = nullptr;
    SheetPage* creating_ = nullptr; // the page whose dialog is being made
    int current_ = -1;
    bool shown_ = false;
    bool ended_ = false;
    bool applied_ = false;
    SheetOutcome outcome_;
};

} // namespace tscompstui
