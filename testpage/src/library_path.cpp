/*
 * Screens a bare file name character by character before joining it to the system directory, so a
 * refused name never becomes part of a path.
 */
#include "library_path.h"

#include <windows.h>

namespace nqtest {

std::optional<std::string> LibraryPath(std::string_view fileName) {
    if (fileName.empty() || fileName == "." || fileName == "..")
        return std::nullopt;
    for (const char c : fileName) {
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos)
            return std::nullopt;
    }
    char system[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryA(system, sizeof system);
    if (n == 0 || n >= sizeof system)
        return std::nullopt;
    std::string path = std::string(system) + "\\" + std::string(fileName);
    // MAX_PATH counts the terminator, so 259 characters is the longest path returned.
    if (path.size() >= MAX_PATH)
        return std::nullopt;
    return path;
}

} // namespace nqtest
