/*
 * Reacts to Ctrl+Shift+F1 by offering to clear a process-unit error. The hook procedure checks the
 * engine's state and the keys, then RunServiceKey asks and sends the command. Engine, boxes and
 * hook handle share one static state, which installation fills and removal resets.
 */
#include "service_key_hook.h"

namespace {

constexpr SHORT KEY_DOWN = static_cast<SHORT>(0x8000);

struct HookState {
    HHOOK hook = nullptr;
    StatusEngine* engine = nullptr;
    ServiceBoxes boxes;
};

// One hook per program: the status display has one window on one thread.
HookState& Hook() {
    static HookState state;
    return state;
}

} // namespace

bool IsServiceKeyPress(SHORT ctrlState, SHORT shiftState, WPARAM virtualKey, LPARAM keyData) {
    const bool held = (ctrlState & KEY_DOWN) != 0 && (shiftState & KEY_DOWN) != 0;
    // Bit 30 is set when the key was already down and bit 31 when it is being released. 0x003B0001
    // passes as a first press, while the repeat 0x403B0001 does not.
    const bool firstPressDown = (static_cast<DWORD>(keyData) & 0xC0000000u) == 0;
    return held && virtualKey == VK_F1 && firstPressDown;
}

bool ServiceKeyAllowed(int lastPolledStatus) {
    return lastPolledStatus == 0 || lastPolledStatus == 1 || lastPolledStatus == 198 ||
           lastPolledStatus == 217;
}

void RunServiceKey(StatusEngine& engine, const ServiceBoxes& boxes) {
    // A message box keeps dispatching input, so the hook can run again while one is open; this
    // flag stops a second question.
    engine.SetServiceBoxUp(true);
    if (boxes.askClear && boxes.askClear()) {
        const auto& clear = engine.Library().clearProcessUnitError;
        // A result of 0 from the clear command means it was refused.
        if (clear && clear() == 0 && boxes.tellFailed)
            boxes.tellFailed();
    }
    engine.SetServiceBoxUp(false);
}

LRESULT CALLBACK ServiceKeyHook(int code, WPARAM wParam, LPARAM lParam) {
    HookState& state = Hook();
    StatusEngine* engine = state.engine;
    if (code == HC_ACTION && engine != nullptr && !engine->ServiceBoxUp() &&
        ServiceKeyAllowed(engine->LastPolledStatus()) &&
        IsServiceKeyPress(GetAsyncKeyState(VK_CONTROL), GetAsyncKeyState(VK_SHIFT), wParam, lParam))
        RunServiceKey(*engine, state.boxes);
    // The key is passed on in every case, including after the service key has been handled.
    return CallNextHookEx(state.hook, code, wParam, lParam);
}

bool InstallServiceKeyHook(StatusEngine& engine, ServiceBoxes boxes, HINSTANCE instance) {
    HookState& state = Hook();
    // An earlier hook is removed first, since overwriting its handle would leave it installed with
    // no way to remove it.
    RemoveServiceKeyHook();
    state.engine = &engine;
    state.boxes = std::move(boxes);
    state.hook = SetWindowsHookExA(WH_KEYBOARD, ServiceKeyHook, instance, 0);
    return state.hook != nullptr;
}

void RemoveServiceKeyHook() {
    HookState& state = Hook();
    if (state.hook != nullptr)
        UnhookWindowsHookEx(state.hook);
    state = HookState{};
}
