// sheet_probe document|user-default|device FILE: opens a sheet of the root's
// queue (TS_ROOT) as a program or the spooler does and waits for the user:
// "document" through DocumentPropertiesW with a prompt and an output buffer,
// "user-default" the spooler's printing preferences (the UI DLL's
// DrvDocumentProperties with DM_PROMPT | DM_USER_DEFAULT), "device"
// PrinterProperties. FILE gets the answer on its first line, then the
// output DEVMODE's bytes (prefilled with 0xAB, so an untouched one shows).
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr char16_t kQueue[] = u"Corvantis RL-Q4800 GDI";
constexpr char kUiDll[] = "C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\NQGDIUI.DLL";

using PFN_DrvDocumentProperties = LONG(WINAPI*)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*, DWORD);

int Fail(const std::string& why) {
    std::fprintf(stderr, "sheet_probe: %s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return Fail("usage: sheet_probe document|user-default|device FILE");
    const std::string mode = argv[1];
    HANDLE printer = nullptr;
    std::u16string name = kQueue;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(name.data(), &printer, &access))
        return Fail("no queue");
    std::vector<BYTE> out(4096, 0xAB);
    auto* dm = reinterpret_cast<DEVMODEW*>(out.data());
    LONG answer = 0;
    if (mode == "document") {
        answer = DocumentPropertiesW(nullptr, printer, name.data(), dm, nullptr,
                                     DM_IN_PROMPT | DM_OUT_BUFFER);
    } else if (mode == "user-default") {
        HMODULE ui = LoadLibraryA(kUiDll);
        auto call = ui != nullptr ? reinterpret_cast<PFN_DrvDocumentProperties>(
                                        GetProcAddress(ui, "DrvDocumentProperties"))
                                  : nullptr;
        if (call == nullptr)
            return Fail("no UI DLL");
        answer = call(nullptr, printer, name.data(), dm, nullptr, DM_PROMPT | DM_USER_DEFAULT);
    } else if (mode == "device") {
        answer = PrinterProperties(nullptr, printer);
    } else {
        return Fail("unknown mode " + mode);
    }
    ClosePrinter(printer);
    std::ofstream file(argv[2], std::ios::binary);
    file << answer << "\n";
    file.write(reinterpret_cast<const char*>(out.data()), 1548);
    return 0;
}
