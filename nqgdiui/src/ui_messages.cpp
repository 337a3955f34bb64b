/*
 * Shows numbered message boxes with text from the resource library, tests a window's top-level
 * title against a pattern, and deletes small files from the system directory. The clean-up takes
 * its file patterns from string resources and widens them before the search. The message path
 * needs no session: it takes the library's path from the process-wide paths at each call.
 */
#include "ui_messages.h"

#include "process_state.h"
#include "resource_strings.h"
#include "text_copy.h"

#include <cctype>
#include <cstring>

namespace nqgdiui {
namespace {

struct UiMessage {
    int number;
    UINT text;
    UINT caption;
};

constexpr UiMessage kMessages[] = {{13, 8806, 8852}, {14, 8808, 8852}, {21, 8830, 8850},
                                   {24, 8828, 8850}, {25, 8836, 8850}, {27, 8829, 8850},
                                   {28, 8839, 8850}, {30, 8841, 8850}};

// A GDI file's header, page index and first directory block.
constexpr DWORD SMALL_FILE_BYTES = 2944;

} // namespace

int ShowUiMessage(int number) {
    const UiMessage* m = nullptr;
    for (const UiMessage& k : kMessages)
        if (k.number == number)
            m = &k;
    if (m == nullptr)
        return 0;
    const ProcessPaths paths = CopyPaths();
    HMODULE library = LoadResourceLibrary(paths.resourceLibrary);
    if (library == nullptr)
        return 0;
    char caption[64] = {}, text[256] = {};
    LoadStringA(library, m->caption, caption, sizeof caption);
    LoadStringA(library, m->text, text, sizeof text);
    // Both strings are already in local buffers, so the library can go before the box waits for
    // the user.
    FreeLibrary(library);
    return MessageBoxA(GetActiveWindow(), text, caption, MB_ICONEXCLAMATION);
}

BOOL IsOwnerTitleMatch(HWND active, const char* pattern) {
    HWND top = active;
    // GetParent also returns a popup's owner, so the walk can leave a dialog for the window that
    // opened it.
    while (top != nullptr) {
        HWND parent = GetParent(top);
        if (parent == nullptr)
            break;
        top = parent;
    }
    char title[256] = {};
    if (top != nullptr)
        GetWindowTextA(top, title, sizeof title);
    // Only the title is upper-cased, so a pattern with lower-case letters cannot match.
    for (char& c : title)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    OutputDebugStringA("\n[");
    OutputDebugStringA(title);
    OutputDebugStringA("] => is calling \n\n");
    // An empty pattern matches only an empty title; strstr alone would find it in any title.
    const bool patternEmpty = pattern == nullptr || pattern[0] == '\0';
    if (patternEmpty)
        return title[0] == '\0' ? TRUE : FALSE;
    return std::strstr(title, pattern) != nullptr ? TRUE : FALSE;
}

void DeleteSmallFiles(const WCHAR* pattern) {
    WCHAR system[MAX_PATH];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH);
    // The backslash and the NUL need two more places: the longest accepted n is 258, which puts
    // them at 258 and 259.
    if (n == 0 || n >= MAX_PATH - 1)
        return;
    system[n] = u'\\';
    system[n + 1] = 0;
    // Enumerated where the files are deleted: the system directory.
    WCHAR search[MAX_PATH];
    if (!JoinWide(search, MAX_PATH, system, pattern))
        return;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(search, &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        WCHAR path[MAX_PATH];
        // A name that does not fit is passed over; continue still runs FindNextFileW in the loop
        // condition.
        if (!JoinWide(path, MAX_PATH, system, found.cFileName))
            continue;
        HANDLE file =
            CreateFileW(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD size = INVALID_FILE_SIZE;
        if (file != INVALID_HANDLE_VALUE) {
            size = GetFileSize(file, nullptr);
            CloseHandle(file);
        }
        if (size == INVALID_FILE_SIZE || size <= SMALL_FILE_BYTES) {
            if (!DeleteFileW(path))
                break;
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

void CleanRemoteLeftovers(HMODULE library) {
    for (UINT id : {8860u, 8861u}) {
        char pattern[20];
        if (!LoadResString(library, id, pattern, sizeof pattern))
            continue;
        WCHAR wide[20];
        AnsiToWide(wide, pattern, 20);
        DeleteSmallFiles(wide);
    }
}

} // namespace nqgdiui
