// The UTF-16 entry points: converted to UTF-8 on the way in and back on the way out.
#include "winprofile.h"

#include "profile_core.h"
#include "ts_root.h"

using tsprofile::OptText;

namespace {

// NULL stays nullopt instead of becoming an empty string, because the two mean different things
// further in: a NULL key asks for a list or deletes a section, while an empty one is just a name
// to look up.
OptText Opt(LPCWSTR s) {
    return s ? OptText(tsroot::Narrow(s)) : std::nullopt;
}

DWORD CopyFound(const tsprofile::Found& found, LPWSTR out, DWORD size) {
    // Widened before it is cut, so size and the result count UTF-16 units and not UTF-8 bytes.
    // With size 6, "Grüße aus Köln" gives "Grüße" and 5, though those letters take 7 bytes in
    // UTF-8.
    std::u16string wide = tsroot::Widen(found.text);
    return tsprofile::CopyOut(std::u16string_view(wide), found.isList, out, size);
}

} // namespace

DWORD GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                               LPWSTR lpReturnedString, DWORD nSize, LPCWSTR lpFileName) {
    return CopyFound(
        tsprofile::QueryString(Opt(lpAppName), Opt(lpKeyName), Opt(lpDefault), Opt(lpFileName)),
        lpReturnedString, nSize);
}

UINT GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault, LPCWSTR lpFileName) {
    return tsprofile::QueryInt(Opt(lpAppName), Opt(lpKeyName), nDefault, Opt(lpFileName));
}

BOOL WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString,
                                LPCWSTR lpFileName) {
    return tsprofile::WriteString(Opt(lpAppName), Opt(lpKeyName), Opt(lpString), Opt(lpFileName))
               ? TRUE
               : FALSE;
}

DWORD GetProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpDefault,
                        LPWSTR lpReturnedString, DWORD nSize) {
    // The name has no directory, so HostFile places it in the Windows directory, the same file a
    // NULL name stands for.
    return GetPrivateProfileStringW(lpAppName, lpKeyName, lpDefault, lpReturnedString, nSize,
                                    u"WIN.INI");
}

UINT GetProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault) {
    return GetPrivateProfileIntW(lpAppName, lpKeyName, nDefault, u"WIN.INI");
}

BOOL WriteProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName, LPCWSTR lpString) {
    return WritePrivateProfileStringW(lpAppName, lpKeyName, lpString, u"WIN.INI");
}
