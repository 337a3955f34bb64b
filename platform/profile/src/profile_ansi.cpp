// The 8-bit entry points: UTF-8 strings straight through.
#include "winprofile.h"

#include "profile_core.h"

#include <cstring>

using tsprofile::CopyOut;
using tsprofile::OptText;

namespace {

// Keeps NULL apart from an empty string: NULL asks for a list or a deletion, while "" is an
// ordinary, empty text.
OptText Opt(LPCSTR s) {
    return s ? OptText(s) : std::nullopt;
}

DWORD CopyFound(const tsprofile::Found& found, LPSTR out, DWORD size) {
    // The view carries the full length, so the NULs inside a list are passed on; a plain C string
    // would stop at the first name.
    return CopyOut(std::string_view(found.text), found.isList, out, size);
}

} // namespace

DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                               LPSTR lpReturnedString, DWORD nSize, LPCSTR lpFileName) {
    return CopyFound(
        tsprofile::QueryString(Opt(lpAppName), Opt(lpKeyName), Opt(lpDefault), Opt(lpFileName)),
        lpReturnedString, nSize);
}

UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName) {
    // The result is unsigned, so a negative default comes back converted: -1 becomes the largest
    // UINT.
    return tsprofile::QueryInt(Opt(lpAppName), Opt(lpKeyName), nDefault, Opt(lpFileName));
}

BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString,
                                LPCSTR lpFileName) {
    return tsprofile::WriteString(Opt(lpAppName), Opt(lpKeyName), Opt(lpString), Opt(lpFileName))
               ? TRUE
               : FALSE;
}

DWORD GetPrivateProfileSectionA(LPCSTR lpAppName, LPSTR lpReturnedString, DWORD nSize,
                                LPCSTR lpFileName) {
    return CopyFound(tsprofile::QuerySection(Opt(lpAppName), Opt(lpFileName)), lpReturnedString,
                     nSize);
}

BOOL WritePrivateProfileSectionA(LPCSTR lpAppName, LPCSTR lpString, LPCSTR lpFileName) {
    // Stays unset for a NULL list, which deletes the section. An empty list is set with length 0
    // and only removes the keys.
    std::optional<std::string_view> lines;
    if (lpString) {
        // The list ends at its first empty string.
        size_t len = 0;
        while (lpString[len] != '\0') {
            len += std::strlen(lpString + len) + 1;
        }
        // The view includes each item's NUL but not the closing one. For "a=1", "b" and the end
        // mark, len goes from 0 to 4 to 6 and stops there.
        lines = std::string_view(lpString, len);
    }
    return tsprofile::WriteSection(Opt(lpAppName), lines, Opt(lpFileName)) ? TRUE : FALSE;
}

DWORD GetPrivateProfileSectionNamesA(LPSTR lpszReturnBuffer, DWORD nSize, LPCSTR lpFileName) {
    // Gives the same list as GetPrivateProfileStringA with a NULL section.
    return CopyFound(tsprofile::QuerySectionNames(Opt(lpFileName)), lpszReturnBuffer, nSize);
}

DWORD GetProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault,
                        LPSTR lpReturnedString, DWORD nSize) {
    // The name has no directory, so the file is taken from the Windows directory.
    return GetPrivateProfileStringA(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize,
                                    "WIN.INI");
}

UINT GetProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault) {
    return GetPrivateProfileIntA(lpAppName, lpKeyName, nDefault, "WIN.INI");
}

BOOL WriteProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString) {
    // NULL arguments keep their meaning here: a NULL string deletes the key and a NULL key the
    // section.
    return WritePrivateProfileStringA(lpAppName, lpKeyName, lpString, "WIN.INI");
}
