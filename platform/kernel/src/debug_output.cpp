// OutputDebugString: a log file beside the drives, and stderr on request.
#include "debug_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "paths.h"
#include "ts_root.h"
#include "winkernel.h"

namespace tskernel {
namespace {

void WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n <= 0) {
            return;
        }
        text.remove_prefix(static_cast<size_t>(n));
    }
}

} // namespace

void DebugLog(std::string_view text) {
    DWORD saved = GetLastError(); // OutputDebugString leaves the caller's error alone
    auto file = tsroot::StateDir("debug") / "debug.log";
    int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd >= 0) {
        WriteAll(fd, text); // one write per call keeps lines of several processes whole
        ::close(fd);
    }
    if (const char* env = std::getenv("TS_DEBUG"); env != nullptr && *env != '\0') {
        WriteAll(STDERR_FILENO, text);
    }
    SetLastError(saved);
}

} // namespace tskernel

void WINAPI OutputDebugStringA(LPCSTR text) {
    if (text != nullptr) {
        tskernel::DebugLog(text);
    }
}

void WINAPI OutputDebugStringW(LPCWSTR text) {
    if (auto narrow = tskernel::NarrowArg(text)) {
        tskernel::DebugLog(*narrow);
    }
}
