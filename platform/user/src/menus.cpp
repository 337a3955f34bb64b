// CreateMenu and friends: menus of items in this process, handles tagged
// apart from the resource stand-in's menus; the system menu of a window.
#include "menus.h"

#include "ts_res.h"
#include "ts_root.h"
#include "user_internal.h"
#include "window_table.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

using namespace tsuser::detail;

namespace {

// Sits above the low 24 bits of a handle, which hold the counter: the first menu made is
// 0x5C000001.
constexpr uintptr_t kTag = 0x5C;
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;

// For an MF_POPUP item, id is the handle of the submenu rather than a command.
struct Item {
    UINT flags = 0; // MF_ flags: state, MF_POPUP, MF_SEPARATOR
    UINT_PTR id = 0;
    std::u16string text;
};

struct Menu {
    std::vector<Item> items;
    uint32_t systemOf = 0; // the window whose system menu this is
};

// systemMenus maps a window id to a key in menus, and that menu's systemOf points back. Both maps
// change together under the mutex, or one would name a menu that is gone.
struct Store {
    std::mutex mutex;
    std::map<uintptr_t, Menu> menus;
    std::map<uint32_t, uintptr_t> systemMenus;
    uintptr_t next = 0;
};

Store& TheStore() {
    static auto* store = new Store; // outlives thread-exit clean-up
    return *store;
}

uintptr_t Key(HMENU menu) {
    return reinterpret_cast<uintptr_t>(menu);
}

// The caller holds the store's mutex. Indexing the map with the new key creates the empty menu.
HMENU NewMenu(Store& s) {
    const uintptr_t key = (kTag << 24) | ++s.next;
    s.menus[key];
    return reinterpret_cast<HMENU>(key);
}

void AddStandardItems(Menu& m) {
    // Replaces the whole list, so a revert also drops added items and clears greyed states.
    m.items = {{0, SC_RESTORE, u"&Restore"},    {0, SC_MOVE, u"&Move"},
               {0, SC_SIZE, u"&Size"},          {0, SC_MINIMIZE, u"Mi&nimize"},
               {0, SC_MAXIMIZE, u"Ma&ximize"},  {MF_SEPARATOR, 0, u""},
               {0, SC_CLOSE, u"&Close\tAlt+F4"}};
}

// The item an MF_BYCOMMAND or MF_BYPOSITION argument names, or nullptr.
Item* Find(Menu& m, UINT item, UINT flags, size_t* index = nullptr) {
    // A position past the end finds nothing. The returned pointer is good only while the lock is
    // held and the item list is unchanged.
    if (flags & MF_BYPOSITION) {
        if (item >= m.items.size()) {
            return nullptr;
        }
        if (index != nullptr) {
            *index = item;
        }
        return &m.items[item];
    }
    for (size_t i = 0; i < m.items.size(); ++i) {
        // Popups are skipped because their id is a handle, separators because they are no command.
        // Submenus are not searched.
        if (!(m.items[i].flags & (MF_POPUP | MF_SEPARATOR)) && m.items[i].id == item) {
            if (index != nullptr) {
                *index = i;
            }
            return &m.items[i];
        }
    }
    return nullptr;
}

// Mirrors the system menu's Close state into the window table.
void PublishClose(const Menu& m) {
    // Ordinary menus have no window to update.
    if (m.systemOf == 0) {
        return;
    }
    bool greyed = false;
    for (const Item& i : m.items) {
        if (!(i.flags & (MF_POPUP | MF_SEPARATOR)) && i.id == SC_CLOSE) {
            greyed = (i.flags & (MF_GRAYED | MF_DISABLED)) != 0;
        }
    }
    // Runs with the store's mutex held, so the table is changed in the same order as the menus.
    ModifyWindowRecord(m.systemOf, [&](WindowRecord& r) {
        r.state = greyed ? (r.state | kStateCloseGreyed) : (r.state & ~kStateCloseGreyed);
    });
}

// Looks the menu up and runs fn with the store locked. fn must not call a public menu function,
// which would lock the same mutex again. An unknown handle gives -1 in fn's result type.
template <typename Fn> auto WithMenu(HMENU menu, Fn fn) -> decltype(fn(std::declval<Menu&>())) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    auto it = s.menus.find(Key(menu));
    if (it == s.menus.end()) {
        return decltype(fn(std::declval<Menu&>()))(-1);
    }
    return fn(it->second);
}

BOOL Insert(HMENU menu, size_t at, UINT flags, UINT_PTR id, std::u16string text) {
    // Comparing with TRUE turns the -1 of an unknown menu into FALSE.
    return WithMenu(menu, [&](Menu& m) -> BOOL {
               Item item{static_cast<UINT>(flags & (kStateFlags | MF_POPUP | MF_SEPARATOR)), id,
                         std::move(text)};
               // The index is clamped to the list's length: with three items, SIZE_MAX becomes 3
               // and the item goes to the end.
               m.items.insert(m.items.begin() +
                                  static_cast<std::ptrdiff_t>(std::min(at, m.items.size())),
                              item);
               PublishClose(m);
               return TRUE;
           }) == TRUE;
}

BOOL Take(HMENU menu, UINT position, UINT flags, bool destroyPopup) {
    HMENU popup = nullptr;
    BOOL done = WithMenu(menu, [&](Menu& m) -> BOOL {
                    size_t index = 0;
                    Item* item = Find(m, position, flags, &index);
                    if (item == nullptr) {
                        return FALSE;
                    }
                    if (item->flags & MF_POPUP) {
                        // Saved before the erase below, which makes item invalid.
                        popup = reinterpret_cast<HMENU>(item->id);
                    }
                    m.items.erase(m.items.begin() + static_cast<std::ptrdiff_t>(index));
                    PublishClose(m);
                    return TRUE;
                }) == TRUE;
    // DestroyMenu locks the store itself, so the submenu can go only after WithMenu has returned.
    if (done && destroyPopup && popup != nullptr) {
        DestroyMenu(popup);
    }
    return done;
}

} // namespace

HMENU WINAPI CreateMenu() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return NewMenu(s);
}

HMENU WINAPI CreatePopupMenu() {
    return CreateMenu();
}

BOOL WINAPI DestroyMenu(HMENU menu) {
    // Submenus are collected under the lock and destroyed after it, since each recursive call
    // locks again. This menu is erased first, so a menu that contains itself does not recurse
    // forever.
    std::vector<HMENU> popups;
    {
        Store& s = TheStore();
        std::lock_guard lock(s.mutex);
        auto it = s.menus.find(Key(menu));
        if (it == s.menus.end()) {
            return tsres::DestroyMenu(menu) ? TRUE : FALSE; // a menu of a resource module
        }
        for (const Item& i : it->second.items) {
            if (i.flags & MF_POPUP) {
                popups.push_back(reinterpret_cast<HMENU>(i.id));
            }
        }
        if (it->second.systemOf != 0) {
            // Without this, GetSystemMenu would go on returning the destroyed handle.
            s.systemMenus.erase(it->second.systemOf);
        }
        s.menus.erase(it);
    }
    for (HMENU p : popups) {
        DestroyMenu(p);
    }
    return TRUE;
}

HMENU WINAPI GetSystemMenu(HWND hwnd, BOOL revert) {
    auto record = FindWindowRecord(Id(hwnd));
    if (!record || !OwnedByThisProcess(*record)) {
        return nullptr; // a process changes only its own windows' menus
    }
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    auto it = s.systemMenus.find(record->id);
    if (revert) {
        if (it != s.systemMenus.end()) {
            // Resets the items in place, so a handle handed out earlier stays valid. A window
            // whose system menu was never asked for has nothing to reset.
            Menu& m = s.menus[it->second];
            AddStandardItems(m);
            PublishClose(m);
        }
        return nullptr;
    }
    if (it != s.systemMenus.end()) {
        return reinterpret_cast<HMENU>(it->second);
    }
    // The copy is made at the first request; later calls return the same handle.
    HMENU menu = NewMenu(s);
    Menu& m = s.menus[Key(menu)];
    m.systemOf = record->id;
    AddStandardItems(m);
    s.systemMenus[record->id] = Key(menu);
    return menu;
}

BOOL WINAPI AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
    return Insert(menu, SIZE_MAX, flags, id,
                  (flags & MF_SEPARATOR) ? u"" : tsroot::Widen(Utf8(text)));
}

BOOL WINAPI AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text) {
    return Insert(menu, SIZE_MAX, flags, id,
                  (flags & MF_SEPARATOR) || text == nullptr
                      ? std::u16string()
                      : std::u16string(reinterpret_cast<const char16_t*>(text)));
}

BOOL WINAPI InsertMenuA(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
    // Stays SIZE_MAX when no item has the given command, so the new item is then appended.
    size_t at = SIZE_MAX;
    if (flags & MF_BYPOSITION) {
        at = position;
    } else {
        WithMenu(menu, [&](Menu& m) -> int {
            size_t index = 0;
            if (Find(m, position, MF_BYCOMMAND, &index) != nullptr) {
                // Inserting at the found index puts the new item in front of the named one.
                at = index;
            }
            return 0;
        });
    }
    return Insert(menu, at, flags & ~static_cast<UINT>(MF_BYPOSITION), id,
                  (flags & MF_SEPARATOR) ? u"" : tsroot::Widen(Utf8(text)));
}

BOOL WINAPI EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    return WithMenu(menu, [&](Menu& m) -> BOOL {
        Item* it = Find(m, item, flags);
        if (it == nullptr) {
            // Tells a missing item apart from 0, the previous state of an enabled one.
            return -1;
        }
        const UINT before = it->flags & (MF_GRAYED | MF_DISABLED);
        // Both state bits are replaced, so flags with neither of them enable the item. Greying an
        // enabled item returns 0, and enabling it again returns MF_GRAYED.
        it->flags = (it->flags & ~static_cast<UINT>(MF_GRAYED | MF_DISABLED)) |
                    (flags & (MF_GRAYED | MF_DISABLED));
        PublishClose(m);
        return static_cast<BOOL>(before);
    });
}

DWORD WINAPI CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    return static_cast<DWORD>(WithMenu(menu, [&](Menu& m) -> int {
        Item* it = Find(m, item, flags);
        if (it == nullptr) {
            // Reaches the caller as 0xFFFFFFFF after the cast to DWORD.
            return -1;
        }
        const UINT before = it->flags & MF_CHECKED;
        it->flags = (it->flags & ~static_cast<UINT>(MF_CHECKED)) | (flags & MF_CHECKED);
        return static_cast<int>(before);
    }));
}

BOOL WINAPI DeleteMenu(HMENU menu, UINT position, UINT flags) {
    // Also destroys the submenu of a popup item.
    return Take(menu, position, flags, true);
}

BOOL WINAPI RemoveMenu(HMENU menu, UINT position, UINT flags) {
    // Leaves a submenu alive, so the caller can attach it elsewhere or destroy it.
    return Take(menu, position, flags, false);
}

int WINAPI GetMenuItemCount(HMENU menu) {
    // Separators count too; an unknown handle gives -1.
    return WithMenu(menu, [](Menu& m) { return static_cast<int>(m.items.size()); });
}

UINT WINAPI GetMenuItemID(HMENU menu, int position) {
    return static_cast<UINT>(WithMenu(menu, [&](Menu& m) -> int {
        if (position < 0 || static_cast<size_t>(position) >= m.items.size()) {
            return -1;
        }
        const Item& i = m.items[static_cast<size_t>(position)];
        if (i.flags & MF_POPUP) {
            // A popup's id is a menu handle, which must not be taken for a command.
            return -1;
        }
        return static_cast<int>(i.id);
    }));
}

UINT WINAPI GetMenuState(HMENU menu, UINT item, UINT flags) {
    return static_cast<UINT>(WithMenu(menu, [&](Menu& m) -> int {
        Item* it = Find(m, item, flags);
        return it == nullptr ? -1 : static_cast<int>(it->flags);
    }));
}

namespace {

// The text of an item, or nullopt when there is no such menu or item.
std::optional<std::u16string> ItemText(HMENU menu, UINT item, UINT flags) {
    std::optional<std::u16string> found;
    WithMenu(menu, [&](Menu& m) -> int {
        if (Item* it = Find(m, item, flags)) {
            // Copied while locked, so the text stays valid after another thread changes the menu.
            found = it->text;
        }
        return 0;
    });
    return found;
}

// The narrow call reads at most this many UTF-16 units of an item.
constexpr size_t kNarrowMenuTextUnits = 4095;

} // namespace

int WINAPI GetMenuStringW(HMENU menu, UINT item, LPWSTR text, int max, UINT flags) {
    const auto found = ItemText(menu, item, flags);
    if (!found) {
        return 0;
    }
    // Without a buffer the result is the full length of the text, so a caller can size one.
    if (text == nullptr || max <= 0) {
        return static_cast<int>(found->size());
    }
    return static_cast<int>(CopyBounded(*found, text, static_cast<size_t>(max), Cut::Anywhere));
}

int WINAPI GetMenuStringA(HMENU menu, UINT item, LPSTR text, int max, UINT flags) {
    // A missing menu or item becomes an empty text and so gives length 0.
    const std::u16string wide = ItemText(menu, item, flags).value_or(std::u16string());
    const std::string utf8 = Utf8(wide.substr(0, kNarrowMenuTextUnits).c_str());
    if (text == nullptr || max <= 0) {
        // Counts UTF-8 bytes, which can be more than the characters of the text.
        return static_cast<int>(utf8.size());
    }
    return static_cast<int>(CopyBounded(utf8, text, static_cast<size_t>(max), Cut::Anywhere));
}

namespace tsuser::detail {

LRESULT DefaultSysCommand(HWND hwnd, WPARAM wParam, LPARAM) {
    // The low four bits of a system command are not part of it: 0xF063 is handled as 0xF060,
    // SC_CLOSE.
    const UINT command = static_cast<UINT>(wParam & 0xFFF0);
    {
        // The block frees the mutex before the messages below, whose handlers may call menu
        // functions. A window without a system menu of its own here has nothing greyed.
        Store& s = TheStore();
        std::lock_guard lock(s.mutex);
        auto it = s.systemMenus.find(Id(hwnd));
        if (it != s.systemMenus.end()) {
            Item* item = Find(s.menus[it->second], command, MF_BYCOMMAND);
            if (item != nullptr && (item->flags & (MF_GRAYED | MF_DISABLED))) {
                return 0; // refused, as a greyed item refuses a click
            }
        }
    }
    switch (command) {
    case SC_CLOSE:
        SendMessageW(hwnd, WM_CLOSE, 0, 0);
        break;
    case SC_MINIMIZE:
        ShowWindow(hwnd, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(hwnd, SW_MAXIMIZE);
        break;
    case SC_RESTORE:
        ShowWindow(hwnd, SW_RESTORE);
        break;
    default:
        break;
    }
    return 0;
}

void ForgetSystemMenu(uint32_t id) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    auto it = s.systemMenus.find(id);
    if (it == s.systemMenus.end()) {
        return;
    }
    // The menu goes first, because its key is read through the iterator that the next line
    // invalidates.
    s.menus.erase(it->second);
    s.systemMenus.erase(it);
}

} // namespace tsuser::detail
