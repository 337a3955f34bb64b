// The per-window state of a control class: made at WM_CREATE (or
// WM_NCCREATE), found by window handle, dropped at WM_NCDESTROY. A window's
// messages run on its own thread, so only the table itself needs the lock.
// A message holds its state while it runs, so a parent that destroys the
// control inside a notice leaves the running message a valid state.
#pragma once

#include "winuser.h"

#include <map>
#include <memory>
#include <mutex>

namespace tscomctl {

template <typename State> class ControlStates {
  public:
    std::shared_ptr<State> Find(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto it = states_.find(hwnd);
        return it == states_.end() ? nullptr : it->second;
    }
    State& Make(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto& slot = states_[hwnd];
        slot = std::make_shared<State>();
        return *slot;
    }
    void Drop(HWND hwnd) {
        std::shared_ptr<State> gone;
        {
            std::lock_guard lock(mutex_);
            auto it = states_.find(hwnd);
            if (it == states_.end()) {
                return;
            }
            gone = std::move(it->second);
            states_.erase(it);
        }
    }

  private:
    std::mutex mutex_;
    std::map<HWND, std::shared_ptr<State>> states_;
};

// Registers a control class of this library (double clicks on).
void RegisterControlClass(const char16_t* name, WNDPROC proc);

// The parent's answer to WM_NOTIFYFORMAT: whether notices carry wide texts.
bool ParentWantsWide(HWND hwnd);

// Sends a notice record (its head an NMHDR) to the control's parent.
LRESULT NotifyParent(HWND hwnd, UINT code, void* record);

} // namespace tscomctl
