// The processes of this machine running a given program file, found through
// /proc. Processes come and go during the walk, so no step may throw.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace testsupport {

inline std::vector<pid_t> ProcessesRunning(const std::string& program) {
    std::vector<pid_t> pids;
    std::error_code ec;
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string pid = it->path().filename().string();
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        // Plain reads: a stream reading a process that has just ended throws.
        const int fd = ::open((it->path() / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        char buf[4096];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        ::close(fd);
        if (n > 0 && std::string(buf, static_cast<size_t>(n)).rfind(program, 0) == 0) {
            pids.push_back(static_cast<pid_t>(std::stol(pid)));
        }
    }
    return pids;
}

} // namespace testsupport
