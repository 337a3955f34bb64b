// The per-window state of a control class: made at WM_NCCREATE (or first
// use), found by window handle, dropped at WM_NCDESTROY. A window's messages
// run on its own thread, so only the table itself needs the lock.
#pragma once

#include "winuser.h"

#include <map>
#include <memory>
#include <mutex>

namespace tscomctl {

template <typename State> class ControlStates {
  public:
    State* Find(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto it = states_.find(hwnd);
        return it == states_.end() ? nullptr : it->second.get();
    }
    State& Make(HWND hwnd) {
        std::lock_guard lock(mutex_);
        auto& slot = states_[hwnd];
        slot = std::make_unique<State>();
        return *slot;
    }
    void Drop(HWND hwnd) {
        std::unique_ptr<State> gone;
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
    std::map<HWND, std::unique_ptr<State>> states_;
};

// The parent's answer to WM_NOTIFYFORMAT: whether notices carry wide texts.
bool ParentWantsWide(HWND hwnd);

// Sends a notice record (its head an NMHDR) to the control's parent.
LRESULT NotifyParent(HWND hwnd, UINT code, void* record);

} // namespace tscomctl
