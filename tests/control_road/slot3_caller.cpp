// Plays the status display's part (program slot 3) against the installed
// library: "pause", "resume" or "delete" calls PausePrinter, ResumePrinter or
// DeletePrintJob with who = 3 and exits 0 (1 when the library is missing).
#include <cstring>

#include "windows.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        return 2;
    }
    HMODULE lib = LoadLibraryA("C:\\WINNT\\system32\\NQTSLIB.DLL");
    if (lib == nullptr) {
        return 1;
    }
    using Call = void(WINAPI*)(DWORD);
    const char* name = std::strcmp(argv[1], "pause") == 0    ? "PausePrinter"
                       : std::strcmp(argv[1], "resume") == 0 ? "ResumePrinter"
                                                             : "DeletePrintJob";
    auto call = reinterpret_cast<Call>(GetProcAddress(lib, name));
    if (call == nullptr) {
        return 1;
    }
    call(3);
    FreeLibrary(lib);
    return 0;
}
