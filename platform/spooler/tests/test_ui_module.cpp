// A printer-driver UI DLL for the tests: records each call and answers as
// the test told it.
#include "test_ui_state.h"

#include <algorithm>
#include <iterator>
#include <cstring>

namespace {

// Stands in for the queue's UI DLL: the exported driver calls write what they were given into one
// shared TestUiState and take their answers from it. TestUiStateOf hands out its address, so a
// test can read the record and change the answers between calls. The state is made on first use
// and starts with a DEVMODE of 220 public and 8 private bytes.
TestUiState& State() {
    static TestUiState state = [] {
        TestUiState s{};
        s.devmodeSize = 220 + 8;
        s.extraWritten = 8;
        return s;
    }();
    return state;
}

void Record(const char* call, HANDLE printer, LPCWSTR device, const DEVMODEW* dm) {
    TestUiState& s = State();
    // strncpy fills the rest with zeros, so a short name leaves nothing of a longer one, and the
    // last byte is never written and keeps its initial zero.
    std::strncpy(s.lastCall, call, sizeof s.lastCall - 1);
    ++s.calls;
    s.printer = printer;
    std::fill(std::begin(s.queue), std::end(s.queue), 0);
    std::fill(std::begin(s.device), std::end(s.device), 0);
    BYTE buffer[2048];
    DWORD needed = 0;
    // Asks for the queue's name through the handle, from inside the DLL, which shows that the
    // handle works here. On failure the queue stays empty, as cleared above.
    if (GetPrinterW(printer, 2, buffer, sizeof buffer, &needed)) {
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer);
        for (int i = 0; i < 63 && info->pPrinterName[i]; ++i)
            s.queue[i] = info->pPrinterName[i];
    }
    for (int i = 0; device != nullptr && i < 63 && device[i]; ++i)
        s.device[i] = device[i];
    // With a null DEVMODE the copy of an earlier call stays in place, so this flag tells whether
    // s.devmode belongs to this call.
    s.hadDevmode = dm != nullptr;
    if (dm != nullptr)
        std::memcpy(&s.devmode, dm, sizeof s.devmode);
}

} // namespace

extern "C" {

TestUiState* TestUiStateOf() {
    return &State();
}

LONG WINAPI DrvDocumentProperties(HWND, HANDLE printer, LPWSTR device, DEVMODEW* out,
                                  DEVMODEW* in, DWORD mode) {
    TestUiState& s = State();
    // A size query is not recorded: lastCall and calls stay as they were.
    if (mode == 0 || out == nullptr)
        return s.devmodeSize;
    Record("DrvDocumentProperties", printer, device, in);
    s.mode = mode;
    std::memset(out, 0, sizeof(DEVMODEW));
    for (int i = 0; device != nullptr && i < 31 && device[i]; ++i)
        out->dmDeviceName[i] = device[i];
    out->dmSize = sizeof(DEVMODEW);
    out->dmSpecVersion = 0x401;
    out->dmDriverExtra = s.extraWritten;
    out->dmFields = DM_ORIENTATION;
    out->dmOrientation = in != nullptr ? in->dmOrientation : DMORIENT_PORTRAIT;
    // The private part, as far as the announced block holds it.
    const size_t room = static_cast<size_t>(s.devmodeSize) - sizeof(DEVMODEW);
    // With 228 announced, room is 228 - 220 = 8. If a test sets extraWritten to 100, 8 bytes are
    // written while dmDriverExtra still claims 100.
    std::memset(reinterpret_cast<BYTE*>(out) + sizeof(DEVMODEW), 0x5A,
                std::min<size_t>(room, s.extraWritten));
    return 1; // IDOK
}

BOOL WINAPI PrinterProperties(HWND, HANDLE printer) {
    Record("PrinterProperties", printer, nullptr, nullptr);
    return TRUE;
}

DWORD WINAPI DrvDeviceCapabilities(HANDLE printer, LPWSTR device, WORD capability, PVOID output,
                                   DEVMODEW* dm) {
    Record("DrvDeviceCapabilities", printer, device, dm);
    State().capability = capability;
    if (capability == DC_COPIES)
        return 99;
    if (capability == DC_PAPERS) {
        // A null output asks for the count alone; otherwise the caller's buffer must hold two
        // WORDs.
        if (output != nullptr) {
            const WORD papers[2] = {1, 9};
            std::memcpy(output, papers, sizeof papers);
        }
        return 2;
    }
    return static_cast<DWORD>(-1);
}

BOOL WINAPI DevQueryPrintEx(DEVQUERYPRINT_INFO* info) {
    Record("DevQueryPrintEx", info->hPrinter, nullptr, info->pDevMode);
    return !State().refusePrint;
}

} // extern "C"
