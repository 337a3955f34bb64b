// Key state, keyboard hooks, key data and WM_CHAR. There is no keyboard: key
// messages are posted to a window (by test input), and what a process sees
// of the keys follows the messages its loops take.
#include "keyboard.h"

#include "liveness.h"
#include "user_internal.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

using namespace tsuser::detail;

namespace {

// State of one key. toggled flips at each change from up to down, and pressedSince stays set until
// GetAsyncKeyState reads it.
struct KeyState {
    bool down = false;
    bool toggled = false;
    bool pressedSince = false; // since the last GetAsyncKeyState of this key
};

struct Hook {
    uintptr_t handle = 0;
    int kind = 0;
    HOOKPROC proc = nullptr;
    uint32_t thread = 0; // 0: every thread of the process
};

// One mutex guards both key arrays and the hook list. It is not recursive, so it must be free
// whenever a hook procedure runs, as hooks may call GetKeyState or CallNextHookEx.
struct Keyboard {
    std::mutex mutex;
    std::array<KeyState, 256> keys{};        // as the loops took the messages
    std::array<KeyState, 256> asyncKeys{};   // the same, before the hooks run
    std::vector<Hook> hooks;                 // newest first
    // Counts up from a nonzero value, so a handle is never 0 and FirstHook can use 0 for "start at
    // the newest".
    uintptr_t nextHook = 0x4800;
};

Keyboard& Board() {
    static Keyboard* k = new Keyboard; // outlives thread-exit clean-up at process end
    return *k;
}

// Set-1 scan codes of the keys the programs and tests use.
struct ScanCode {
    uint8_t vk;
    uint8_t scan;
    bool extended;
};
constexpr ScanCode kScanCodes[] = {
    {VK_BACK, 0x0E, false},   {VK_TAB, 0x0F, false},    {VK_RETURN, 0x1C, false},
    {VK_SHIFT, 0x2A, false},  {VK_CONTROL, 0x1D, false}, {VK_MENU, 0x38, false},
    {VK_ESCAPE, 0x01, false}, {VK_SPACE, 0x39, false},  {VK_PRIOR, 0x49, true},
    {VK_NEXT, 0x51, true},    {VK_END, 0x4F, true},     {VK_HOME, 0x47, true},
    {VK_LEFT, 0x4B, true},    {VK_UP, 0x48, true},      {VK_RIGHT, 0x4D, true},
    {VK_DOWN, 0x50, true},    {VK_INSERT, 0x52, true},  {VK_DELETE, 0x53, true},
    {VK_F11, 0x57, false},    {VK_F12, 0x58, false},
};
// Runs parallel to kLetterScan: 'A' is at index 10, so its scan code is 0x1E. The two must keep
// the same order and length.
constexpr char kLetterRow[] = "QWERTYUIOPASDFGHJKLZXCVBNM";
constexpr uint8_t kLetterScan[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18,
                                   0x19, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                                   0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};

// Looks in the table first, then works out the function keys, digits and letters. F5 gives 0x3B +
// 4 = 0x3F and '3' gives 0x02 + 2 = 0x04. A key found nowhere gets scan code 0.
ScanCode ScanOf(UINT vk) {
    for (const auto& s : kScanCodes) {
        if (s.vk == vk) {
            return s;
        }
    }
    if (vk >= VK_F1 && vk <= VK_F10) {
        return {static_cast<uint8_t>(vk), static_cast<uint8_t>(0x3B + (vk - VK_F1)), false};
    }
    if (vk >= '1' && vk <= '9') {
        return {static_cast<uint8_t>(vk), static_cast<uint8_t>(0x02 + (vk - '1')), false};
    }
    // The 0 key sits after 9 (0x0A) on the keyboard though its character comes before '1', so the
    // formula above cannot cover it.
    if (vk == '0') {
        return {static_cast<uint8_t>(vk), 0x0B, false};
    }
    // Bounded by the scan array, since kLetterRow also holds a terminating null.
    for (size_t i = 0; i < sizeof kLetterScan; ++i) {
        if (static_cast<UINT>(kLetterRow[i]) == vk) {
            return {static_cast<uint8_t>(vk), kLetterScan[i], false};
        }
    }
    return {static_cast<uint8_t>(vk), 0, false};
}

bool IsKeyMessage(UINT msg) {
    return msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP;
}

void Press(std::array<KeyState, 256>& keys, UINT vk, bool down) {
    auto& k = keys[vk & 0xFF];
    // Only a real change from up to down counts. Repeated key-down messages of a held key leave
    // the toggle state alone.
    if (down && !k.down) {
        k.toggled = !k.toggled;
        k.pressedSince = true;
    }
    k.down = down;
}

// The state a message gives: a key, or a mouse button with the modifiers of the message.
void Follow(std::array<KeyState, 256>& keys, const MSG& msg) {
    if (IsKeyMessage(msg.message)) {
        UINT vk = static_cast<UINT>(msg.wParam) & 0xFF;
        bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        Press(keys, vk, down);
        return;
    }
    switch (msg.message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        Press(keys, VK_LBUTTON, true);
        break;
    case WM_LBUTTONUP:
        Press(keys, VK_LBUTTON, false);
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        Press(keys, VK_RBUTTON, true);
        break;
    case WM_RBUTTONUP:
        Press(keys, VK_RBUTTON, false);
        break;
    default:
        break;
    }
}

// Finds the newest hook of this kind that applies to the thread, or with a nonzero after the next
// older one behind that handle. If after is no longer in the list, the result is nullptr. The lock
// ends on return, so the caller runs the procedure unlocked.
HOOKPROC FirstHook(int kind, uint32_t thread, uintptr_t after) {
    auto& k = Board();
    std::lock_guard lock(k.mutex);
    bool passed = after == 0;
    for (const auto& h : k.hooks) {
        if (!passed) {
            passed = h.handle == after;
            continue;
        }
        if (h.kind == kind && (h.thread == 0 || h.thread == thread)) {
            return h.proc;
        }
    }
    return nullptr;
}

HHOOK SetHook(int kind, HOOKPROC proc, DWORD threadId) {
    if (proc == nullptr || (kind != WH_KEYBOARD && kind != WH_GETMESSAGE)) {
        return nullptr;
    }
    auto& k = Board();
    std::lock_guard lock(k.mutex);
    Hook h;
    h.handle = k.nextHook++;
    h.kind = kind;
    h.proc = proc;
    h.thread = threadId;
    // Inserting at the front keeps the list newest first, the order FirstHook walks.
    k.hooks.insert(k.hooks.begin(), h);
    return reinterpret_cast<HHOOK>(h.handle);
}

} // namespace

namespace tsuser::detail {

// Packs the fields into the bits of lParam. Releasing the Left key with wasDown set gives 1 + 0x4B
// in bits 16 to 23 + bits 24, 30 and 31, which is 0xC14B0001.
LPARAM KeyData(UINT virtualKey, bool down, bool wasDown, bool altDown) {
    ScanCode s = ScanOf(virtualKey);
    uint32_t data = 1u | (static_cast<uint32_t>(s.scan) << 16);
    data |= s.extended ? (1u << 24) : 0;
    data |= altDown ? (1u << 29) : 0;
    data |= wasDown ? (1u << 30) : 0;
    data |= down ? 0 : (1u << 31);
    return static_cast<LPARAM>(data);
}

bool TakeInput(const MSG& msg) {
    bool key = IsKeyMessage(msg.message);
    bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
    if (!key && !mouse) {
        return true;
    }
    auto& k = Board();
    {
        // The asynchronous state changes before the hook runs, so a hook sees the new key in
        // GetAsyncKeyState but still the old state in GetKeyState. The block ends the lock before
        // the hook is called.
        std::lock_guard lock(k.mutex);
        Follow(k.asyncKeys, msg);
    }
    if (key) {
        uint32_t thread = CurrentThreadId();
        // Only the newest hook is called here; older ones run when it passes the message on with
        // CallNextHookEx.
        if (HOOKPROC hook = FirstHook(WH_KEYBOARD, thread, 0)) {
            if (hook(HC_ACTION, msg.wParam, msg.lParam) != 0) {
                // A dropped key never reaches k.keys, though asyncKeys has already recorded it.
                return false;
            }
        }
    }
    std::lock_guard lock(k.mutex);
    Follow(k.keys, msg);
    return true;
}

} // namespace tsuser::detail

SHORT WINAPI GetKeyState(int virtualKey) {
    auto& k = Board();
    std::lock_guard lock(k.mutex);
    const auto& s = k.keys[static_cast<size_t>(virtualKey) & 0xFF];
    // Bit 15 makes the SHORT negative while the key is down; bit 0 is the toggle state.
    return static_cast<SHORT>((s.down ? 0x8000 : 0) | (s.toggled ? 1 : 0));
}

SHORT WINAPI GetAsyncKeyState(int virtualKey) {
    auto& k = Board();
    std::lock_guard lock(k.mutex);
    auto& s = k.asyncKeys[static_cast<size_t>(virtualKey) & 0xFF];
    auto bits = static_cast<SHORT>((s.down ? 0x8000 : 0) | (s.pressedSince ? 1 : 0));
    // Reading clears the bit, so two calls after one press return 1 in bit 0 first and then 0. All
    // threads of the process share this bit.
    s.pressedSince = false;
    return bits;
}

UINT WINAPI MapVirtualKeyA(UINT code, UINT mapType) {
    switch (mapType) {
    case MAPVK_VK_TO_VSC:
        return ScanOf(code).scan;
    case MAPVK_VSC_TO_VK:
        for (UINT vk = 1; vk < 256; ++vk) {
            // Returns the lowest virtual key with this scan code, so 0x1C gives VK_RETURN. Code 0
            // is refused because ScanOf gives 0 to each key it does not know.
            if (ScanOf(vk).scan == code && code != 0) {
                return vk;
            }
        }
        return 0;
    case MAPVK_VK_TO_CHAR:
        if ((code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z')) {
            return code;
        }
        return code == VK_SPACE ? ' ' : 0;
    default:
        return 0;
    }
}

UINT WINAPI MapVirtualKeyW(UINT code, UINT mapType) {
    return MapVirtualKeyA(code, mapType);
}

HHOOK WINAPI SetWindowsHookExA(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
    return SetHook(idHook, proc, threadId);
}

HHOOK WINAPI SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
    return SetHook(idHook, proc, threadId);
}

BOOL WINAPI UnhookWindowsHookEx(HHOOK hook) {
    auto& k = Board();
    std::lock_guard lock(k.mutex);
    auto handle = reinterpret_cast<uintptr_t>(hook);
    // Handles are unique, so at most one hook goes; an unknown handle gives FALSE.
    return std::erase_if(k.hooks, [&](const Hook& h) { return h.handle == handle; }) > 0 ? TRUE
                                                                                          : FALSE;
}

// Recovers the kind from the caller's own handle, then asks FirstHook for the next older match.
// The lookup has its own block because FirstHook takes the same mutex.
LRESULT WINAPI CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
    int kind = 0;
    {
        auto& k = Board();
        std::lock_guard lock(k.mutex);
        for (const auto& h : k.hooks) {
            if (h.handle == reinterpret_cast<uintptr_t>(hook)) {
                kind = h.kind;
            }
        }
    }
    // No hook has kind 0, so this means the handle is unknown or already unhooked.
    if (kind == 0) {
        return 0;
    }
    HOOKPROC next = FirstHook(kind, CurrentThreadId(), reinterpret_cast<uintptr_t>(hook));
    return next == nullptr ? 0 : next(code, wParam, lParam);
}

BOOL WINAPI TranslateMessage(const MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
        return FALSE;
    }
    UINT vk = static_cast<UINT>(msg->wParam) & 0xFF;
    // Reads the state that TakeInput keeps, so the Shift or Control message must have gone through
    // TakeInput before this one is translated.
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    bool control = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    WPARAM ch = 0;
    if (vk >= 'A' && vk <= 'Z') {
        // Control wins over Shift: Ctrl+C gives 'C' - 'A' + 1 = 3. Without either, 'C' becomes
        // 'c'.
        ch = control ? vk - 'A' + 1 : (shift ? vk : vk - 'A' + 'a');
    } else if (vk >= '0' && vk <= '9' && !shift) {
        ch = vk;
    } else if (vk == VK_SPACE || vk == VK_RETURN || vk == VK_TAB || vk == VK_BACK ||
               vk == VK_ESCAPE) {
        // Return, Tab, Backspace and Escape have virtual key codes equal to their control
        // characters, such as 13 for Return.
        ch = vk == VK_SPACE ? ' ' : vk;
    }
    if (ch == 0) {
        return FALSE;
    }
    UINT charMsg = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    // The character is posted, not sent, so the loop takes it as a later message. It carries the
    // key data of the key-down message.
    return PostMessageW(msg->hwnd, charMsg, ch, msg->lParam);
}
