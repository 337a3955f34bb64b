/*
 * Finds the installed queue for a printer model in two steps: the ini file turns the model number
 * into a driver name, then the registry's queues are walked until one has that driver. ReadValue
 * turns a missing or unsuitable value into an empty string, so such a queue fails the match and
 * the walk goes on.
 */
#include "local_printer_name.h"

#include <cstring>

#include "winreg.h"

namespace tsncp {

namespace {
constexpr char kPrinters[] = "System\\CurrentControlSet\\Control\\Print\\Printers";

std::string ReadValue(HKEY key, const char* value) {
    char buffer[144] = {};
    // One byte is held back so that the text stays terminated; a value over 143 bytes makes the
    // query fail and counts as empty.
    DWORD size = sizeof buffer - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, value, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ) {
        return {};
    }
    return std::string(buffer, strnlen(buffer, size));
}
} // namespace

BOOL FindLocalPrinterName(const char* iniPath, WORD model, std::string& name) {
    char driver[256] = {};
    GetPrivateProfileStringA("Printer", std::to_string(model).c_str(), "", driver, sizeof driver,
                             iniPath);
    if (driver[0] == '\0') {
        return FALSE;
    }
    HKEY printers = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPrinters, 0, KEY_READ, &printers) != ERROR_SUCCESS) {
        return FALSE;
    }
    BOOL found = FALSE;
    for (DWORD i = 0; !found; ++i) {
        char keyName[144] = {};
        // Reset for each key, because the call overwrites it with the length of the name it
        // returned.
        DWORD length = sizeof keyName;
        if (RegEnumKeyExA(printers, i, keyName, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS) {
            break;
        }
        HKEY queue = nullptr;
        if (RegOpenKeyExA(printers, keyName, 0, KEY_READ, &queue) != ERROR_SUCCESS) {
            continue;
        }
        const std::string queueDriver = ReadValue(queue, "Printer Driver");
        const std::string queueName = ReadValue(queue, "Name");
        RegCloseKey(queue);
        if (queueDriver == driver && !queueName.empty() &&
            queueName.find('\\') == std::string::npos && std::strchr(keyName, ',') == nullptr) {
            name = queueName;
            found = TRUE;
        }
    }
    RegCloseKey(printers);
    return found;
}

} // namespace tsncp
