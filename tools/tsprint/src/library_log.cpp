/*
 * Notes the log's size at construction and later reads only from there on. The start never moves,
 * so repeated calls return earlier lines again along with new ones.
 */
#include "library_log.h"

#include "ts_root.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace tsprint {
namespace {

std::filesystem::path LogFile() {
    return tsroot::StateDir("debug") / "debug.log";
}

} // namespace

LibraryLog::LibraryLog() {
    std::error_code ec;
    const auto size = std::filesystem::file_size(LogFile(), ec);
    // With no log file yet, reading starts at 0.
    start_ = ec ? 0 : size;
}

std::vector<std::string> LibraryLog::LinesAbout(const std::string& subject) const {
    std::ifstream in(LogFile(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(start_));
    // The colon ends the subject, so "GDI1.TMP" does not match lines about "GDI11.TMP".
    const std::string lead = "[TSLIB] " + subject + ": ";
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with(lead)) {
            lines.push_back(line.substr(lead.size()));
        }
    }
    return lines;
}

std::string WithReason(std::string what, const std::vector<std::string>& lines) {
    if (lines.empty()) {
        return what;
    }
    // Five lines a to e give "what: a; b; c (and 2 more in the library's log)".
    constexpr size_t kShown = 3;
    for (size_t i = 0; i < lines.size() && i < kShown; ++i) {
        what += (i == 0 ? ": " : "; ") + lines[i];
    }
    if (lines.size() > kShown) {
        what += " (and " + std::to_string(lines.size() - kShown) + " more in the library's log)";
    }
    return what;
}

} // namespace tsprint
