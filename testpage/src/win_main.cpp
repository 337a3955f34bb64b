/*
 * Runs the test page from start-up to exit: StartUp fills the shared state, the window is made
 * from it, and the loop dispatches messages until the window's end posts the quit message.
 */
#include "win_main.h"

#include "message_boxes.h"
#include "program_state.h"
#include "startup.h"
#include "window_proc.h"

namespace nqtest {

int WINAPI TestPageWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR, int show) {
    ProgramState& s = Program();
    if (!StartUp(s))
        return 0;
    SetDialogResources(s.resources);
    const auto unload = [&s] {
        FreeLibrary(s.resources);
        s.resources = nullptr;
    };
    if ((previous == nullptr && !RegisterTestPageClass(instance)) ||
        CreateTestPageWindow(instance, show) == nullptr) {
        unload();
        return 0;
    }
    MSG msg{};
    // Stops on WM_QUIT (0) and on an error (-1) alike.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    unload();
    return static_cast<int>(msg.wParam);
}

} // namespace nqtest
