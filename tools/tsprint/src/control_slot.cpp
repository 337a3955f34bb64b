/*
 * Claims the control slot in the constructor and gives it back in the destructor. The file lock
 * comes first, so that looking at the slot and registering in it cannot interleave with another
 * run. A failure at any step sets error_ and leaves window_ null, which tells the destructor to
 * leave the slot alone.
 */
#include "control_slot.h"

#include "ts_root.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tsprint {
namespace {

constexpr char kWindowClass[] = "TsPrintNotices";

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
    }
}

} // namespace

ControlSlot::ControlSlot(Library& library, WNDPROC procedure, void* sink) : library_(library) {
    const std::string lockPath = (tsroot::StateDir("locks") / "tsprint.lock").string();
    lock_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        error_ = "another tsprint of this root is printing";
        return;
    }
    if (HWND holder = library_.GetHandle(PROGRAM_SLOT_CONTROL, -1, nullptr); holder != nullptr) {
        error_ = "the control program's slot is held by a running program (window " +
                 std::to_string(reinterpret_cast<uintptr_t>(holder)) + ")";
        return;
    }
    // Registered once per process, so the class keeps the procedure of the first ControlSlot.
    static const bool registered = [procedure] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = procedure;
        wc.lpszClassName = kWindowClass;
        return RegisterClassA(&wc) != 0;
    }();
    if (registered) {
        window_ = CreateWindowA(kWindowClass, "tsprint", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
    }
    if (window_ == nullptr) {
        error_ = "cannot create the control window";
        return;
    }
    // Messages sent during CreateWindowA reach the procedure before this pointer is set. The slot
    // is filled last, so notices sent through it find the sink.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(sink));
    library_.SetHandle(window_, PROGRAM_SLOT_CONTROL);
}

ControlSlot::~ControlSlot() {
    if (window_ != nullptr) {
        Pump();
        if (library_.GetHandle(PROGRAM_SLOT_CONTROL, -1, nullptr) == window_) {
            library_.ResetHandle(PROGRAM_SLOT_CONTROL);
        }
        DestroyWindow(window_);
    }
    // Closed last, which also drops the flock: the next run finds the slot already given back.
    if (lock_ >= 0) {
        ::close(lock_);
    }
}

} // namespace tsprint
