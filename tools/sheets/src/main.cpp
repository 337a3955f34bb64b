// tssheets --out DIR: draws the sheets the library prints between and around
// a job's pages (BOOKUP.GDI, BOOKDN.GDI, REPORTUP.GDI, REPORTDN.GDI,
// WTPAGE.GDI, WTPAGE600.GDI) through the driver installed in the root of
// TS_ROOT, each a one-page document, and writes each job file the port
// monitor stores for it into DIR under the sheet's name. The build runs it
// against a root of its own.
#include "sheet_art.h"

#include "ts_engine.h"
#include "ts_root.h"
#include "ts_spooler.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr char16_t kDriver[] = u"C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\TSGDI.DLL";

using StartDocFn = BOOL(APIENTRY*)(SURFOBJ*, LPWSTR, DWORD);
using PageFn = BOOL(APIENTRY*)(SURFOBJ*);
using EndDocFn = BOOL(APIENTRY*)(SURFOBJ*, FLONG);

struct Sheet {
    const char* name;
    SHORT dpi;
    std::optional<tssheets::Turn> turn; // none: a blank page
};

const Sheet kSheets[] = {
    {"BOOKUP.GDI", 300, tssheets::Turn{true, true}},
    {"BOOKDN.GDI", 300, tssheets::Turn{true, false}},
    {"REPORTUP.GDI", 300, tssheets::Turn{false, true}},
    {"REPORTDN.GDI", 300, tssheets::Turn{false, false}},
    {"WTPAGE.GDI", 300, std::nullopt},
    {"WTPAGE600.GDI", 600, std::nullopt},
};

int Fail(const std::string& why) {
    std::fprintf(stderr, "tssheets: %s\n", why.c_str());
    return 1;
}

// A public DEVMODE that asks for the resolution only.
std::vector<BYTE> ResolutionDevmode(SHORT dpi) {
    DEVMODEW dm{};
    dm.dmSpecVersion = 0x401;
    dm.dmSize = sizeof dm;
    dm.dmFields = DM_PRINTQUALITY;
    dm.dmPrintQuality = dpi;
    std::vector<BYTE> bytes(sizeof dm);
    std::memcpy(bytes.data(), &dm, sizeof dm);
    return bytes;
}

// Draws one sheet as a one-page document and stores its job file: the
// file's Windows path, or an empty string with the reason in *error.
std::string DrawSheet(const tsengine::Driver& driver, const Sheet& sheet, std::string* error) {
    auto startDoc = reinterpret_cast<StartDocFn>(driver.Function(INDEX_DrvStartDoc));
    auto startPage = reinterpret_cast<PageFn>(driver.Function(INDEX_DrvStartPage));
    auto sendPage = reinterpret_cast<PageFn>(driver.Function(INDEX_DrvSendPage));
    auto endDoc = reinterpret_cast<EndDocFn>(driver.Function(INDEX_DrvEndDoc));
    if (!startDoc || !startPage || !sendPage || !endDoc) {
        *error = "the driver lacks a document entry point";
        return {};
    }
    tsspooler::JobWriter writer;
    tsengine::DeviceSetup setup;
    setup.devmode = ResolutionDevmode(sheet.dpi);
    HANDLE printer = setup.hPrinter;
    bool writeFailed = false;
    tsengine::SetPrinterSink(printer, [&](std::span<const BYTE> bytes, ULONG* taken) {
        writeFailed = writeFailed || !writer.Write(std::as_bytes(bytes));
        *taken = writeFailed ? 0 : static_cast<ULONG>(bytes.size());
        return !writeFailed;
    });
    tsengine::Device device(driver, setup);
    bool ok = device.Enable() && device.EnableSurface() != nullptr;
    SURFOBJ* pso = ok ? EngLockSurface(device.Surface()) : nullptr;
    if (pso != nullptr) {
        pso->dhpdev = device.Pdev();
        std::u16string title(sheet.name, sheet.name + std::strlen(sheet.name));
        ok = startDoc(pso, title.data(), 1) != FALSE && startPage(pso) != FALSE;
        if (ok && sheet.turn) {
            ok = tssheets::DrawTurnPicture(driver, pso, *sheet.turn);
        }
        ok = ok && sendPage(pso) != FALSE;
        ok = endDoc(pso, 0) != FALSE && ok;
        EngUnlockSurface(pso);
    } else {
        ok = false;
    }
    device.Disable();
    tsengine::SetPrinterSink(printer, nullptr);
    if (!ok || writeFailed) {
        *error = std::string("the driver did not draw ") + sheet.name;
        return {};
    }
    tsspooler::JobResult result = writer.Close();
    if (!result.ok()) {
        *error = std::string(sheet.name) + " was not stored: " + result.message;
        return {};
    }
    return result.windowsPath;
}

} // namespace

int main(int argc, char** argv) {
    fs::path out;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            out = argv[++i];
        } else {
            std::fprintf(stderr, "usage: tssheets --out DIR\n");
            return 2;
        }
    }
    if (out.empty()) {
        std::fprintf(stderr, "usage: tssheets --out DIR\n");
        return 2;
    }
    std::string error;
    auto driver = tsengine::Driver::Load(kDriver, &error);
    if (!driver) {
        return Fail("cannot load the driver: " + error);
    }
    tsspooler::SetSpoolAJobCall([](WORD number, WORD) -> std::optional<DWORD> { return number; });
    std::error_code ec;
    fs::create_directories(out, ec);
    for (const Sheet& sheet : kSheets) {
        const std::string stored = DrawSheet(*driver, sheet, &error);
        if (stored.empty()) {
            return Fail(error);
        }
        const std::optional<fs::path> host = tsroot::HostPath(stored);
        if (!host) {
            return Fail("no host path for " + stored);
        }
        fs::copy_file(*host, out / sheet.name, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            return Fail(std::string("cannot write ") + sheet.name + ": " + ec.message());
        }
        fs::remove(*host, ec);
    }
    return 0;
}
