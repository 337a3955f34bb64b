#include "library_log.h"

#include <windows.h>

#include <string>

namespace tslib {

void LogLine(std::string_view subject, std::string_view text) {
    std::string line = "[TSLIB] ";
    line.append(subject).append(": ").append(text).append("\n");
    OutputDebugStringA(line.c_str()); // one write, so lines of several processes stay whole
}

} // namespace tslib
