// The calls that reach the queue's printer-driver UI DLL by export name.
#include "default_devmode.h"
#include "printer_handles.h"
#include "printer_store.h"
#include "ts_printers.h"
#include "winkernel.h"

#include <algorithm>
#include <cstring>

using namespace tsspooler;

namespace {

// The queue's configuration file, loaded for one call.
class UiModule {
  public:
    // Any failure leaves module_ null, which Export turns into nullptr, so callers need to test
    // only the export they ask for.
    explicit UiModule(HANDLE hPrinter) {
        auto queue = QueueOf(hPrinter);
        if (!queue)
            return;
        auto driver = ReadDriver(queue->driver);
        if (!driver || driver->configFile.empty()) {
            SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
            return;
        }
        const std::u16string path = DriverFilePath(driver->configFile);
        module_ = LoadLibraryW(path.c_str());
        if (module_ == nullptr)
            SetLastError(ERROR_MOD_NOT_FOUND);
    }
    ~UiModule() {
        if (module_ != nullptr)
            FreeLibrary(module_);
    }
    // A copy would free the same module a second time.
    UiModule(const UiModule&) = delete;
    UiModule& operator=(const UiModule&) = delete;

    // The export as its own type; nullptr with the error set.
    template <class Fn> Fn Export(const char* name) const {
        // The last error is left alone here, so the reason set while loading is the one the caller
        // sees.
        if (module_ == nullptr)
            return nullptr;
        FARPROC proc = GetProcAddress(module_, name);
        if (proc == nullptr) {
            SetLastError(ERROR_PROC_NOT_FOUND);
            return nullptr;
        }
        return reinterpret_cast<Fn>(proc);
    }

  private:
    HMODULE module_ = nullptr;
};

using PFN_DrvDocumentProperties = LONG(WINAPI*)(HWND, HANDLE, LPWSTR, DEVMODEW*, DEVMODEW*,
                                                DWORD);
using PFN_PrinterProperties = BOOL(WINAPI*)(HWND, HANDLE);
using PFN_DrvDeviceCapabilities = DWORD(WINAPI*)(HANDLE, LPWSTR, WORD, PVOID, DEVMODEW*);
using PFN_DevQueryPrintEx = BOOL(WINAPI*)(DEVQUERYPRINT_INFO*);

} // namespace

// Asks the driver twice: first for the size of its DEVMODE, then for the real work, with the
// output going through a local block. The caller's output buffer must hold as many bytes as a call
// with fMode 0 returns.
LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName,
                                DEVMODEW* pDevModeOutput, DEVMODEW* pDevModeInput, DWORD fMode) {
    // The DLL stays loaded until this object goes out of scope, which keeps the function pointer
    // valid for both calls.
    UiModule ui(hPrinter);
    auto call = ui.Export<PFN_DrvDocumentProperties>("DrvDocumentProperties");
    if (call == nullptr)
        return -1;
    // The size of the driver's DEVMODE: what any output is held to.
    const LONG size = call(hWnd, hPrinter, pDeviceName, nullptr, nullptr, 0);
    // Mode 0 is the size query itself. A size of 0 is no usable answer and becomes -1, while a
    // negative code from the driver is passed on.
    if (fMode == 0)
        return size > 0 ? size : (size < 0 ? size : -1);
    if (size <= 0)
        return size < 0 ? size : -1;
    // Without DM_IN_BUFFER the input pointer is ignored, even if it is set. With it, the DEVMODE
    // has to pass CopyDevmode before the driver sees it.
    DEVMODEW* input = (fMode & DM_IN_BUFFER) ? pDevModeInput : nullptr;
    if (input != nullptr && !CopyDevmode(input)) {
        SetLastError(ERROR_INVALID_DATA);
        return -1;
    }
    if (!(fMode & DM_OUT_BUFFER) || pDevModeOutput == nullptr)
        return call(hWnd, hPrinter, pDeviceName, nullptr, input, fMode);
    // The UI DLL writes into a block of the size it announced; the caller
    // gets only a DEVMODE that lies within it.
    std::vector<BYTE> block(std::max<size_t>(static_cast<size_t>(size), sizeof(DEVMODEW)), 0);
    auto* out = reinterpret_cast<DEVMODEW*>(block.data());
    const LONG result = call(hWnd, hPrinter, pDeviceName, out, input, fMode);
    if (result <= 0)
        return result;
    const size_t written = static_cast<size_t>(out->dmSize) + out->dmDriverExtra;
    // dmSize must reach past dmFields and not exceed the known structure, and both parts together
    // must fit the announced size. With size 500, dmSize 200 and dmDriverExtra 300 pass, while 301
    // makes 501 and is refused before anything is copied.
    if (out->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) ||
        out->dmSize > sizeof(DEVMODEW) || written > static_cast<size_t>(size)) {
        SetLastError(ERROR_INVALID_DATA);
        return -1;
    }
    std::memcpy(pDevModeOutput, block.data(), written);
    return result;
}

BOOL WINAPI PrinterProperties(HWND hWnd, HANDLE hPrinter) {
    UiModule ui(hPrinter);
    auto call = ui.Export<PFN_PrinterProperties>("PrinterProperties");
    return call != nullptr && call(hWnd, hPrinter);
}

int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR /*pPort*/, WORD fwCapability,
                               LPWSTR pOutput, const DEVMODEW* pDevMode) {
    if (pDevMode != nullptr && !CopyDevmode(pDevMode)) {
        SetLastError(ERROR_INVALID_DATA);
        return -1;
    }
    HANDLE printer = nullptr;
    // The string is a writable copy, as the calls below take a non-const name; a null device
    // becomes an empty name.
    std::u16string device = pDevice ? pDevice : u"";
    if (!OpenPrinterW(device.data(), &printer, nullptr))
        return -1;
    // The -1 stands if the DLL or its export is missing. The inner scope unloads the DLL before
    // the printer handle it worked with is closed.
    int result = -1;
    {
        UiModule ui(printer);
        if (auto call = ui.Export<PFN_DrvDeviceCapabilities>("DrvDeviceCapabilities"))
            result = static_cast<int>(call(printer, device.data(), fwCapability, pOutput,
                                           const_cast<DEVMODEW*>(pDevMode)));
    }
    ClosePrinter(printer);
    return result;
}

namespace tsspooler {

bool QueryPrint(HANDLE hPrinter, const DEVMODEW* devmode, std::string* reason) {
    auto fail = [&](const char* why) {
        if (reason != nullptr)
            *reason = why;
        return false;
    };
    // Holds the DEVMODE that info points to, so it has to live until the driver has returned.
    std::vector<BYTE> copy;
    if (devmode != nullptr) {
        auto c = CopyDevmode(devmode);
        if (!c)
            return fail("the job's DEVMODE does not hold together");
        copy = std::move(*c);
    }
    // This check has to come first: a bad handle would also give no export below, and that counts
    // as consent to the job.
    if (!QueueOf(hPrinter))
        return fail("not an open printer");
    UiModule ui(hPrinter);
    auto call = ui.Export<PFN_DevQueryPrintEx>("DevQueryPrintEx");
    if (call == nullptr)
        return true; // nothing to check the job against
    WCHAR error[256] = {};
    DEVQUERYPRINT_INFO info{sizeof(DEVQUERYPRINT_INFO), 1, hPrinter,
                            copy.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(copy.data()),
                            error, 256, 0};
    if (!call(&info))
        return fail("the printer driver refused the job");
    return true;
}

} // namespace tsspooler
