/*
 * Has the queue's UI DLL set up a queue, fetches the default DEVMODE from it in two calls and
 * stores that in the registry. The ok flag carries a failure past the remaining DLL steps to the
 * single FreeLibrary. The registry is written last, from a buffer of our own, so the DLL is no
 * longer needed by then.
 */
#include "queue_init.h"

#include <windows.h>

#include <cstdio>
#include <vector>

namespace tsinstall {
namespace {

constexpr const char* kUiDll = "C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\NQGDIUI.DLL";
constexpr int kPrinterEventInitialize = 3;
constexpr DWORD kDriverDefault = 0x04; // CDM_DRIVER_DEFAULT

using PFN_DrvPrinterEvent = BOOL(WINAPI*)(LPWSTR, INT, DWORD, LPARAM);
using PFN_DrvConvertDevMode = BOOL(WINAPI*)(LPWSTR, PDEVMODEW, PDEVMODEW, PLONG, DWORD);

// Returns false so that a caller can report and fail in one expression.
bool Fail(const char* what) {
    std::fprintf(stderr, "tsinstall: %s\n", what);
    return false;
}

} // namespace

bool InitializeQueue(const std::string& queueName, const std::string& queueKey) {
    HMODULE ui = LoadLibraryA(kUiDll);
    if (ui == nullptr)
        return Fail("cannot load the queue's UI DLL");
    auto event = reinterpret_cast<PFN_DrvPrinterEvent>(GetProcAddress(ui, "DrvPrinterEvent"));
    auto convert = reinterpret_cast<PFN_DrvConvertDevMode>(GetProcAddress(ui, "DrvConvertDevMode"));
    // Widens char by char, which is right only for ASCII names.
    std::u16string name(queueName.begin(), queueName.end());
    bool ok = event != nullptr && convert != nullptr;
    if (ok && !event(name.data(), kPrinterEventInitialize, 0, 0))
        ok = Fail("the UI DLL refused to initialise the queue");
    // The size first (the call fails with ERROR_INSUFFICIENT_BUFFER and the
    // size), then the default into a block of that size.
    LONG size = 0;
    std::vector<BYTE> devmode;
    if (ok) {
        convert(name.data(), nullptr, nullptr, &size, kDriverDefault);
        // size starts at 0, so a call that leaves it alone fails here too. The block must reach
        // through dmFields, 72 + 4 = 76 bytes, and may not exceed 65536.
        if (size < static_cast<LONG>(offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) ||
            size > 0x10000)
            ok = Fail("the UI DLL gave no size for its default DEVMODE");
    }
    if (ok) {
        devmode.assign(static_cast<size_t>(size), 0);
        // Passed in as the room available and read back as the bytes used, to which the block is
        // then trimmed.
        LONG given = size;
        if (!convert(name.data(), nullptr, reinterpret_cast<DEVMODEW*>(devmode.data()), &given,
                     kDriverDefault) ||
            given <= 0 || given > size)
            ok = Fail("the UI DLL gave no default DEVMODE");
        else
            devmode.resize(static_cast<size_t>(given));
    }
    FreeLibrary(ui);
    if (!ok)
        return false;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, queueKey.c_str(), 0, KEY_ALL_ACCESS, &key) !=
        ERROR_SUCCESS)
        return Fail("cannot open the printer queue");
    // Written only after every step succeeded: Install takes a queue without this value as fresh,
    // so a failed run is tried again next time.
    const bool written = RegSetValueExA(key, "Default DevMode", 0, REG_BINARY, devmode.data(),
                                        static_cast<DWORD>(devmode.size())) == ERROR_SUCCESS;
    RegCloseKey(key);
    return written || Fail("cannot write the queue's default DEVMODE");
}

} // namespace tsinstall
