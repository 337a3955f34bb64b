// A second thread that acts as the user's hand on a dialog of this process
// while the test's thread runs the dialog's modal loop: it waits (on the real
// clock) for the window with that caption, then runs the steps on it.
#pragma once

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "ts_user.h"

class DialogHand {
  public:
    DialogHand(std::string caption, std::function<void(HWND)> steps)
        : thread_([this, caption = std::move(caption), steps = std::move(steps)] {
              const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
              while (std::chrono::steady_clock::now() < end) {
                  for (const tsuser::WindowInfo& w : tsuser::Windows()) {
                      if (w.caption == caption && w.processId == ::getpid() && w.visible) {
                          found_ = true;
                          steps(tsuser::FromId(w.id));
                          done_ = true;
                          return;
                      }
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
              done_ = true;
          }) {}
    ~DialogHand() { Join(); }
    // TRUE when the dialog was there and the steps ran. The calling thread's
    // messages are handled meanwhile, since the hand's last steps wait for them.
    bool Join() {
        while (!done_) {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (thread_.joinable()) {
            thread_.join();
        }
        return found_;
    }

  private:
    std::atomic<bool> found_{false};
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// The steps a hand takes.
namespace hand {
inline void Click(HWND dialog, int control) {
    tsuser::input::Click(GetDlgItem(dialog, control), {4, 4});
}
inline void Pick(HWND dialog, int combo, int index) {
    tsuser::input::PickItem(GetDlgItem(dialog, combo), index);
}
inline void Escape(HWND dialog) {
    tsuser::input::PressKeys(dialog, {VK_ESCAPE});
}
inline int Selected(HWND dialog, int combo) {
    return static_cast<int>(SendDlgItemMessageA(dialog, combo, CB_GETCURSEL, 0, 0));
}
inline bool Checked(HWND dialog, int button) {
    return IsDlgButtonChecked(dialog, button) == BST_CHECKED;
}
inline HICON Icon(HWND dialog, int control) {
    return reinterpret_cast<HICON>(SendDlgItemMessageA(dialog, control, STM_GETICON, 0, 0));
}
} // namespace hand
