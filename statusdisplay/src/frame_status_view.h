// The StatusView of the real window: the engine's requests as calls on the
// frame's children, timers and boxes.
#pragma once

#include "status_view.h"

// A forward declaration is enough, since only a reference is held; the source file includes the
// full class.
class CMainFrame;

class FrameStatusView : public StatusView {
  public:
    // Keeps a reference to the frame, which must therefore outlive the view.
    explicit FrameStatusView(CMainFrame& frame) : m_frame(frame) {}

    void SetStatusIcon(int iconId) override;
    void SetTextId(int controlId, int stringId) override;
    // Takes finished text, while SetTextId looks its text up by resource id.
    void SetText(int controlId, const std::string& text) override;
    void SetPicture(int controlId, int bitmapId) override;
    void ShowControl(int controlId, bool show) override;
    void EnableControl(int controlId, bool enable) override;
    bool IsControlEnabled(int controlId) override;
    bool IsControlVisible(int controlId) override;
    void FocusControl(int controlId) override;
    int FocusedControl() override;
    void SetCaption(int statusTextId) override;
    bool IsMinimised() override;
    int WindowWidth() override;
    void SetWindowWidth(int width) override;
    void ShowWindow(int showCommand) override;
    void MakeForeground() override;
    void BringToTop() override;
    void EnableCloseItem(bool enable) override;
    // Goes through the message queue, so the frame's WM_CLOSE handling runs later, not inside this
    // call.
    void PostClose() override;
    void DestroyWindow() override;
    void StartTimer(int id, int periodMs) override;
    void StopTimer(int id) override;
    void Beep(unsigned type) override;
    void NoSuchStatusBox(int code) override;
    // In pixels, like DocNameFieldWidth, so the two can be compared directly.
    int TextWidth(const std::string& text) override;
    int DocNameFieldWidth() override;

  private:
    // Not owned; as a reference it also rules out assigning one view to another.
    CMainFrame& m_frame;
};
