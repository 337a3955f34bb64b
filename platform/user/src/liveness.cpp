/*
 * Answers from /proc whether a process or thread still runs. A process is known by its pid
 * together with its start time, because the system reuses pids; ThreadAlive checks that pair
 * before it looks for the thread. Missing or unreadable entries count as not running and give 0 or
 * false.
 */
#include "liveness.h"

#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tsuser::detail {

uint64_t ProcessStartTime(int32_t pid) {
    if (pid <= 0) {
        return 0;
    }
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!in || !std::getline(in, line)) {
        return 0;
    }
    // The command name may hold blanks and parentheses; the fields follow the last ')'.
    auto close = line.rfind(')');
    if (close == std::string::npos) {
        return 0;
    }
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // Field 3 is the state, field 22 the start time.
    for (int index = 3; index <= 22 && (fields >> field); ++index) {
        if (index == 3 && (field == "Z" || field == "X" || field == "x")) {
            return 0;
        }
        if (index == 22) {
            try {
                // A start of 500 ticks is returned as 501, so compare these values only with
                // others from this function.
                return std::stoull(field) + 1; // never 0 for a live process
            } catch (...) {
                return 0;
            }
        }
    }
    return 0;
}

uint64_t SelfStartTime() {
    // Read once, as it cannot change while the process runs.
    static const uint64_t start = ProcessStartTime(::getpid());
    return start;
}

uint32_t CurrentThreadId() {
    thread_local const uint32_t tid = static_cast<uint32_t>(::gettid());
    return tid;
}

bool ThreadAlive(int32_t pid, uint32_t tid, uint64_t start) {
    if (pid == ::getpid()) {
        // The own process is compared with the cached value, which saves reading /proc/<pid>/stat
        // each time.
        if (start != SelfStartTime()) {
            return false;
        }
    } else if (start == 0 || ProcessStartTime(pid) != start) {
        return false;
    }
    // The task directory of a thread exists only while the thread does.
    struct stat st {};
    std::string task = "/proc/" + std::to_string(pid) + "/task/" + std::to_string(tid);
    return ::stat(task.c_str(), &st) == 0;
}

int32_t ProcessOfThread(uint32_t tid) {
    std::ifstream in("/proc/" + std::to_string(tid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Tgid:", 0) == 0) {
            try {
                return static_cast<int32_t>(std::stol(line.substr(5)));
            } catch (...) {
                return 0;
            }
        }
    }
    return 0;
}

} // namespace tsuser::detail
