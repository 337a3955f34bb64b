/*
 * Carries out the status engine's requests as Win32 calls on the main frame and its child
 * controls. Control ids are turned into windows through the frame on each call, so no handle is
 * kept here. Icons and strings come from the frame's resource module, where an id of 0 or below
 * means no icon or an empty text. Queries read the live window state, so their answers also
 * reflect changes made elsewhere.
 */
#include "frame_status_view.h"

#include <cstdio>

#include "main_frame.h"
#include "resource_module.h"
#include "winres.h"

namespace {

// Id 0 or below names no string: empty.
std::string StringOf(HMODULE resources, int id) {
    return id > 0 ? ResourceString(resources, static_cast<UINT>(id)) : std::string();
}

} // namespace

void FrameStatusView::SetStatusIcon(int iconId) {
    // A null icon is passed on as well and clears the one shown before.
    HICON icon = iconId > 0 ? LoadIconA(m_frame.Resources(), MAKEINTRESOURCEA(iconId)) : nullptr;
    HWND control = m_frame.Child(IDC_STATUS_ICON);
    SendMessageA(control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
    ::ShowWindow(control, SW_SHOW);
    // Erases the background too, or the old icon would show through the transparent parts of the
    // new one.
    InvalidateRect(control, nullptr, TRUE);
    // Sets the icon of the window class, so it affects every window of that class, not just this
    // control.
    SetClassLongPtrA(m_frame.m_hWnd, GCLP_HICON, reinterpret_cast<LONG_PTR>(icon));
}

void FrameStatusView::SetTextId(int controlId, int stringId) {
    SetText(controlId, StringOf(m_frame.Resources(), stringId));
}

void FrameStatusView::SetText(int controlId, const std::string& text) {
    SetWindowTextA(m_frame.Child(controlId), text.c_str());
}

void FrameStatusView::SetPicture(int controlId, int bitmapId) {
    if (CPictureStatic* picture = m_frame.Picture(controlId))
        picture->SetBitmap(bitmapId);
}

void FrameStatusView::ShowControl(int controlId, bool show) {
    ::ShowWindow(m_frame.Child(controlId), show ? SW_SHOW : SW_HIDE);
}

void FrameStatusView::EnableControl(int controlId, bool enable) {
    EnableWindow(m_frame.Child(controlId), enable ? TRUE : FALSE);
}

bool FrameStatusView::IsControlEnabled(int controlId) {
    HWND control = m_frame.Child(controlId);
    // A missing control counts as disabled.
    return control != nullptr && IsWindowEnabled(control);
}

bool FrameStatusView::IsControlVisible(int controlId) {
    HWND control = m_frame.Child(controlId);
    // Win32 also looks at the parents: a control marked visible inside a hidden frame gives false.
    return control != nullptr && IsWindowVisible(control);
}

void FrameStatusView::FocusControl(int controlId) {
    HWND control = m_frame.Child(controlId);
    if (control == nullptr)
        return;
    // Must be read before SetFocus, which changes the answer.
    HWND before = GetFocus();
    SetFocus(control);
    // The focus bitmap moves: the button that lost it and the one that has it.
    if (before != nullptr && before != control && GetParent(before) == m_frame.m_hWnd)
        InvalidateRect(before, nullptr, FALSE);
    InvalidateRect(control, nullptr, FALSE);
}

int FrameStatusView::FocusedControl() {
    HWND focus = GetFocus();
    // Focus on a window that is not a direct child of the frame counts as none and gives 0.
    return focus != nullptr && GetParent(focus) == m_frame.m_hWnd ? GetDlgCtrlID(focus) : 0;
}

// The choice is made at the moment of the call, so after a minimise or restore it takes another
// call to switch the caption.
void FrameStatusView::SetCaption(int statusTextId) {
    const std::string text =
        IsMinimised() ? StringOf(m_frame.Resources(), statusTextId) : m_frame.Title();
    SetWindowTextA(m_frame.m_hWnd, text.c_str());
}

bool FrameStatusView::IsMinimised() {
    return IsIconic(m_frame.m_hWnd) != FALSE;
}

int FrameStatusView::WindowWidth() {
    RECT rc{};
    GetWindowRect(m_frame.m_hWnd, &rc);
    return rc.right - rc.left;
}

void FrameStatusView::SetWindowWidth(int width) {
    RECT rc{};
    GetWindowRect(m_frame.m_hWnd, &rc);
    // SetWindowPos takes both dimensions, so the present height is read first and passed back. The
    // zero position is ignored because of SWP_NOMOVE.
    SetWindowPos(m_frame.m_hWnd, nullptr, 0, 0, width, rc.bottom - rc.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// This member hides the Win32 function of the same name, so calls to that one in this class need
// the leading ::.
void FrameStatusView::ShowWindow(int showCommand) {
    ::ShowWindow(m_frame.m_hWnd, showCommand);
}

void FrameStatusView::MakeForeground() {
    SetForegroundWindow(m_frame.m_hWnd);
}

void FrameStatusView::BringToTop() {
    BringWindowToTop(m_frame.m_hWnd);
}

void FrameStatusView::EnableCloseItem(bool enable) {
    m_frame.EnableCloseItem(enable);
}

void FrameStatusView::PostClose() {
    // Posted, not sent, so the caller finishes before the frame handles the close.
    PostMessageA(m_frame.m_hWnd, WM_CLOSE, 0, 0);
}

void FrameStatusView::DestroyWindow() {
    m_frame.DestroyWindow();
}

void FrameStatusView::StartTimer(int id, int periodMs) {
    // With no callback, ticks reach the frame as WM_TIMER. Starting an id that is already running
    // replaces its timer.
    SetTimer(m_frame.m_hWnd, static_cast<UINT_PTR>(id), static_cast<UINT>(periodMs), nullptr);
}

void FrameStatusView::StopTimer(int id) {
    KillTimer(m_frame.m_hWnd, static_cast<UINT_PTR>(id));
}

void FrameStatusView::Beep(unsigned type) {
    MessageBeep(type);
}

void FrameStatusView::NoSuchStatusBox(int code) {
    // The longest int, -2147483648, needs 12 characters with its terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", code);
    // Has no owner window, so the frame stays enabled while the box is up, though the call returns
    // only once it is dismissed.
    MessageBoxA(nullptr, text, "No such status", MB_OK);
}

int FrameStatusView::TextWidth(const std::string& text) {
    HDC dc = GetDC(m_frame.m_hWnd);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // Every GetDC needs its release, so an early return must not be added above this line.
    ReleaseDC(m_frame.m_hWnd, dc);
    return size.cx;
}

int FrameStatusView::DocNameFieldWidth() {
    // Zeroed so that a failed lookup gives a width of 0.
    RECT rc{};
    GetWindowRect(m_frame.Child(IDC_DOC_NAME), &rc);
    return rc.right - rc.left;
}
