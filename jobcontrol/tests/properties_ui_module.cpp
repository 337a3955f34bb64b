// A printer-driver UI module for the properties command's test: it records
// each DrvDocumentProperties call that is not a size question and answers IDOK.
#include <string>
#include <vector>

#include "winspool.h"

namespace {
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}
} // namespace

extern "C" {

__attribute__((visibility("default"))) std::vector<std::string>* PropertiesUiCalls() {
    return &Calls();
}

__attribute__((visibility("default"))) LONG WINAPI DrvDocumentProperties(HWND owner, HANDLE,
                                                                         LPWSTR device, DEVMODEW*,
                                                                         DEVMODEW*, DWORD mode) {
    if (mode == 0) {
        return static_cast<LONG>(sizeof(DEVMODEW));
    }
    std::string name;
    for (int i = 0; device != nullptr && device[i] != 0 && i < 64; ++i) {
        name += static_cast<char>(device[i]);
    }
    Calls().push_back("mode " + std::to_string(mode) + " device " + name +
                      (owner != nullptr ? " owned" : " no owner"));
    return 1; // IDOK
}

} // extern "C"
