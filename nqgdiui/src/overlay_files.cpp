#include "overlay_files.h"

#include "devmode_defaults.h"
#include "process_state.h"
#include "text_copy.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <strings.h>

namespace nqgdiui {
namespace {

constexpr DWORD GDI_HEADER_BYTES = 544;
constexpr size_t PACKED_MAGIC_OFFSET = 38;
constexpr size_t TARGET_CHARS = 128; // what the comparison with the copy takes

void GdiFileDir(char (&dir)[MAX_PATH]) {
    std::lock_guard<std::mutex> hold(UiLock());
    std::memcpy(dir, Paths().gdiFileDir, sizeof dir);
}

void ListCopiedFile(const char* name) {
    char ini[MAX_PATH];
    NqgdiIniPath(ini);
    const UINT total = GetPrivateProfileIntA("Overlay Files", "Total", 0, ini) + 1;
    char number[16];
    std::snprintf(number, sizeof number, "%u", total);
    WritePrivateProfileStringA("Overlay Files", "Total", number, ini);
    WritePrivateProfileStringA("Overlay Files", number, name, ini);
}

} // namespace

BOOL ReadOverlayType(const char* path, int* type) {
    if (path == nullptr || path[0] == '\0')
        return FALSE;
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return FALSE;
    BYTE header[GDI_HEADER_BYTES];
    DWORD got = 0;
    const BOOL read = ReadFile(file, header, sizeof header, &got, nullptr);
    CloseHandle(file);
    if (!read || got != sizeof header)
        return FALSE;
    if (std::memcmp(header, "TSNT", 4) == 0) {
        *type = header[12] | (header[13] << 8);
        return TRUE;
    }
    if (std::memcmp(header + PACKED_MAGIC_OFFSET, "TSFW", 4) == 0) {
        *type = static_cast<int16_t>(header[8] | (header[9] << 8));
        return TRUE;
    }
    return FALSE;
}

BOOL CopyOverlayToSpoolDir(const char* path) {
    if (path == nullptr || path[0] == '\0')
        return FALSE;
    char dir[MAX_PATH];
    GdiFileDir(dir);
    const char* slash = std::strrchr(path, '\\');
    char target[MAX_PATH];
    if (slash == nullptr)
        return JoinAnsi(target, sizeof target, dir, path) && FileExists(target);
    // GdiFileDir ends with its "\": the name follows it directly.
    const char* name = slash + 1;
    if (name[0] == '\0' || !JoinAnsi(target, sizeof target, dir, name))
        return FALSE;
    if (strncasecmp(path, target, TARGET_CHARS) == 0)
        return TRUE;
    if (!CopyFileA(path, target, FALSE))
        return FALSE;
    ListCopiedFile(name);
    return TRUE;
}

} // namespace nqgdiui
