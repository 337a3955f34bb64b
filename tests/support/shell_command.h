// Runs a command line through the shell, for tests that drive the installed
// programs as a user would.
#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>

namespace testsupport {

// The command's standard output, or nullopt when it could not run or failed.
inline std::optional<std::string> Shell(const std::string& cmd) {
    FILE* pipe = ::popen(cmd.c_str(), "r");
    if (pipe == nullptr) {
        return std::nullopt;
    }
    std::string out;
    std::array<char, 256> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe) != nullptr) {
        out += buf.data();
    }
    if (::pclose(pipe) != 0) {
        return std::nullopt;
    }
    return out;
}

} // namespace testsupport
