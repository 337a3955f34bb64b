// What the status engine asks of its window: the controls it fills, the
// timers it runs, the boxes it shows. CMainFrame implements it over its
// children; tests record the calls.
#pragma once

#include <string>

class StatusView {
  public:
    virtual ~StatusView() = default;
    // Status icon 3201 and the window class's icon; an id that names nothing
    // leaves both empty.
    virtual void SetStatusIcon(int iconId) = 0;
    // A static's text from a string id (0 or an id that names nothing: empty).
    virtual void SetTextId(int controlId, int stringId) = 0;
    virtual void SetText(int controlId, const std::string& text) = 0;
    // A picture control's bitmap (an id that names nothing: no bitmap).
    virtual void SetPicture(int controlId, int bitmapId) = 0;
    virtual void ShowControl(int controlId, bool show) = 0;
    virtual void EnableControl(int controlId, bool enable) = 0;
    virtual bool IsControlEnabled(int controlId) = 0;
    virtual bool IsControlVisible(int controlId) = 0;
    // Focus and a repaint without erasing.
    virtual void FocusControl(int controlId) = 0;
    virtual int FocusedControl() = 0;
    // The caption: the status text (string id) while minimised, else the title.
    virtual void SetCaption(int statusTextId) = 0;
    virtual bool IsMinimised() = 0;
    // The frame's width; a new one keeps its position and height.
    virtual int WindowWidth() = 0;
    virtual void SetWindowWidth(int width) = 0;
    virtual void ShowWindow(int showCommand) = 0;
    virtual void MakeForeground() = 0;
    virtual void BringToTop() = 0;
    virtual void EnableCloseItem(bool enable) = 0;
    virtual void PostClose() = 0;
    // The frame's default close: destroys the window.
    virtual void DestroyWindow() = 0;
    virtual void StartTimer(int id, int periodMs) = 0;
    virtual void StopTimer(int id) = 0;
    virtual void Beep(unsigned type) = 0;
    // The box "No such status" without owner, the number as its text.
    virtual void NoSuchStatusBox(int code) = 0;
    // Width of a text in the client area's default font, and of field 2073.
    virtual int TextWidth(const std::string& text) = 0;
    virtual int DocNameFieldWidth() = 0;
};
