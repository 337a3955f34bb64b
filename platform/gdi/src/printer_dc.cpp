/*
 * Opens a print queue as a device context and runs documents through its driver. CreateDCW has
 * OpenDevice open the queue, load the driver, enable the device and lock its surface; one
 * PrinterDevice holds all of it and undoes it when destroyed. StartDocW routes the bytes written
 * to the spooler handle into a JobWriter, StartPage and EndPage bracket a page, and EndDoc stores
 * or holds the job while AbortDoc drops it. The members job and inPage record where a document
 * stands, and the calls check them before they reach the driver.
 */
#include "printer_dc.h"

#include "winkernel.h"
#include "winspool.h"
#include "ts_printers.h"

#include <algorithm>
#include <cstring>

namespace tsgdi {

using StartDocFn = BOOL(APIENTRY*)(SURFOBJ*, LPWSTR, DWORD);
using PageFn = BOOL(APIENTRY*)(SURFOBJ*);
using EndDocFn = BOOL(APIENTRY*)(SURFOBJ*, FLONG);
constexpr FLONG kAbortDoc = 1; // ED_ABORTDOC

// The order matters: an open job is aborted while the driver still has its surface, the surface is
// unlocked before the device goes, and the queue handle given to the device is closed last. The
// driver member outlives this body, so its code stays loaded throughout. The null checks let a
// device that OpenDevice gave up halfway be destroyed too.
PrinterDevice::~PrinterDevice() {
    if (job)
        Abort();
    if (pso != nullptr)
        EngUnlockSurface(pso);
    if (device)
        device->Disable();
    device.reset();
    if (spooler != nullptr)
        ClosePrinter(spooler);
}

// The sink stays in place during DrvEndDoc, which may still write, and is removed before the
// writer it points to is destroyed.
void PrinterDevice::Abort() {
    if (auto endDoc = Entry<EndDocFn>(INDEX_DrvEndDoc))
        endDoc(pso, kAbortDoc);
    tsengine::SetPrinterSink(spooler, nullptr);
    job.reset(); // the temporary file goes with it
    inPage = false;
}

namespace {

// Returns null when a step fails; dropping p then releases whatever was opened so far. The driver
// and info pointers look into the two byte buffers, which therefore have to live until the strings
// are copied into setup.
std::shared_ptr<PrinterDevice> OpenDevice(LPCWSTR queueName, const DEVMODEW* given) {
    auto p = std::make_shared<PrinterDevice>();
    std::u16string queue(queueName);
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ACCESS_USE};
    if (!OpenPrinterW(queue.data(), &p->spooler, &defaults))
        return nullptr;
    DWORD needed = 0;
    // The first call passes no buffer and serves only to learn the size; the second fills a buffer
    // of that size. GetPrinterW below is used the same way.
    GetPrinterDriverW(p->spooler, nullptr, 2, nullptr, 0, &needed);
    std::vector<BYTE> driverInfo(needed);
    if (needed == 0 ||
        !GetPrinterDriverW(p->spooler, nullptr, 2, driverInfo.data(), needed, &needed))
        return nullptr;
    const auto* driver = reinterpret_cast<const DRIVER_INFO_2W*>(driverInfo.data());
    GetPrinterW(p->spooler, 2, nullptr, 0, &needed);
    std::vector<BYTE> printerInfo(needed);
    if (needed == 0 || !GetPrinterW(p->spooler, 2, printerInfo.data(), needed, &needed))
        return nullptr;
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(printerInfo.data());

    // The DEVMODE given, else the queue's; one whose own sizes do not hold
    // together is refused before the driver sees it.
    const DEVMODEW* dm = given != nullptr ? given : info->pDevMode;
    if (dm != nullptr) {
        // The public part must reach at least past dmFields, which tells which members are set,
        // and may not be longer than the structure known here.
        if (dm->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) ||
            dm->dmSize > sizeof(DEVMODEW)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return nullptr;
        }
        const auto* bytes = reinterpret_cast<const BYTE*>(dm);
        // The driver's private data follows the public part directly, so a dmSize of 220 with a
        // dmDriverExtra of 100 copies 320 bytes.
        p->devmode.assign(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
    }
    std::string error;
    p->driver = tsengine::Driver::Load(driver->pDriverPath, &error);
    if (!p->driver) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    tsengine::DeviceSetup setup;
    setup.devmode = p->devmode;
    // Cut to 31 characters, which leaves room for the terminator in a field of CCHDEVICENAME.
    setup.deviceName = queue.substr(0, CCHDEVICENAME - 1);
    setup.port = info->pPortName ? info->pPortName : u"";
    setup.dataFile = driver->pDataFile ? driver->pDataFile : u"";
    setup.hPrinter = p->spooler;
    p->device = std::make_unique<tsengine::Device>(*p->driver, std::move(setup));
    if (!p->device->Enable() || p->device->EnableSurface() == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    p->pso = EngLockSurface(p->device->Surface());
    if (p->pso == nullptr)
        return nullptr;
    // Drawing entry points receive the SURFOBJ, and dhpdev is where a driver finds its own device
    // data from it.
    p->pso->dhpdev = p->device->Pdev();
    // Without a description hooks stays 0, and the drawing code then goes straight to the engine's
    // functions.
    if (auto described = tsengine::DescribeSurface(p->device->Surface()))
        p->hooks = described->flHooks;
    return p;
}

// Only a to z are folded; any other character has to match exactly.
bool SameNoCase(std::u16string_view a, std::u16string_view b) {
    auto up = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char16_t x, char16_t y) { return up(x) == up(y); });
}

// Null stands both for a handle that is no DC and for a DC without a printer.
std::shared_ptr<PrinterDevice> PrinterOf(HDC hdc) {
    auto dc = DcOf(hdc);
    return dc ? dc->printer : nullptr;
}

} // namespace

// Answers from the GDIINFO the driver filled in; an index not listed gives 0.
int PrinterCaps(const PrinterDevice& p, int index) {
    const GDIINFO& g = p.device->GdiInfo();
    switch (index) {
    case DRIVERVERSION:
        return static_cast<int>(g.ulVersion);
    case TECHNOLOGY:
        return static_cast<int>(g.ulTechnology);
    case HORZSIZE:
        return static_cast<int>(g.ulHorzSize);
    case VERTSIZE:
        return static_cast<int>(g.ulVertSize);
    case HORZRES:
        return static_cast<int>(g.ulHorzRes);
    case VERTRES:
        return static_cast<int>(g.ulVertRes);
    case BITSPIXEL:
        return static_cast<int>(g.cBitsPixel);
    case PLANES:
        return static_cast<int>(g.cPlanes);
    case NUMCOLORS:
        return static_cast<int>(g.ulNumColors);
    case RASTERCAPS:
        return static_cast<int>(g.flRaster);
    case LOGPIXELSX:
        return static_cast<int>(g.ulLogPixelsX);
    case LOGPIXELSY:
        return static_cast<int>(g.ulLogPixelsY);
    case PHYSICALWIDTH:
        return g.szlPhysSize.cx;
    case PHYSICALHEIGHT:
        return g.szlPhysSize.cy;
    case PHYSICALOFFSETX:
        return g.ptlPhysOffset.x;
    case PHYSICALOFFSETY:
        return g.ptlPhysOffset.y;
    default:
        return 0;
    }
}

int PrinterBitsPerPixel(const PrinterDevice& p) {
    return static_cast<int>(p.device->GdiInfo().cBitsPixel);
}

std::optional<PrintedJob> LastJob(HDC hdc) {
    std::lock_guard lock(GdiLock());
    auto p = PrinterOf(hdc);
    return p ? p->lastJob : std::nullopt;
}

} // namespace tsgdi

using namespace tsgdi;

HDC WINAPI CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR /*output*/, const DEVMODEW* devmode) {
    if (driver == nullptr || !SameNoCase(driver, u"WINSPOOL") || device == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::lock_guard lock(GdiLock());
    auto printer = OpenDevice(device, devmode);
    if (!printer)
        return nullptr;
    auto dc = std::make_shared<Dc>();
    dc->state = DefaultState();
    dc->printer = std::move(printer);
    return tsgdi::As<HDC>(AddObject(dc));
}

int WINAPI Escape(HDC hdc, int escape, int inSize, LPCSTR in, LPVOID out) {
    // Escape has no parameter for the size of out, so the driver is told 0.
    return ExtEscape(hdc, escape, inSize, in, 0, static_cast<LPSTR>(out));
}

int WINAPI ExtEscape(HDC hdc, int escape, int inSize, LPCSTR in, int outSize, LPSTR out) {
    std::lock_guard lock(GdiLock());
    auto p = PrinterOf(hdc);
    if (!p || inSize < 0 || outSize < 0)
        return 0;
    return static_cast<int>(p->device->Escape(static_cast<ULONG>(escape),
                                              static_cast<ULONG>(inSize),
                                              const_cast<LPSTR>(in),
                                              static_cast<ULONG>(outSize), out));
}

int WINAPI StartDocW(HDC hdc, const DOCINFOW* info) {
    std::lock_guard lock(GdiLock());
    auto p = PrinterOf(hdc);
    if (!p || p->job)
        return SP_ERROR;
    auto startDoc = p->Entry<StartDocFn>(INDEX_DrvStartDoc);
    if (startDoc == nullptr)
        return SP_ERROR;
    auto job = std::make_unique<tsspooler::JobWriter>();
    if (!job->Ready())
        return SP_OUTOFDISK;
    p->writeFailed = false;
    tsspooler::JobWriter* writer = job.get();
    PrinterDevice* device = p.get();
    // The sink holds bare pointers to the writer and the device, so it has to be removed before
    // either goes; the failure path below, EndDoc and Abort do so.
    tsengine::SetPrinterSink(p->spooler, [writer, device](std::span<const BYTE> bytes,
                                                          ULONG* taken) {
        // A failed write sticks: later bytes are no longer offered to the writer, and the driver
        // is told that none were taken.
        device->writeFailed = device->writeFailed || !writer->Write(std::as_bytes(bytes));
        *taken = device->writeFailed ? 0 : static_cast<ULONG>(bytes.size());
        return !device->writeFailed;
    });
    // Moving the owner leaves the address in writer unchanged.
    p->job = std::move(job);
    // One counter serves all DCs, guarded by the GDI lock; a document that fails to start uses up
    // its number too.
    static DWORD jobs = 0;
    const DWORD jobId = ++jobs;
    std::u16string name =
        info != nullptr && info->lpszDocName != nullptr ? info->lpszDocName : u"";
    // Cleared first, so that an out-of-memory code read after a failure comes from this
    // DrvStartDoc and not from an earlier call.
    EngSetLastError(0);
    if (!startDoc(p->pso, name.data(), jobId)) {
        const bool memory = EngGetLastError() == ERROR_NOT_ENOUGH_MEMORY;
        tsengine::SetPrinterSink(p->spooler, nullptr);
        p->job.reset();
        return memory ? SP_OUTOFMEMORY : SP_ERROR;
    }
    return static_cast<int>(jobId);
}

int WINAPI StartPage(HDC hdc) {
    std::lock_guard lock(GdiLock());
    auto p = PrinterOf(hdc);
    auto startPage = p ? p->Entry<PageFn>(INDEX_DrvStartPage) : nullptr;
    // The page counts as open only once the driver has accepted it.
    if (!p || !p->job || p->inPage || startPage == nullptr || !startPage(p->pso))
        return SP_ERROR;
    p->inPage = true;
    return 1;
}

int WINAPI EndPage(HDC hdc) {
    std::lock_guard lock(GdiLock());
    auto p = PrinterOf(hdc);
    auto sendPage = p ? p->Entry<PageFn>(INDEX_DrvSendPage) : nullptr;
    if (!p || !p->inPage || sendPage == nullptr)
        return SP_ERROR;
    // The page is over even if the driver fails to send it; the job stays open for another
    // StartPage, EndDoc or AbortDoc.
    p->inPage = false;
    if (!sendPage(p->pso))
        return SP_ERROR;
    // writeFailed covers the whole document so far, so a write lost on an earlier page is reported
    // here too.
    return p->writeFailed ? SP_OUTOFDISK : 1;
}

int WINAPI EndDoc(HDC hdc) {
    std::lock_guard lock(GdiLock());
    auto p = PrinterOf(hdc);
    auto endDoc = p ? p->Entry<EndDocFn>(INDEX_DrvEndDoc) : nullptr;
    if (!p || !p->job || endDoc == nullptr)
        return SP_ERROR;
    // The driver may write its closing bytes during this call, so the sink is removed only
    // afterwards.
    const bool ended = endDoc(p->pso, 0) != FALSE;
    tsengine::SetPrinterSink(p->spooler, nullptr);
    // Taking the job out of the device frees the DC for a new document whatever happens below; the
    // writer is destroyed on return.
    auto job = std::move(p->job);
    p->inPage = false;
    if (!ended || p->writeFailed)
        return SP_ERROR; // the job goes with its writer, nothing is stored
    const auto* dm =
        p->devmode.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(p->devmode.data());
    std::string reason;
    const bool printable = tsspooler::QueryPrint(p->spooler, dm, &reason);
    // A job that QueryPrint turns down is held instead of closed, and its message starts with the
    // reason.
    const tsspooler::JobResult result = printable ? job->Close() : job->Hold();
    PrintedJob printed;
    printed.windowsPath = result.windowsPath;
    printed.held = result.status == tsspooler::JobStatus::Held;
    printed.announced = result.status == tsspooler::JobStatus::Stored;
    printed.message = printable ? result.message : reason + "; " + result.message;
    p->lastJob = printed;
    if (printed.held) {
        // A box the spooler raises would stop nobody here: the hold is logged.
        OutputDebugStringA(("spooler: job held: " + printed.message + "\n").c_str());
    }
    // Success depends on the path alone, so a held job that has one also returns 1.
    return result.windowsPath.empty() ? SP_ERROR : 1;
}

int WINAPI AbortDoc(HDC hdc) {
    std::lock_guard lock(GdiLock());
    auto p = PrinterOf(hdc);
    if (!p || !p->job)
        return SP_ERROR;
    p->Abort();
    return 1;
}
