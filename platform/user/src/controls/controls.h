// The standard controls (BUTTON, STATIC, EDIT, COMBOBOX, SCROLLBAR) and the
// dialog class: window procedures registered in every process on first use,
// and what they share.
#pragma once

#include "user_internal.h"
#include "winuser.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace tsuser::detail {

// Registers the system classes of this process once; the class registry asks
// for it when a class name is not found.
void EnsureSystemClasses();

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ComboListProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK DialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

inline constexpr const char* kDialogClass = "#32770";
inline constexpr const char* kComboListClass = "ComboLBox";

// The window's text as UTF-16.
std::u16string TextOf(HWND hwnd);
// A string parameter of a message, narrow or wide as the sender gave it.
std::u16string StringParam(LPARAM lParam);
// Copies text into a caller's buffer as the sender's variant wants; the length copied.
LRESULT CopyOut(const std::u16string& text, LPARAM buffer, size_t capacity);

// WM_COMMAND with the control's id and a notification code, to its parent.
void NotifyParent(HWND control, WORD code);
// Asks the parent for the colours (WM_CTLCOLOR*), fills the client area with
// the brush it gives and selects the control's font.
void PrepareControlDc(HWND control, HDC dc, UINT ctlColorMessage, bool fill = true);
// WM_SETFONT and WM_GETFONT of every control.
bool FontMessage(HWND hwnd, UINT msg, WPARAM wParam, LRESULT* result);
// A window's own scroll bar (SB_HORZ, SB_VERT) into area of dc.
void DrawWindowScrollBar(HWND hwnd, int bar, HDC dc, const RECT& area);
// WM_DRAWITEM to the parent of an owner-drawn control.
void OwnerDraw(HWND control, HDC dc, UINT type, UINT state);

// What a control keeps for each of its windows in this process.
template <typename T> class PerWindow {
  public:
    T Get(HWND hwnd) {
        std::lock_guard lock(mutex_);
        return map_[Id(hwnd)];
    }
    // Runs fn on the window's state under the lock (a control may call itself meanwhile).
    template <typename Fn> auto With(HWND hwnd, Fn fn) {
        std::lock_guard lock(mutex_);
        return fn(map_[Id(hwnd)]);
    }
    void Erase(HWND hwnd) {
        std::lock_guard lock(mutex_);
        map_.erase(Id(hwnd));
    }

  private:
    std::recursive_mutex mutex_;
    std::map<uint32_t, T> map_;
};

// The state table of a control kind, alive to the end of the process.
template <typename T> PerWindow<T>& StatesOf() {
    static auto* states = new PerWindow<T>;
    return *states;
}

} // namespace tsuser::detail
