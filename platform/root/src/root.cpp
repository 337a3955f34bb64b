/*
 * Holds the process-wide settings that path translation starts from: the root, read from the
 * environment on each call, and the current Windows directory, a string guarded by a mutex.
 */
#include "ts_root.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace tsroot {
namespace {

std::mutex g_mutex;
std::string g_currentDir = "C:\\";

} // namespace

std::filesystem::path RootDir() {
    if (const char* env = std::getenv("TS_ROOT"); env != nullptr && *env != '\0') {
        return std::filesystem::path(env);
    }
    return std::filesystem::path(TS_DEFAULT_ROOT);
}

void SetRootDir(const std::filesystem::path& dir) {
    ::setenv("TS_ROOT", dir.c_str(), 1);
}

std::string CurrentDirectory() {
    std::lock_guard lock(g_mutex);
    return g_currentDir;
}

bool SetCurrentDirectory(std::string_view windowsPath) {
    auto host = HostPath(windowsPath);
    std::error_code ec;
    if (!host || !std::filesystem::is_directory(*host, ec)) {
        return false;
    }
    std::string dir(windowsPath);
    if (dir.size() < 2 || dir[1] != ':') {
        dir = CurrentDirectory() + (CurrentDirectory().ends_with('\\') ? "" : "\\") + dir;
    }
    // Locked only here because HostPath and CurrentDirectory may take the same non-recursive
    // mutex; holding it across those calls would deadlock.
    std::lock_guard lock(g_mutex);
    g_currentDir = dir;
    return true;
}

std::filesystem::path StateDir(std::string_view name) {
    auto dir = RootDir() / std::string(name);
    std::error_code ec;
    // A failure to create the folder is not reported; the caller still gets the path.
    std::filesystem::create_directories(dir, ec);
    return dir;
}

} // namespace tsroot
