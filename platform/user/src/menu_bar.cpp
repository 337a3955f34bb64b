// SetMenu and GetMenu: a window's menu bar, which takes its height from the
// client area and shows the texts of the menu's top items.
#include "menu_bar.h"

#include "ts_res.h"
#include "user_internal.h"

#include <map>
#include <mutex>

using namespace tsuser::detail;

namespace {

// Guards the map from window id to menu handle. It is held just for map access, never while
// messages are sent.
std::mutex mutex;
std::map<uint32_t, HMENU>& Menus() {
    static auto* menus = new std::map<uint32_t, HMENU>; // outlives thread-exit clean-up
    return *menus;
}

} // namespace

namespace tsuser::detail {

std::vector<std::u16string> MenuBarItems(uint32_t id) {
    HMENU menu = nullptr;
    {
        // Copies the handle out, so that the menu's items are read without the lock.
        std::lock_guard lock(mutex);
        auto it = Menus().find(id);
        menu = it == Menus().end() ? nullptr : it->second;
    }
    std::vector<std::u16string> items;
    if (auto tmpl = tsres::MenuOf(menu)) {
        for (const auto& item : tmpl->items) {
            items.push_back(item.text);
        }
    }
    return items;
}

void ForgetMenu(uint32_t id) {
    std::lock_guard lock(mutex);
    Menus().erase(id);
}

} // namespace tsuser::detail

BOOL WINAPI SetMenu(HWND hwnd, HMENU menu) {
    auto r = FindWindowRecord(Id(hwnd));
    // Child windows have no menu bar, and only the owning process may set one.
    if (!r || (r->style & WS_CHILD) || !OwnedByThisProcess(*r)) {
        return FALSE;
    }
    {
        std::lock_guard lock(mutex);
        Menus()[r->id] = menu;
    }
    // The record must be changed before GetClientRect, so that the client size sent with WM_SIZE
    // takes the menu bar into account. Passing a null menu clears the flag.
    ModifyWindowRecord(r->id, [&](WindowRecord& w) { w.menuBar = menu != nullptr ? 1 : 0; });
    RECT client;
    GetClientRect(hwnd, &client);
    SendMessageW(hwnd, WM_SIZE, 0, MAKELPARAM(client.right, client.bottom));
    InvalidateRect(hwnd, nullptr, TRUE);
    return TRUE;
}

HMENU WINAPI GetMenu(HWND hwnd) {
    std::lock_guard lock(mutex);
    auto it = Menus().find(Id(hwnd));
    // A window with no entry and one whose menu was set to null both give nullptr.
    return it == Menus().end() ? nullptr : it->second;
}

BOOL WINAPI DrawMenuBar(HWND hwnd) {
    return InvalidateRect(hwnd, nullptr, FALSE);
}
