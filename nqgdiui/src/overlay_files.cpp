/*
 * Checks a chosen GDI file and brings it into GdiFileDir. ReadOverlayType reads only the start of
 * the file and reports the resolution code from its header. CopyOverlayToSpoolDir copies the file
 * there under its bare name and records it in the ini file. CheckFile on the options page calls
 * them in this order, so a file of the wrong type is not copied.
 */
#include "overlay_files.h"

#include "devmode_defaults.h"
#include "gdi_file.h"
#include "process_state.h"
#include "text_copy.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <strings.h>

namespace nqgdiui {
namespace {

constexpr size_t TARGET_CHARS = 128; // what the comparison with the copy takes

// Total is the number of the last entry: with Total at 2 the new name is written under 3 and Total
// becomes 3. A missing Total counts as 0.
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
    std::byte bytes[GDI_HEADER_SIZE];
    DWORD got = 0;
    const BOOL read = ReadFile(file, bytes, sizeof bytes, &got, nullptr);
    CloseHandle(file);
    // Either header form; a short file or one of neither form is no overlay.
    GdiPageHeader header;
    if (!read || !LoadPageHeader(std::span<const std::byte>(bytes, got), header))
        return FALSE;
    *type = header.resolutionCode;
    return TRUE;
}

BOOL CopyOverlayToSpoolDir(const char* path) {
    if (path == nullptr || path[0] == '\0')
        return FALSE;
    const ProcessPaths paths = CopyPaths();
    const char* dir = paths.gdiFileDir;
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
    // FALSE lets the copy replace a file of the same name already in the directory.
    if (!CopyFileA(path, target, FALSE))
        return FALSE;
    ListCopiedFile(name);
    return TRUE;
}

} // namespace nqgdiui
