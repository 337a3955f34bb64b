// The service key Ctrl+Shift+F1: asks the printer to clear a process-unit
// error, through a keyboard hook of the program's own thread.
#pragma once

#include <functional>

#include "status_engine.h"
#include "winuser.h"

// A first press of F1, going down, with Ctrl and Shift held down. Only the
// down bit (0x8000) of the key states counts: the low "pressed since the last
// call" bit says nothing about now.
bool IsServiceKeyPress(SHORT ctrlState, SHORT shiftState, WPARAM virtualKey, LPARAM keyData);

// The states in which the service key works: 0, 1, 198 and 217.
bool ServiceKeyAllowed(int lastPolledStatus);

// What the service key does once pressed: the question, and on Yes the clear
// command; a refused clear is told. The boxes come from the window.
struct ServiceBoxes {
    std::function<bool()> askClear;   // strings 57381 and 57382, Yes/No
    std::function<void()> tellFailed; // strings 57383 and 57384
};
void RunServiceKey(StatusEngine& engine, const ServiceBoxes& boxes);

// The hook procedure and its installation for the engine of this thread's window.
LRESULT CALLBACK ServiceKeyHook(int code, WPARAM wParam, LPARAM lParam);
bool InstallServiceKeyHook(StatusEngine& engine, ServiceBoxes boxes, HINSTANCE instance);
void RemoveServiceKeyHook();
