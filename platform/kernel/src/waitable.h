// Kernel objects that can be waited on by their file descriptor: an event
// (readable while signalled) and a thread of this process (readable once it
// has ended). WaitForMultipleObjects polls the descriptors of its handles.
#pragma once

#include <memory>

#include "handle_table.h"

namespace tskernel {

struct Waitable : KernelObject {
    // The descriptor that is readable while the object is signalled.
    virtual int ReadFd() const = 0;
    // Called when a wait saw the object signalled; false when another waiter
    // took the signal first (an auto-reset event), so the wait goes on.
    virtual bool Consume() { return true; }
};

// The waitable object of a handle (an event or a thread of this process), or nullptr.
std::shared_ptr<Waitable> WaitableOf(HANDLE handle);

} // namespace tskernel
