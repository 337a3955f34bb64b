// The control program's slot (slot 0) for tsprint while it prints: taken only
// when no live window of another process holds it, given back only while it
// still holds tsprint's own window. Two tsprint runs of one root take turns
// by a lock file, so they never both register.
#pragma once

#include "library_binding.h"

#include <string>

namespace tsprint {

class ControlSlot {
  public:
    ControlSlot(Library& library, WNDPROC procedure, void* sink);
    ~ControlSlot();
    ControlSlot(const ControlSlot&) = delete;
    ControlSlot& operator=(const ControlSlot&) = delete;

    // Empty when the slot is tsprint's; else why it could not be taken.
    const std::string& error() const { return error_; }

  private:
    Library& library_;
    int lock_ = -1;
    HWND window_ = nullptr;
    std::string error_;
};

} // namespace tsprint
