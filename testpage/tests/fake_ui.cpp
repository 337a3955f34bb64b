// A printer-driver UI DLL for the print tests: DrvDocumentProperties answers
// the queue's own DEVMODE, or fails in the way TS_FAKE_UI names: "small" (a
// size smaller than a DEVMODE), "cancel" (IDCANCEL), "rename" (another device
// name), "fail" (-1). Each call is a line of the file TS_FAKE_UI_LOG names.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Mode() {
    const char* mode = std::getenv("TS_FAKE_UI");
    return mode == nullptr ? "" : mode;
}

} // namespace

extern "C" __attribute__((visibility("default"))) LONG WINAPI
DrvDocumentProperties(HWND, HANDLE hPrinter, LPWSTR, DEVMODEW* out, DEVMODEW*, DWORD mode) {
    const std::string how = Mode();
    if (const char* log = std::getenv("TS_FAKE_UI_LOG"))
        if (FILE* f = std::fopen(log, "a")) {
            std::fprintf(f, "DrvDocumentProperties %lu\n", static_cast<unsigned long>(mode));
            std::fclose(f);
        }
    if (how == "fail")
        return -1;
    DWORD needed = 0;
    GetPrinterW(hPrinter, 2, nullptr, 0, &needed);
    std::vector<BYTE> info(needed);
    if (!GetPrinterW(hPrinter, 2, info.data(), needed, &needed))
        return -1;
    const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->pDevMode;
    const LONG size = dm->dmSize + dm->dmDriverExtra;
    if (mode == 0)
        return how == "small" ? 100 : size;
    if (how == "cancel")
        return IDCANCEL;
    if (out != nullptr) {
        std::memcpy(out, dm, static_cast<size_t>(size));
        if (how == "rename")
            std::memcpy(out->dmDeviceName, u"Another queue", sizeof u"Another queue");
    }
    return IDOK;
}
