// The shared-memory file behind the SharedContext, attached and detached
// under file locks so that:
//  - processes alive at the same time share one context;
//  - the first to attach (nobody else attached) finds it reset to zeros,
//    also when a crashed process left the file behind;
//  - two processes attaching at once initialise it once (the second waits
//    until the first has finished);
//  - the last to detach removes the file.
//
// Locks are open-file-description locks on the file itself: byte 0 is the
// gate held during attach and detach, byte 1 is held shared by every
// attached process. The file is opened without following links, owned by
// this user and readable and writable by nobody else. What else lies at its
// path (a link, a device, another user's file) is removed and replaced, with
// a warning in the library's log; a directory there is refused with a line
// that says what to remove.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>

namespace tslib {

class ContextFile {
  public:
    ContextFile() = default;
    ContextFile(const ContextFile&) = delete;
    ContextFile& operator=(const ContextFile&) = delete;
    ~ContextFile() { Detach(); }

    // Maps size bytes of the file at path. With the gate still held, calls
    // setUp(view, first): first is true when this process is alone and the
    // view has been zeroed. A false answer from setUp undoes the attach.
    bool Attach(const std::filesystem::path& path, size_t size,
                const std::function<bool(void* view, bool first)>& setUp);
    // Unmaps; the last process removes the file. beforeUnmap runs under the gate.
    void Detach(const std::function<void()>& beforeUnmap = {});

    void* View() const { return view_; }

  private:
    void Close(bool removeIfLast);

    std::filesystem::path path_;
    int fd_ = -1;
    void* view_ = nullptr;
    size_t size_ = 0;
};

} // namespace tslib
