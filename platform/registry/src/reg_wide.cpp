// The UTF-16 entry points: names converted to UTF-8, data kept as given.
#include "winreg.h"

#include "reg_core.h"
#include "ts_root.h"

using tsreg::OptText;

namespace {

// Null is tested first, so Narrow is only given real strings and the core can still see that no
// name was passed.
OptText Opt(LPCWSTR s) {
    return s ? OptText(tsroot::Narrow(s)) : std::nullopt;
}

} // namespace

// A null lpSubKey opens hKey's own key again, as a separate handle with the access in samDesired.
LONG RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    return tsreg::OpenOrCreate(hKey, Opt(lpSubKey), samDesired, false, phkResult, nullptr);
}

LONG RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD, LPWSTR, DWORD, REGSAM samDesired, LPVOID,
                     PHKEY phkResult, LPDWORD lpdwDisposition) {
    // Unlike opening, creating needs a name. An empty string passes and opens hKey's own key.
    if (lpSubKey == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    return tsreg::OpenOrCreate(hKey, Opt(lpSubKey), samDesired, true, phkResult, lpdwDisposition);
}

LONG RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey) {
    return tsreg::DeleteKey(hKey, Opt(lpSubKey));
}

LONG RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD,
                   LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    tsreg::KeyContents contents;
    // Every call copies the key anew, so dwIndex counts in its present state: deleting subkey 0
    // between two calls moves the former subkey 1 to index 0.
    LONG r = tsreg::ReadKey(hKey, KEY_ENUMERATE_SUB_KEYS, contents);
    if (r != ERROR_SUCCESS) {
        return r;
    }
    if (dwIndex >= contents.subkeys.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    // Widened before it is measured, because lpcchName counts UTF-16 units: "é" is two bytes in
    // UTF-8 but one unit here, and needs room for 2 with the terminator.
    std::u16string name = tsroot::Widen(contents.subkeys[dwIndex]);
    r = tsreg::CopyName(std::u16string_view(name), lpName, lpcchName);
    if (r == ERROR_SUCCESS) {
        tsreg::NoClass(lpClass, lpcchClass, lpftLastWriteTime);
    }
    return r;
}

LONG RegEnumKeyW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, DWORD cchName) {
    // The by-value cchName serves as the in and out count, so the caller does not learn the size
    // needed on ERROR_MORE_DATA.
    return RegEnumKeyExW(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
                   LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData) {
    tsreg::KeyContents contents;
    LONG r = tsreg::ReadKey(hKey, KEY_QUERY_VALUE, contents);
    if (r != ERROR_SUCCESS) {
        return r;
    }
    if (dwIndex >= contents.values.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    const tsreg::Value& v = contents.values[dwIndex];
    std::u16string name = tsroot::Widen(v.name);
    r = tsreg::CopyName(std::u16string_view(name), lpValueName, lpcchValueName);
    // A name that does not fit ends the call before the type or data is written.
    if (r != ERROR_SUCCESS) {
        return r;
    }
    if (lpType != nullptr) {
        *lpType = v.type;
    }
    return tsreg::CopyData(v.data, lpData, lpcbData);
}

LONG RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData) {
    tsreg::Value v;
    LONG r = tsreg::QueryValue(hKey, Opt(lpValueName), v);
    if (r != ERROR_SUCCESS) {
        return r;
    }
    // The type is set before the data is copied, so the caller gets it even with ERROR_MORE_DATA.
    if (lpType != nullptr) {
        *lpType = v.type;
    }
    return tsreg::CopyData(v.data, lpData, lpcbData);
}

LONG RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                    DWORD cbData) {
    // Null data with a count of 0 is allowed and stores an empty value.
    if (lpData == nullptr && cbData != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    std::vector<uint8_t> data;
    if (lpData != nullptr) {
        data.assign(lpData, lpData + cbData);
    }
    return tsreg::SetValue(hKey, Opt(lpValueName), dwType, std::move(data));
}

LONG RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName) {
    return tsreg::DeleteValue(hKey, Opt(lpValueName));
}
