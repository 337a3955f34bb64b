// Window state kept in the desktop's table, so that it can be read and
// changed from any process: visibility, minimised, enabled, the foreground
// window; and the look-ups by class and caption.
#include "local_windows.h"
#include "user_internal.h"

#include <algorithm>
#include <string>

using namespace tsuser::detail;

namespace {

// Holds copies of the records rather than pointers, because Announce reads them after the table
// update has ended. When found is false the other fields keep their defaults.
struct Change {
    bool found = false;
    std::optional<WindowRecord> target;
    uint32_t oldState = 0;
    uint32_t newState = 0;
    std::optional<WindowRecord> oldForeground;
    std::optional<WindowRecord> newForeground;
};

// The top-level window a window belongs to.
uint32_t TopLevel(TableData& table, uint32_t id) {
    // Climbs the parent links and stops at a window with no parent or whose parent is gone. An
    // unknown id comes back unchanged, and the limit of 64 steps ends the climb if the links form
    // a loop.
    for (int depth = 0; depth < 64; ++depth) {
        auto* r = table.Find(id);
        if (r == nullptr || r->parent == 0 || table.Find(r->parent) == nullptr) {
            return id;
        }
        id = r->parent;
    }
    return id;
}

// An id of 0 clears the foreground. A child stands for its top-level window: if 7 is a child of 3,
// the foreground becomes 3.
void SetForegroundIn(TableData& table, uint32_t id, Change& change) {
    uint32_t top = id == 0 ? 0 : TopLevel(table, id);
    // Nothing is recorded when the foreground stays the same, so Announce sends no activation
    // messages.
    if (table.foreground == top) {
        return;
    }
    // The old record must be copied before the foreground is overwritten, as its id is found
    // nowhere else. It stays empty if there was no foreground window or it is gone.
    if (auto* old = table.Find(table.foreground)) {
        change.oldForeground = *old;
    }
    table.foreground = top;
    if (auto* now = table.Find(top)) {
        change.newForeground = *now;
    }
}

// Applies fn to the record of id (and maybe the foreground) in one locked step.
Change ApplyChange(uint32_t id, const std::function<void(TableData&, WindowRecord&, Change&)>& fn) {
    Change change;
    // The old state, the change and the new state are all taken in one update, so another process
    // cannot slip in between. Messages are left to Announce, which callers run after this returns.
    UpdateTable([&](TableData& table) {
        auto* r = table.Find(id);
        if (r == nullptr) {
            return false;
        }
        change.found = true;
        change.oldState = r->state;
        fn(table, *r, change);
        // The record is looked up again because fn has the whole table in hand. fn must not remove
        // the record: the result is used without a null check.
        r = table.Find(id);
        change.newState = r->state;
        change.target = *r;
        return true;
    });
    return change;
}

void Announce(const Change& change) {
    if (!change.found) {
        return;
    }
    // The exclusive or is non-zero only when the bit flipped, so showing a visible window or
    // enabling an enabled one sends nothing.
    if ((change.oldState ^ change.newState) & kStateVisible) {
        NotifyWindow(*change.target, WM_SHOWWINDOW,
                     (change.newState & kStateVisible) ? TRUE : FALSE, 0);
    }
    if ((change.oldState ^ change.newState) & kStateDisabled) {
        // The stored bit means disabled while WM_ENABLE carries enabled, hence the swapped values.
        NotifyWindow(*change.target, WM_ENABLE, (change.newState & kStateDisabled) ? FALSE : TRUE,
                     0);
    }
    uint32_t oldId = change.oldForeground ? change.oldForeground->id : 0;
    uint32_t newId = change.newForeground ? change.newForeground->id : 0;
    // The window losing the foreground is told before the one gaining it, and each gets the
    // other's handle, or that of id 0 when there is no other.
    if (change.oldForeground) {
        NotifyWindow(*change.oldForeground, WM_ACTIVATE, WA_INACTIVE,
                     reinterpret_cast<LPARAM>(Hwnd(newId)));
    }
    if (change.newForeground) {
        NotifyWindow(*change.newForeground, WM_ACTIVATE, WA_ACTIVE,
                     reinterpret_cast<LPARAM>(Hwnd(oldId)));
    }
}

// A given name wins and the atom is then ignored. An empty result means that the atom belongs to
// no class that could be found.
std::optional<std::string> ClassNameArg(const std::optional<std::string>& name, ATOM atom) {
    if (name) {
        return name;
    }
    if (auto cls = FindClassByAtom(atom)) {
        return cls->name;
    }
    return std::nullopt;
}

// A filter that is not given matches everything. Class names are compared without regard to case,
// captions exactly, and the first match in table order is returned.
HWND Find(const std::optional<std::string>& className, const std::optional<std::string>& caption) {
    for (const auto& r : AllWindowRecords()) {
        if (r.parent != 0) {
            continue; // top-level windows only
        }
        if (className && !EqualNoCase(r.ClassName(), *className)) {
            continue;
        }
        if (caption && r.Caption() != *caption) {
            continue;
        }
        return Hwnd(r.id);
    }
    return nullptr;
}

} // namespace

BOOL WINAPI IsWindow(HWND hwnd) {
    return FindWindowRecord(Id(hwnd)) ? TRUE : FALSE;
}

HWND WINAPI FindWindowA(LPCSTR className, LPCSTR windowName) {
    std::optional<std::string> cls;
    if (className != nullptr) {
        // A class argument may be an atom packed into a pointer, which must not be read as text,
        // so that is tested before a string is built from it.
        cls = ClassNameArg(IS_INTRESOURCE(className) ? std::nullopt
                                                     : std::optional<std::string>(className),
                           AtomOf(className));
        // An unknown atom has to end the search here. Passed on, the empty filter would match
        // windows of any class.
        if (!cls) {
            return nullptr;
        }
    }
    std::optional<std::string> caption;
    if (windowName != nullptr) {
        caption = windowName;
    }
    return Find(cls, caption);
}

HWND WINAPI FindWindowW(LPCWSTR className, LPCWSTR windowName) {
    std::optional<std::string> cls;
    if (className != nullptr) {
        // Wide text is converted to UTF-8 first, so that both variants share the same comparison
        // in Find.
        cls = ClassNameArg(IS_INTRESOURCE(className) ? std::nullopt
                                                     : std::optional<std::string>(Utf8(className)),
                           AtomOf(className));
        if (!cls) {
            return nullptr;
        }
    }
    std::optional<std::string> caption;
    if (windowName != nullptr) {
        caption = Utf8(windowName);
    }
    return Find(cls, caption);
}

HWND WINAPI GetParent(HWND hwnd) {
    auto r = FindWindowRecord(Id(hwnd));
    // A parent id whose record is gone counts as no parent, the same rule that TopLevel and
    // IsWindowVisible follow.
    if (!r || r->parent == 0 || !FindWindowRecord(r->parent)) {
        return nullptr;
    }
    return Hwnd(r->parent);
}

int WINAPI GetClassNameA(HWND hwnd, LPSTR name, int max) {
    auto r = FindWindowRecord(Id(hwnd));
    if (!r || name == nullptr || max <= 0) {
        return 0;
    }
    return static_cast<int>(
        CopyBounded(r->ClassName(), name, static_cast<size_t>(max), Cut::Anywhere));
}

DWORD WINAPI GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
    auto r = FindWindowRecord(Id(hwnd));
    if (!r) {
        // The output is set to 0 for an unknown window, so the caller is not left with an old
        // value.
        if (processId != nullptr) {
            *processId = 0;
        }
        return 0;
    }
    if (processId != nullptr) {
        *processId = static_cast<DWORD>(r->pid);
    }
    return r->tid;
}

BOOL WINAPI ShowWindow(HWND hwnd, int cmdShow) {
    // The SW_ commands run without gaps from SW_HIDE to SW_FORCEMINIMIZE, so a range test is
    // enough. It also ensures that the default case below sees only the two commands named there.
    bool known = cmdShow >= SW_HIDE && cmdShow <= SW_FORCEMINIMIZE;
    if (!known) {
        return FALSE;
    }
    Change change = ApplyChange(Id(hwnd), [&](TableData& table, WindowRecord& r, Change& c) {
        bool topLevel = r.parent == 0;
        switch (cmdShow) {
        case SW_HIDE:
            r.state &= ~kStateVisible;
            // Hiding the foreground window leaves no foreground at all; no other window is chosen.
            // Hiding a child does not touch it, since the foreground is held as a top-level id.
            if (table.foreground == r.id) {
                SetForegroundIn(table, 0, c);
            }
            break;
        case SW_SHOWMINIMIZED:
            // Of the minimising commands this one takes the foreground. SW_MINIMIZE and
            // SW_FORCEMINIMIZE give it up if the window has it, and SW_SHOWMINNOACTIVE leaves it
            // alone.
            r.state |= kStateVisible | kStateIconic;
            if (topLevel) {
                SetForegroundIn(table, r.id, c);
            }
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            r.state |= kStateVisible | kStateIconic;
            if (cmdShow != SW_SHOWMINNOACTIVE && table.foreground == r.id) {
                SetForegroundIn(table, 0, c);
            }
            break;
        case SW_SHOWNORMAL:
        case SW_SHOWMAXIMIZED:
        case SW_RESTORE:
        case SW_SHOWDEFAULT:
            // These commands also undo minimising, whereas SW_SHOW below makes the window visible
            // and leaves kStateIconic as it was.
            r.state = (r.state | kStateVisible) & ~kStateIconic;
            if (topLevel) {
                SetForegroundIn(table, r.id, c);
            }
            break;
        case SW_SHOW:
            r.state |= kStateVisible;
            if (topLevel) {
                SetForegroundIn(table, r.id, c);
            }
            break;
        default: // SW_SHOWNOACTIVATE, SW_SHOWNA
            r.state |= kStateVisible;
            break;
        }
    });
    Announce(change);
    // The result is the visibility before the call, not success. An unknown window also gives
    // FALSE, because oldState is then still 0.
    return (change.oldState & kStateVisible) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowVisible(HWND hwnd) {
    // Visible when the window and all its parents are.
    bool visible = false;
    // The whole parent chain is read in one table access, so it cannot change halfway. The
    // callback returns false on each path, as it changes nothing; a chain longer than 64 counts as
    // not visible.
    UpdateTable([&](TableData& table) {
        uint32_t id = Id(hwnd);
        auto* r = table.Find(id);
        for (int depth = 0; r != nullptr && depth < 64; ++depth) {
            if (!(r->state & kStateVisible)) {
                return false;
            }
            if (r->parent == 0 || table.Find(r->parent) == nullptr) {
                visible = true;
                return false;
            }
            r = table.Find(r->parent);
        }
        return false;
    });
    return visible ? TRUE : FALSE;
}

BOOL WINAPI IsIconic(HWND hwnd) {
    auto r = FindWindowRecord(Id(hwnd));
    return (r && (r->state & kStateIconic)) ? TRUE : FALSE;
}

BOOL WINAPI SetForegroundWindow(HWND hwnd) {
    Change change = ApplyChange(Id(hwnd), [&](TableData& table, WindowRecord& r, Change& c) {
        SetForegroundIn(table, r.id, c);
    });
    Announce(change);
    // TRUE means that the window exists, even when its top-level window was already in the
    // foreground and nothing changed.
    return change.found ? TRUE : FALSE;
}

HWND WINAPI GetForegroundWindow() {
    uint32_t id = 0;
    UpdateTable([&](TableData& table) {
        id = table.foreground;
        return false;
    });
    return Hwnd(id);
}

BOOL WINAPI BringWindowToTop(HWND hwnd) {
    // No stacking order is kept: a top-level window comes to the top by becoming the foreground.
    Change change = ApplyChange(Id(hwnd), [&](TableData& table, WindowRecord& r, Change& c) {
        // For a child nothing is changed, yet the call still returns TRUE because the window was
        // found.
        if (r.parent == 0) {
            SetForegroundIn(table, r.id, c);
        }
    });
    Announce(change);
    return change.found ? TRUE : FALSE;
}

BOOL WINAPI EnableWindow(HWND hwnd, BOOL enable) {
    Change change = ApplyChange(Id(hwnd), [&](TableData&, WindowRecord& r, Change&) {
        if (enable) {
            r.state &= ~kStateDisabled;
        } else {
            r.state |= kStateDisabled;
        }
    });
    Announce(change);
    // The result tells whether the window was disabled before. Enabling a disabled window gives
    // TRUE and one WM_ENABLE; doing it again gives FALSE and no message.
    return (change.oldState & kStateDisabled) ? TRUE : FALSE;
}

BOOL WINAPI IsWindowEnabled(HWND hwnd) {
    auto r = FindWindowRecord(Id(hwnd));
    // Only the window's own bit counts here, unlike in IsWindowVisible, so a child of a disabled
    // parent can still report that it is enabled.
    return (r && !(r->state & kStateDisabled)) ? TRUE : FALSE;
}
