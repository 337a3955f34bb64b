// The window-table view of ts_user.h.
#include "ts_user.h"
#include "user_internal.h"

namespace tsuser {

uint32_t WindowId(HWND hwnd) {
    return detail::Id(hwnd);
}

HWND FromId(uint32_t id) {
    return detail::Hwnd(id);
}

// Copies each record into a plain WindowInfo, so callers get a snapshot and need no knowledge of
// the state bits.
std::vector<WindowInfo> Windows() {
    std::vector<WindowInfo> out;
    for (const auto& r : detail::AllWindowRecords()) {
        WindowInfo w;
        w.id = r.id;
        w.processId = r.pid;
        w.threadId = r.tid;
        w.parent = r.parent;
        w.className = r.ClassName();
        w.caption = r.Caption();
        w.visible = (r.state & detail::kStateVisible) != 0;
        w.iconic = (r.state & detail::kStateIconic) != 0;
        // The table holds the negative bits, disabled and Close greyed, so both tests are
        // inverted: a state of 0 reads as enabled with Close available.
        w.enabled = (r.state & detail::kStateDisabled) == 0;
        w.closeEnabled = (r.state & detail::kStateCloseGreyed) == 0;
        out.push_back(std::move(w));
    }
    return out;
}

std::string DesktopDir() {
    return detail::DesktopPath().string();
}

} // namespace tsuser
