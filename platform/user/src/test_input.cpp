// Input as a user gives it: mouse and key messages posted to a window of any
// process, with Windows' parameters and key data, so that the receiver's own
// loop (its hooks, accelerators and dialog keys) handles them. Each step ends
// with a marker message; the step returns when the receiver dispatched it.
#include "keyboard.h"
#include "local_windows.h"
#include "painting.h"
#include "ts_clock.h"
#include "ts_user.h"
#include "user_internal.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using namespace tsuser::detail;

namespace {

std::atomic<uint64_t> nextMarker{1};

std::filesystem::path MarkerFile(int32_t requester, uint64_t number) {
    return DesktopPath() /
           ("input." + std::to_string(requester) + "." + std::to_string(number) + ".done");
}

// Waits (on the real clock: the receiver runs on its own) until the receiver
// took every message posted before the marker; this thread's own messages are
// handled meanwhile.
// The marker goes to the outermost window of the target's thread, which
// outlives the target when the input closes it (a drop-down list). Found
// before the input is posted, while the target is surely there.
HWND MarkerTarget(HWND target) {
    HWND hwnd = target;
    for (int depth = 0; depth < 64; ++depth) {
        HWND up = GetParent(hwnd);
        DWORD upPid = 0;
        DWORD pid = 0;
        if (up == nullptr ||
            GetWindowThreadProcessId(up, &upPid) != GetWindowThreadProcessId(hwnd, &pid)) {
            break;
        }
        hwnd = up;
    }
    return hwnd;
}

bool Finish(HWND hwnd, std::string* error) {
    uint64_t number = nextMarker++;
    auto file = MarkerFile(::getpid(), number);
    if (!PostMessageW(hwnd, kInputDone, static_cast<WPARAM>(number), ::getpid())) {
        if (!IsWindow(hwnd)) {
            return true; // the input closed the window before the marker could follow it
        }
        if (error != nullptr) {
            *error = "window " + std::to_string(Id(hwnd)) + " takes no input";
        }
        return false;
    }
    auto record = FindWindowRecord(Id(hwnd));
    bool ownThread = record && OwnedByThisThread(*record);
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        MSG m;
        if (ownThread) {
            while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&m);
                DispatchMessageW(&m);
            }
        } else {
            PeekMessageW(&m, nullptr, kInputDone, kInputDone, PM_NOREMOVE);
        }
        std::error_code ec;
        if (std::filesystem::remove(file, ec)) {
            return true;
        }
        if (!IsWindow(hwnd)) {
            return true; // the input closed the window: taken, and nothing is left to wait for
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (error != nullptr) {
        *error = "window " + std::to_string(Id(hwnd)) + " did not take its input";
    }
    return false;
}

bool Post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return PostMessageW(hwnd, msg, wParam, lParam) != FALSE;
}

LPARAM Point(POINT p) {
    return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
}

bool Known(HWND hwnd, std::string* error) {
    if (IsWindow(hwnd)) {
        return true;
    }
    if (error != nullptr) {
        *error = "no window " + std::to_string(Id(hwnd));
    }
    return false;
}

} // namespace

namespace tsuser::detail {

void MarkInputDone(WPARAM number, LPARAM requester) {
    std::ofstream(MarkerFile(static_cast<int32_t>(requester), number)) << "done\n";
}

} // namespace tsuser::detail

namespace tsuser::input {

bool Click(HWND hwnd, POINT at, std::string* error) {
    if (!Known(hwnd, error)) {
        return false;
    }
    HWND done = MarkerTarget(hwnd);
    Post(hwnd, WM_MOUSEMOVE, 0, Point(at));
    Post(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, Point(at));
    Post(hwnd, WM_LBUTTONUP, 0, Point(at));
    return Finish(done, error);
}

bool DoubleClick(HWND hwnd, POINT at, std::string* error) {
    if (!Known(hwnd, error)) {
        return false;
    }
    HWND done = MarkerTarget(hwnd);
    Post(hwnd, WM_MOUSEMOVE, 0, Point(at));
    Post(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, Point(at));
    Post(hwnd, WM_LBUTTONUP, 0, Point(at));
    Post(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, Point(at));
    Post(hwnd, WM_LBUTTONUP, 0, Point(at));
    return Finish(done, error);
}

bool Drag(HWND hwnd, POINT from, POINT to, std::string* error) {
    if (!Known(hwnd, error)) {
        return false;
    }
    HWND done = MarkerTarget(hwnd);
    Post(hwnd, WM_MOUSEMOVE, 0, Point(from));
    Post(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, Point(from));
    // The button held, the mouse moves in a few steps to the end point.
    constexpr int kSteps = 4;
    for (int i = 1; i <= kSteps; ++i) {
        POINT p{from.x + (to.x - from.x) * i / kSteps, from.y + (to.y - from.y) * i / kSteps};
        Post(hwnd, WM_MOUSEMOVE, MK_LBUTTON, Point(p));
    }
    Post(hwnd, WM_LBUTTONUP, 0, Point(to));
    return Finish(done, error);
}

bool PressKeys(HWND hwnd, const std::vector<UINT>& chord, std::string* error) {
    if (!Known(hwnd, error) || chord.empty()) {
        if (error != nullptr && chord.empty()) {
            *error = "no keys to press";
        }
        return false;
    }
    HWND done = MarkerTarget(hwnd);
    auto altIn = [&](size_t upTo) {
        for (size_t i = 0; i < upTo; ++i) {
            if (chord[i] == VK_MENU) {
                return true;
            }
        }
        return false;
    };
    bool ctrlIn = false;
    for (UINT vk : chord) {
        ctrlIn = ctrlIn || vk == VK_CONTROL;
    }
    // Down in order; with Alt (and no Ctrl) held the keys are system keys.
    for (size_t i = 0; i < chord.size(); ++i) {
        bool alt = altIn(i + 1) && !ctrlIn;
        Post(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, chord[i], KeyData(chord[i], true, false, alt));
    }
    // Up in the reverse order.
    for (size_t i = chord.size(); i-- > 0;) {
        bool alt = altIn(i + 1) && !ctrlIn;
        Post(hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, chord[i], KeyData(chord[i], false, true, alt));
    }
    return Finish(done, error);
}

bool TypeText(HWND hwnd, std::string_view text, std::string* error) {
    if (!Known(hwnd, error)) {
        return false;
    }
    HWND done = MarkerTarget(hwnd);
    for (char c : text) {
        UINT vk = 0;
        bool shift = false;
        if (c >= 'a' && c <= 'z') {
            vk = static_cast<UINT>(c - 'a' + 'A');
        } else if (c >= 'A' && c <= 'Z') {
            vk = static_cast<UINT>(c);
            shift = true;
        } else if ((c >= '0' && c <= '9') || c == ' ') {
            vk = static_cast<UINT>(c);
        } else if (c == '\n' || c == '\r') {
            vk = VK_RETURN;
        } else if (c == '\t') {
            vk = VK_TAB;
        } else if (c == '\b') {
            vk = VK_BACK;
        } else {
            if (error != nullptr) {
                *error = std::string("no key types '") + c + "'";
            }
            return false;
        }
        if (shift) {
            Post(hwnd, WM_KEYDOWN, VK_SHIFT, KeyData(VK_SHIFT, true, false, false));
        }
        Post(hwnd, WM_KEYDOWN, vk, KeyData(vk, true, false, false));
        Post(hwnd, WM_KEYUP, vk, KeyData(vk, false, true, false));
        if (shift) {
            Post(hwnd, WM_KEYUP, VK_SHIFT, KeyData(VK_SHIFT, false, true, false));
        }
    }
    return Finish(done, error);
}

bool MenuCommand(HWND hwnd, UINT id, std::string* error) {
    if (!Known(hwnd, error)) {
        return false;
    }
    HWND done = MarkerTarget(hwnd);
    Post(hwnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return Finish(done, error);
}

bool Scroll(HWND hwnd, int bar, WORD code, int pos, std::string* error) {
    if (!Known(hwnd, error)) {
        return false;
    }
    HWND target = bar == SB_CTL ? GetParent(hwnd) : hwnd;
    if (target == nullptr) {
        if (error != nullptr) {
            *error = "the scroll bar has no parent to tell";
        }
        return false;
    }
    const UINT msg =
        bar == SB_VERT || (bar == SB_CTL && (GetWindowLongA(hwnd, GWL_STYLE) & SBS_VERT))
            ? WM_VSCROLL
            : WM_HSCROLL;
    const LPARAM from = bar == SB_CTL ? reinterpret_cast<LPARAM>(hwnd) : 0;
    HWND done = MarkerTarget(target);
    if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) {
        Post(target, msg, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(pos)), from);
        Post(target, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(pos)), from);
    } else {
        Post(target, msg, MAKEWPARAM(code, 0), from);
    }
    Post(target, msg, MAKEWPARAM(SB_ENDSCROLL, 0), from);
    return Finish(done, error);
}

bool SystemCommand(HWND hwnd, UINT command, std::string* error) {
    if (!Known(hwnd, error)) {
        return false;
    }
    HWND done = MarkerTarget(hwnd);
    Post(hwnd, WM_SYSCOMMAND, command, 0);
    return Finish(done, error);
}

bool PickItem(HWND combo, int index, std::string* error) {
    RECT rc;
    if (!Known(combo, error) || !GetClientRect(combo, &rc)) {
        return false;
    }
    if (!Click(combo, POINT{rc.right / 2, rc.bottom / 2}, error)) {
        return false;
    }
    HWND list = nullptr;
    for (const auto& w : tsuser::Windows()) {
        if (w.parent == Id(combo) && EqualNoCase(w.className, "ComboLBox") && w.visible) {
            list = Hwnd(w.id);
        }
    }
    if (list == nullptr) {
        if (error != nullptr) {
            *error = "window " + std::to_string(Id(combo)) + " opened no list";
        }
        return false;
    }
    const int row = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
    return Click(list, POINT{4, index * std::max(row, 1) + std::max(row, 1) / 2}, error);
}

bool Settle(HWND hwnd, std::string* error) {
    return Known(hwnd, error) && Finish(MarkerTarget(hwnd), error);
}

} // namespace tsuser::input
