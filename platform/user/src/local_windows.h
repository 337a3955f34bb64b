// What only the owning process knows of its windows and classes: window
// procedures, user data, extra bytes. Shared by all threads of the process.
#pragma once

#include "winuser.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tsuser::detail {

struct WindowClass {
    std::string name; // UTF-8 as registered
    ATOM atom = 0;
    WNDPROC proc = nullptr;
    UINT style = 0;
    int wndExtra = 0;
    HINSTANCE instance = nullptr;
    bool unicode = false;
    HBRUSH background = nullptr;
};

struct LocalWindow {
    uint32_t id = 0;
    uint32_t tid = 0;
    WNDPROC proc = nullptr;
    bool unicode = false;
    bool destroying = false;
    LONG_PTR userData = 0;
    LONG_PTR controlId = 0;
    HINSTANCE instance = nullptr;
    HBRUSH background = nullptr; // the class brush
    std::vector<uint8_t> extra;
};

// Class registry of this process (names compare without regard to ASCII case).
ATOM AddClass(WindowClass cls); // 0 when the name is taken or empty
bool RemoveClass(const std::string& name);
std::optional<WindowClass> FindClass(const std::string& name);
std::optional<WindowClass> FindClassByAtom(ATOM atom);

void PutLocal(LocalWindow window);
void EraseLocal(uint32_t id);
std::optional<LocalWindow> GetLocal(uint32_t id);
// Changes the local part of a window; false when this process has no such window.
bool UpdateLocal(uint32_t id, const std::function<void(LocalWindow&)>& fn);
std::vector<uint32_t> LocalWindowsOfThread(uint32_t tid);

// Calls the window procedure of a window of the calling thread; 0 when there is none.
LRESULT CallLocalProc(uint32_t id, UINT msg, WPARAM wParam, LPARAM lParam);

bool EqualNoCase(const std::string& a, const std::string& b);

} // namespace tsuser::detail
