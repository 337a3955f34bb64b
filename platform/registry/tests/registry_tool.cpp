// Test helper, a second process on the registry of a root:
//   registry_test_tool <root> set <HKLM subkey> <name> <text>     sets a REG_SZ value
//   registry_test_tool <root> expect <HKLM subkey> <name> <text>  exit 0 when the value is text
//   registry_test_tool <root> many <HKLM subkey> <prefix> <count> sets <prefix>0.. as REG_DWORD
#include "winreg.h"
#include "ts_root.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s root set|expect|many subkey name value\n", argv[0]);
        return 2;
    }
    tsroot::SetRootDir(argv[1]);
    const std::string op = argv[2];
    HKEY key = nullptr;
    LONG r = op == "expect" ? RegOpenKeyExA(HKEY_LOCAL_MACHINE, argv[3], 0, KEY_READ, &key)
                            : RegCreateKeyExA(HKEY_LOCAL_MACHINE, argv[3], 0, nullptr, 0,
                                              KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (r != ERROR_SUCCESS) {
        std::fprintf(stderr, "open %s: %ld\n", argv[3], static_cast<long>(r));
        return 1;
    }
    int rc = 0;
    if (op == "set") {
        r = RegSetValueExA(key, argv[4], 0, REG_SZ, reinterpret_cast<const BYTE*>(argv[5]),
                           static_cast<DWORD>(std::strlen(argv[5]) + 1));
        rc = r == ERROR_SUCCESS ? 0 : 1;
    } else if (op == "expect") {
        char buf[256];
        DWORD size = sizeof buf;
        r = RegQueryValueExA(key, argv[4], nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
        rc = r == ERROR_SUCCESS && std::string(buf) == argv[5] ? 0 : 1;
    } else if (op == "many") {
        for (DWORD i = 0, n = static_cast<DWORD>(std::atoi(argv[5])); i < n && rc == 0; ++i) {
            std::string name = argv[4] + std::to_string(i);
            r = RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i),
                               sizeof i);
            rc = r == ERROR_SUCCESS ? 0 : 1;
        }
    } else {
        rc = 2;
    }
    RegCloseKey(key);
    return rc;
}
