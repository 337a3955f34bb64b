// Fuzz target for the driver's reader of NQGDI.INI: the lookups over the
// bytes as they are, into output buffers of several sizes, and the same
// bytes as the settings file of an enabled device, read through the engine's
// module mapping for the printer model and the directories. Seeds are in
// seeds/settings/.
#include "file_layer.h"
#include "fuzz_root.h"
#include "settings_file.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

using namespace tsgdi;

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

struct Lookup {
    const char* section;
    const char* key;
};
// The driver's own lookups, and others of the same file.
constexpr Lookup kLookups[] = {
    {"[Printer]", "PrinterModel"},
    {"[Directory]", "GdiFileDir"},
    {"[Spooler]", "SpoolDir"},
    {"[Overlay Files]", "1"},
};

bool Terminated(const WCHAR* path) {
    for (size_t i = 0; i < kPathChars; ++i) {
        if (path[i] == 0) {
            return true;
        }
    }
    return false;
}

// The enabled device whose settings file is replaced by each input.
tsengine::Device& TheDevice() {
    static tsengine::Device* device = [] {
        auto* d = new tsengine::Device(*TheRoot().driver, tsengine::DeviceSetup{});
        Check(d->Enable());
        return d;
    }();
    return *device;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    TheDevice();
    const auto* text = reinterpret_cast<const char*>(data);
    const auto cbText = static_cast<ULONG>(size);
    for (const Lookup& l : kLookups) {
        for (const ULONG cbOut : {ULONG{1}, ULONG{16}, kIniValueBytes}) {
            std::vector<char> out(cbOut, '\x55'); // exactly cbOut, so a write past it is caught
            ULONG n = 0;
            const BOOL found = GetPrivateProfileString(l.section, l.key, "DEFAULT", text, cbText,
                                                       out.data(), cbOut, &n);
            Check(n < cbOut && out[n] == 0);
            if (found) {
                for (ULONG i = 0; i < n; ++i) {
                    const auto c = static_cast<unsigned char>(out[i]);
                    Check(c >= 0x30 && c < 0x80);
                }
            }
        }
        GetPrivateProfileInt(l.section, l.key, 7, text, cbText);
    }

    // The same bytes as the device's settings file.
    TheRoot().WriteIni(std::string_view(text, size));
    PDEV* pdev = reinterpret_cast<PDEV*>(TheDevice().Pdev());
    constexpr DWORD kUnset = 0xC0DE;
    pdev->dmPrivate.dwPrinterType = kUnset;
    GetPrinterID(pdev, IDS_SECTION_PRINTER, IDS_KEY_PRINTER_MODEL);
    const USHORT model = GetPrivateProfileInt("[Printer]", "PrinterModel", 0, text, cbText);
    Check(pdev->dmPrivate.dwPrinterType == model ||
          (size == 0 && pdev->dmPrivate.dwPrinterType == kUnset));
    GetGdiFileDir(pdev, IDS_SECTION_DIRECTORY, IDS_KEY_GDI_FILE_DIR);
    Check(Terminated(pdev->wchSpoolDir) && Terminated(pdev->wchTempDir) &&
          Terminated(pdev->wchDataDir));
    Check(pdev->pjIniCopy == nullptr && pdev->hIniModule == nullptr);
    return 0;
}
