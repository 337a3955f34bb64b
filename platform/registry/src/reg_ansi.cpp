// The 8-bit entry points: names in UTF-8, string data converted to and from
// the UTF-16 the store keeps.
#include "winreg.h"

#include "reg_core.h"
#include "ts_root.h"

#include <algorithm>

using tsreg::OptText;

namespace {

// Keeps a null pointer apart from an empty string, so that the core functions can tell the two
// cases.
OptText Opt(LPCSTR s) {
    return s ? OptText(s) : std::nullopt;
}

std::vector<uint8_t> ToStored(DWORD type, const BYTE* data, DWORD cb) {
    if (data == nullptr) {
        return {};
    }
    if (!tsreg::IsStringType(type)) {
        return std::vector<uint8_t>(data, data + cb);
    }
    // The length comes from cb and not from a terminator, so NULs inside the data, as in a list of
    // strings, are passed on to Widen along with the rest.
    std::u16string wide = tsroot::Widen(std::string_view(reinterpret_cast<const char*>(data), cb));
    std::vector<uint8_t> out;
    out.reserve(wide.size() * 2);
    for (char16_t c : wide) {
        // Low byte first: U+20AC is stored as AC 20. Writing the bytes one by one makes the result
        // independent of the machine's own byte order.
        out.push_back(static_cast<uint8_t>(c & 0xff));
        out.push_back(static_cast<uint8_t>(c >> 8));
    }
    return out;
}

// String data as the A forms see it; an odd last byte of a damaged string is dropped.
std::vector<uint8_t> FromStored(const tsreg::Value& v) {
    if (!tsreg::IsStringType(v.type)) {
        return v.data;
    }
    // The division rounds down, so five stored bytes give two units and the fifth is ignored.
    std::u16string wide(v.data.size() / 2, u'\0');
    for (size_t i = 0; i < wide.size(); ++i) {
        wide[i] = static_cast<char16_t>(v.data[2 * i] | (v.data[2 * i + 1] << 8));
    }
    std::string narrow = tsroot::Narrow(wide);
    return std::vector<uint8_t>(narrow.begin(), narrow.end());
}

} // namespace

LONG RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    // The false asks for opening only, and the null says that no disposition is wanted. The
    // options argument is unnamed and has no effect.
    return tsreg::OpenOrCreate(hKey, Opt(lpSubKey), samDesired, false, phkResult, nullptr);
}

LONG RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired, LPVOID,
                     PHKEY phkResult, LPDWORD lpdwDisposition) {
    // Creating needs a name, so null is refused here, whereas RegOpenKeyExA passes it on. The
    // reserved, class, options and security arguments are ignored.
    if (lpSubKey == nullptr) {
        return ERROR_INVALID_PARAMETER;
    }
    return tsreg::OpenOrCreate(hKey, Opt(lpSubKey), samDesired, true, phkResult, lpdwDisposition);
}

LONG RegOpenKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    return tsreg::OpenOrCreateSimple(hKey, Opt(lpSubKey), false, phkResult);
}

LONG RegCreateKeyA(HKEY hKey, LPCSTR lpSubKey, PHKEY phkResult) {
    return tsreg::OpenOrCreateSimple(hKey, Opt(lpSubKey), true, phkResult);
}

LONG RegCloseKey(HKEY hKey) {
    return tsreg::Close(hKey);
}

LONG RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
    return tsreg::DeleteKey(hKey, Opt(lpSubKey));
}

LONG RegEnumKeyExA(HKEY hKey, DWORD dwIndex, LPSTR lpName, LPDWORD lpcchName, LPDWORD,
                   LPSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime) {
    tsreg::KeyContents contents;
    LONG r = tsreg::ReadKey(hKey, KEY_ENUMERATE_SUB_KEYS, contents);
    if (r != ERROR_SUCCESS) {
        return r;
    }
    // The index counts into a list fetched anew by each call, so adding or deleting subkeys during
    // an enumeration can shift the entries. Callers count up from 0 until ERROR_NO_MORE_ITEMS.
    if (dwIndex >= contents.subkeys.size()) {
        return ERROR_NO_MORE_ITEMS;
    }
    r = tsreg::CopyName(std::string_view(contents.subkeys[dwIndex]), lpName, lpcchName);
    if (r == ERROR_SUCCESS) {
        tsreg::NoClass(lpClass, lpcchClass, lpftLastWriteTime);
    }
    return r;
}

LONG RegEnumKeyA(HKEY hKey, DWORD dwIndex, LPSTR lpName, DWORD cchName) {
    // cchName is this function's own copy, so whatever length is written back through the pointer
    // does not reach the caller.
    return RegEnumKeyExA(hKey, dwIndex, lpName, &cchName, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValueA(HKEY hKey, DWORD dwIndex, LPSTR lpValueName, LPDWORD lpcchValueName, LPDWORD,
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
    // The name is copied first; if that fails, the type and the data are left untouched.
    r = tsreg::CopyName(std::string_view(v.name), lpValueName, lpcchValueName);
    if (r != ERROR_SUCCESS) {
        return r;
    }
    if (lpType != nullptr) {
        *lpType = v.type;
    }
    // The type has been stored by now, so the caller gets it even when copying the data fails. The
    // data is converted first, so the size CopyData works with is that of the 8-bit form.
    return tsreg::CopyData(FromStored(v), lpData, lpcbData);
}

LONG RegQueryInfoKeyA(HKEY hKey, LPSTR lpClass, LPDWORD lpcchClass, LPDWORD, LPDWORD lpcSubKeys,
                      LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                      LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen,
                      LPDWORD lpcbSecurityDescriptor, PFILETIME lpftLastWriteTime) {
    tsreg::KeyContents contents;
    LONG r = tsreg::ReadKey(hKey, KEY_QUERY_VALUE, contents);
    if (r != ERROR_SUCCESS) {
        return r;
    }
    DWORD maxSub = 0;
    DWORD maxName = 0;
    DWORD maxData = 0;
    for (const std::string& s : contents.subkeys) {
        // Name lengths are counted in UTF-8 bytes without a terminator, so a caller sizing a
        // buffer from them has to add one.
        maxSub = std::max(maxSub, static_cast<DWORD>(s.size()));
    }
    for (const tsreg::Value& v : contents.values) {
        maxName = std::max(maxName, static_cast<DWORD>(v.name.size()));
        // Measures the converted data, not the stored bytes: "A" with its terminator takes four
        // bytes in the store but two here.
        maxData = std::max(maxData, static_cast<DWORD>(FromStored(v).size()));
    }
    tsreg::NoClass(lpClass, lpcchClass, lpftLastWriteTime);
    // Pairs each optional output with its result, so that one loop can do the null checks. Class
    // and security descriptor lengths are reported as 0.
    const std::pair<LPDWORD, DWORD> outs[] = {
        {lpcSubKeys, static_cast<DWORD>(contents.subkeys.size())},
        {lpcbMaxSubKeyLen, maxSub},
        {lpcbMaxClassLen, 0},
        {lpcValues, static_cast<DWORD>(contents.values.size())},
        {lpcbMaxValueNameLen, maxName},
        {lpcbMaxValueLen, maxData},
        {lpcbSecurityDescriptor, 0},
    };
    for (const auto& [out, value] : outs) {
        if (out != nullptr) {
            *out = value;
        }
    }
    return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD, LPDWORD lpType, LPBYTE lpData,
                      LPDWORD lpcbData) {
    tsreg::Value v;
    // A null value name is handed on as nullopt, and an error from the core returns before any
    // output is written.
    LONG r = tsreg::QueryValue(hKey, Opt(lpValueName), v);
    if (r != ERROR_SUCCESS) {
        return r;
    }
    if (lpType != nullptr) {
        *lpType = v.type;
    }
    return tsreg::CopyData(FromStored(v), lpData, lpcbData);
}

LONG RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData,
                    DWORD cbData) {
    // Null data is accepted only with a size of 0, which stores a value without data. ToStored
    // relies on this check, because it returns nothing for null whatever the size.
    if (lpData == nullptr && cbData != 0) {
        return ERROR_INVALID_PARAMETER;
    }
    return tsreg::SetValue(hKey, Opt(lpValueName), dwType, ToStored(dwType, lpData, cbData));
}

LONG RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
    return tsreg::DeleteValue(hKey, Opt(lpValueName));
}
