/*
 * Tells whether a process still runs, and whether it is the same one as before, by reading its
 * entry under /proc. A stamp pairs the pid with the start time, so a later process with a reused
 * pid does not match.
 */
#include "process_stamp.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace tslib {
namespace {

struct ProcessInfo {
    bool running = false;
    uint32_t start = 0;
};

// From /proc/<pid>/stat: the state (field 3) and the start time (field 22).
ProcessInfo ReadProcess(uint32_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!in || !std::getline(in, line)) {
        return {};
    }
    // The process name stands in parentheses and may itself contain spaces or a closing
    // parenthesis, so the fields are counted from the last one.
    size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return {};
    }
    std::istringstream fields(line.substr(close + 1));
    std::string state;
    fields >> state;
    // A zombie keeps its /proc entry until its parent collects it, but it has ended and counts as
    // gone.
    if (state.empty() || state == "Z" || state == "X" || state == "x") {
        return {};
    }
    std::string field;
    // Skips the 18 fields from 4 to 21, so that the next read gets field 22.
    for (int i = 4; i < 22 && fields >> field; ++i) {
    }
    unsigned long long start = 0;
    fields >> start;
    return {true, static_cast<uint32_t>(start)};
}

} // namespace

ProcessStamp SelfStamp() {
    static const ProcessStamp self = [] {
        auto pid = static_cast<uint32_t>(getpid());
        return ProcessStamp{pid, ReadProcess(pid).start};
    }();
    // A forked child is another process.
    auto pid = static_cast<uint32_t>(getpid());
    return pid == self.pid ? self : ProcessStamp{pid, ReadProcess(pid).start};
}

bool StampAlive(const ProcessStamp& stamp) {
    if (stamp.pid == 0) {
        return false;
    }
    ProcessInfo info = ReadProcess(stamp.pid);
    return info.running && info.start == stamp.start;
}

bool ProcessRuns(uint32_t pid) {
    return pid != 0 && ReadProcess(pid).running;
}

} // namespace tslib
