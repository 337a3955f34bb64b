/*
 * Reads strings and numbers from a resource library and loads that library, turning null or empty
 * arguments into plain failures.
 */
#include "resource_strings.h"

#include <cstdlib>

namespace nqgdiui {

bool LoadResString(HMODULE library, UINT id, char* buffer, int size) {
    if (library == nullptr || size <= 0)
        return false;
    buffer[0] = '\0';
    return LoadStringA(library, id, buffer, size) > 0;
}

// Text without leading digits yields 0 and still succeeds; on failure the value is untouched.
bool LoadResNumber(HMODULE library, UINT id, int* value) {
    char text[32];
    if (!LoadResString(library, id, text, sizeof text))
        return false;
    *value = std::atoi(text);
    return true;
}

HMODULE LoadResourceLibrary(const WCHAR* path) {
    if (path == nullptr || path[0] == 0)
        return nullptr;
    return LoadLibraryW(path);
}

} // namespace nqgdiui
