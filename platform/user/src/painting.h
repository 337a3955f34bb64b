// Painting inside the owning process: each window's client area is a 32-bit
// memory surface with an update rectangle; the queue makes WM_PAINT from it.
#pragma once

#include "window_table.h"
#include "winuser.h"

#include <cstdint>
#include <string>

namespace tsuser::detail {

// The client rectangle of a record (origin 0,0) and the screen positions of
// a window's corner and of its client area.
RECT ClientRectOf(const WindowRecord& r);
POINT ScreenOrigin(uint32_t id);
POINT ClientOrigin(uint32_t id);

// A window of the calling thread that waits for WM_PAINT, or 0.
uint32_t PendingPaint(uint32_t tid);
// After WM_PAINT was dispatched: a handler that did not paint leaves nothing
// behind, so the queue does not make the message again and again.
void ValidateAfterPaint(uint32_t id);
// The surface of a destroyed window goes.
void ForgetSurface(uint32_t id);
// A window of this process became visible or hidden.
void VisibilityChanged(uint32_t id, bool visible);

// The client surface of a window of this process, sized to its client area
// (nullptr when the window is not this process's).
HDC ClientSurface(uint32_t id);

// Messages of the stand-in itself, handled before the window procedure.
inline constexpr UINT kInvalidateRequest = 0x0391; // wParam: erase
inline constexpr UINT kShotRequest = 0x0392;       // wParam: request number
inline constexpr UINT kInputDone = 0x0393;         // wParam: marker number, lParam: its pid
// The receiver took the input up to a marker of test input.
void MarkInputDone(WPARAM number, LPARAM requester);
// WM_ERASEBKGND of DefWindowProc: the class brush over the client area.
LRESULT DefaultErase(HWND hwnd, HDC hdc);

bool HandleInternal(uint32_t id, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The PNG file a window's owner writes for a screenshot request.
std::string ShotFile(uint32_t id, int32_t requester, uint64_t number);
bool WriteShot(uint32_t id, const std::string& file, std::string* error);

} // namespace tsuser::detail
