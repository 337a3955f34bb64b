// The engine caller: binds a driver and runs a device's set-up through its DDI.
#include "engine_paths.h"
#include "ts_engine.h"
#include "ts_engine_lines_text.h"

#include <cstring>
#include <dlfcn.h>

namespace {

// A driver image loaded by dlopen resolves its Eng calls against this
// executable; referencing every service here keeps all of them linked in.
[[gnu::used]] const void* const kEngineServices[] = {
    reinterpret_cast<const void*>(&EngAllocMem),
    reinterpret_cast<const void*>(&EngFreeMem),
    reinterpret_cast<const void*>(&EngCreateSemaphore),
    reinterpret_cast<const void*>(&EngAcquireSemaphore),
    reinterpret_cast<const void*>(&EngReleaseSemaphore),
    reinterpret_cast<const void*>(&EngDeleteSemaphore),
    reinterpret_cast<const void*>(&EngLoadModule),
    reinterpret_cast<const void*>(&EngLoadModuleForWrite),
    reinterpret_cast<const void*>(&EngMapModule),
    reinterpret_cast<const void*>(&EngFreeModule),
    reinterpret_cast<const void*>(&EngFindResource),
    reinterpret_cast<const void*>(&EngLoadImage),
    reinterpret_cast<const void*>(&EngFindImageProcAddress),
    reinterpret_cast<const void*>(&EngUnloadImage),
    reinterpret_cast<const void*>(&EngGetDriverName),
    reinterpret_cast<const void*>(&EngGetPrinterDataFileName),
    reinterpret_cast<const void*>(&EngCreateBitmap),
    reinterpret_cast<const void*>(&EngAssociateSurface),
    reinterpret_cast<const void*>(&EngDeleteSurface),
    reinterpret_cast<const void*>(&EngLockSurface),
    reinterpret_cast<const void*>(&EngUnlockSurface),
    reinterpret_cast<const void*>(&EngCreatePalette),
    reinterpret_cast<const void*>(&EngDeletePalette),
    reinterpret_cast<const void*>(&EngSetLastError),
    reinterpret_cast<const void*>(&EngGetLastError),
    reinterpret_cast<const void*>(&EngQueryLocalTime),
    reinterpret_cast<const void*>(&EngMultiByteToUnicodeN),
    reinterpret_cast<const void*>(&EngUnicodeToMultiByteN),
    reinterpret_cast<const void*>(&FLOATOBJ_SetFloat),
    reinterpret_cast<const void*>(&FLOATOBJ_SetLong),
    reinterpret_cast<const void*>(&FLOATOBJ_GetFloat),
    reinterpret_cast<const void*>(&FLOATOBJ_GetLong),
    reinterpret_cast<const void*>(&FLOATOBJ_AddFloat),
    reinterpret_cast<const void*>(&FLOATOBJ_AddLong),
    reinterpret_cast<const void*>(&FLOATOBJ_Add),
    reinterpret_cast<const void*>(&FLOATOBJ_SubFloat),
    reinterpret_cast<const void*>(&FLOATOBJ_SubLong),
    reinterpret_cast<const void*>(&FLOATOBJ_Sub),
    reinterpret_cast<const void*>(&FLOATOBJ_MulFloat),
    reinterpret_cast<const void*>(&FLOATOBJ_MulLong),
    reinterpret_cast<const void*>(&FLOATOBJ_Mul),
    reinterpret_cast<const void*>(&FLOATOBJ_DivFloat),
    reinterpret_cast<const void*>(&FLOATOBJ_DivLong),
    reinterpret_cast<const void*>(&FLOATOBJ_Div),
    reinterpret_cast<const void*>(&FLOATOBJ_Neg),
    reinterpret_cast<const void*>(&FLOATOBJ_EqualLong),
    reinterpret_cast<const void*>(&FLOATOBJ_GreaterThanLong),
    reinterpret_cast<const void*>(&FLOATOBJ_LessThanLong),
    reinterpret_cast<const void*>(&FLOATOBJ_Equal),
    reinterpret_cast<const void*>(&FLOATOBJ_GreaterThan),
    reinterpret_cast<const void*>(&FLOATOBJ_LessThan),
    reinterpret_cast<const void*>(&PATHOBJ_vEnumStart),
    reinterpret_cast<const void*>(&PATHOBJ_bEnum),
    reinterpret_cast<const void*>(&PATHOBJ_vGetBounds),
    reinterpret_cast<const void*>(&XFORMOBJ_iGetXform),
    reinterpret_cast<const void*>(&XFORMOBJ_bApplyXform),
    reinterpret_cast<const void*>(&FONTOBJ_cGetGlyphs),
    reinterpret_cast<const void*>(&FONTOBJ_pxoGetXform),
    reinterpret_cast<const void*>(&STROBJ_vEnumStart),
    reinterpret_cast<const void*>(&STROBJ_bEnum),
    reinterpret_cast<const void*>(&EngStrokePath),
    reinterpret_cast<const void*>(&EngFillPath),
    reinterpret_cast<const void*>(&EngStrokeAndFillPath),
    reinterpret_cast<const void*>(&EngLineTo),
    reinterpret_cast<const void*>(&EngTextOut),
};

// A null error means the caller wants no text, as when FromEntry binds a driver.
void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

} // namespace

namespace tsengine {

std::unique_ptr<Driver> Driver::Load(std::u16string_view windowsPath, std::string* error) {
    // The path is mapped to a host path first; a refused one never reaches dlopen.
    auto path = detail::EnginePath(windowsPath);
    if (!path) {
        SetError(error, "path refused by the root");
        return nullptr;
    }
    // RTLD_NOW makes an unresolved symbol fail here rather than at the first call into the driver.
    // RTLD_LOCAL keeps the image's symbols from resolving references in images loaded later, so
    // several drivers can export the same DDI names.
    void* image = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    if (image == nullptr) {
        const char* why = ::dlerror();
        SetError(error, why ? why : "dlopen failed");
        return nullptr;
    }
    auto entry = reinterpret_cast<PFN_DrvEnableDriver>(::dlsym(image, "DrvEnableDriver"));
    std::unique_ptr<Driver> driver(new Driver());
    // From here the Driver owns the image, so the early returns below close it through the
    // destructor.
    driver->image_ = image;
    driver->path_ = windowsPath;
    if (entry == nullptr) {
        SetError(error, "no DrvEnableDriver");
        return nullptr;
    }
    if (!driver->Bind(entry, error)) {
        return nullptr;
    }
    return driver;
}

std::unique_ptr<Driver> Driver::FromEntry(PFN_DrvEnableDriver entry,
                                          std::u16string_view windowsPath) {
    std::unique_ptr<Driver> driver(new Driver());
    driver->path_ = windowsPath;
    // No image_ is set on this route, since the entry point is already part of the process. The
    // reason for a failed Bind is dropped and the caller sees only null.
    if (entry == nullptr || !driver->Bind(entry, nullptr)) {
        return nullptr;
    }
    return driver;
}

bool Driver::Bind(PFN_DrvEnableDriver entry, std::string* error) {
    // Zeroed, so that a driver which succeeds without filling in its table yields an empty
    // function list.
    DRVENABLEDATA ded{};
    if (!entry(DDI_DRIVER_VERSION_NT5, sizeof ded, &ded)) {
        SetError(error, "DrvEnableDriver failed");
        return false;
    }
    version_ = ded.iDriverVersion;
    if (ded.pdrvfn != nullptr) {
        // The table is copied, but the copied entries still point at code in the driver's image.
        functions_.assign(ded.pdrvfn, ded.pdrvfn + ded.c);
    }
    return true;
}

Driver::~Driver() {
    // Closing the image can unmap the code behind functions_, so a device must be disabled before
    // its driver goes away.
    if (image_ != nullptr) {
        ::dlclose(image_);
    }
}

PFN Driver::Function(ULONG index) const {
    // The first entry with the index wins if a table lists it twice. Null means the driver does
    // not offer the function, which callers must test before calling.
    for (const DRVFN& fn : functions_) {
        if (fn.iFunc == index) {
            return fn.pfn;
        }
    }
    return nullptr;
}

Device::Device(const Driver& driver, DeviceSetup setup)
    : driver_(driver), setup_(std::move(setup)) {
    // setup has been moved from, so only setup_ may be read here.
    if (setup_.dataFile.empty()) {
        setup_.dataFile = std::u16string(kDriverDirectory) + u"\\NQGDIUI.DAT";
    }
    // Non-zero so that a test sees whether the driver cleared them.
    for (auto& p : patterns_) {
        p = reinterpret_cast<HSURF>(static_cast<uintptr_t>(0xBAD0));
    }
}

Device::~Device() {
    Disable();
}

bool Device::Enable() {
    auto enable = reinterpret_cast<PFN_DrvEnablePDEV>(driver_.Function(INDEX_DrvEnablePDEV));
    // Enabling twice is refused: a second PDEV would overwrite dhpdev_ and the first could no
    // longer be disabled.
    if (enable == nullptr || dhpdev_ != nullptr) {
        return false;
    }
    // Like the engine it stands for, the caller hands a driver only a DEVMODE
    // whose own sizes lie inside the buffer that holds it.
    DEVMODEW* pdm = nullptr;
    if (!setup_.devmode.empty()) {
        const size_t have = setup_.devmode.size();
        // dmSize and dmDriverExtra lie before dmFields, so a buffer that reaches past dmFields is
        // long enough for both to be read below.
        if (have < offsetof(DEVMODEW, dmFields) + sizeof(DWORD)) {
            return false;
        }
        pdm = reinterpret_cast<DEVMODEW*>(setup_.devmode.data());
        // The driver's private data follows the public part, so both together must fit. A dmSize
        // of 220 with 100 extra bytes needs 320 and is refused in a buffer of 300. The sum is made
        // in size_t and cannot wrap.
        if (pdm->dmSize < offsetof(DEVMODEW, dmFields) + sizeof(DWORD) ||
            static_cast<size_t>(pdm->dmSize) + pdm->dmDriverExtra > have) {
            return false;
        }
    }
    // The HDEV has to exist with its names and functions before the driver is called, because
    // DrvEnablePDEV receives it and may ask the engine for the driver name or data file at once.
    hdev_ = CreateDevice(driver_.Path(), setup_.dataFile);
    SetDeviceFunctions(hdev_, driver_.Functions());
    // The driver gets writable copies that live only until this method returns, so setup_ keeps
    // its strings whatever the driver does to them.
    std::u16string deviceName = setup_.deviceName;
    std::u16string port = setup_.port;
    dhpdev_ = enable(pdm, port.data(), HS_DDI_MAX, patterns_, sizeof gdiInfo_,
                     reinterpret_cast<ULONG*>(&gdiInfo_), sizeof devInfo_, &devInfo_, hdev_,
                     deviceName.data(), setup_.hPrinter);
    // A failed enable takes the HDEV back as well, which leaves the device as it was and allows
    // another attempt.
    if (dhpdev_ == nullptr) {
        DeleteDevice(hdev_);
        hdev_ = nullptr;
        return false;
    }
    // DrvCompletePDEV is optional and only makes sense once the PDEV exists, as it tells the
    // driver the engine's handle for it.
    if (auto complete =
            reinterpret_cast<PFN_DrvCompletePDEV>(driver_.Function(INDEX_DrvCompletePDEV))) {
        complete(dhpdev_, hdev_);
    }
    return true;
}

HSURF Device::EnableSurface() {
    auto enable = reinterpret_cast<PFN_DrvEnableSurface>(driver_.Function(INDEX_DrvEnableSurface));
    // A second call returns null, not the surface already enabled. If the driver itself returns
    // null, hsurf_ stays null and the call can be repeated.
    if (enable == nullptr || dhpdev_ == nullptr || hsurf_ != nullptr) {
        return nullptr;
    }
    hsurf_ = enable(dhpdev_);
    return hsurf_;
}

void Device::DisableSurface() {
    auto disable =
        reinterpret_cast<PFN_DrvDisableSurface>(driver_.Function(INDEX_DrvDisableSurface));
    if (disable != nullptr && dhpdev_ != nullptr && hsurf_ != nullptr) {
        disable(dhpdev_);
    }
    // The handle is forgotten even when the driver has no DrvDisableSurface, so EnableSurface can
    // run again.
    hsurf_ = nullptr;
}

ULONG Device::Escape(ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut) {
    auto escape = reinterpret_cast<PFN_DrvEscape>(driver_.Function(INDEX_DrvEscape));
    if (escape == nullptr) {
        return 0;
    }
    // The engine hands escapes the surface object of the device.
    SURFOBJ so{};
    SURFOBJ* pso = hsurf_ ? EngLockSurface(hsurf_) : nullptr;
    if (pso == nullptr) {
        // With no surface to lock, the driver gets a zeroed SURFOBJ that carries only the two
        // device handles and is gone once the escape returns.
        pso = &so;
    }
    pso->dhpdev = dhpdev_;
    pso->hdev = hdev_;
    return escape(pso, iEsc, cjIn, pvIn, cjOut, pvOut);
}

void Device::Disable() {
    // Makes a second call harmless, which the destructor relies on after an explicit Disable.
    if (dhpdev_ == nullptr) {
        return;
    }
    // Tear-down reverses set-up: the surface belongs to the PDEV and goes first, then the PDEV.
    // The HDEV goes last, so that the driver can still use it while disabling.
    DisableSurface();
    if (auto disable =
            reinterpret_cast<PFN_DrvDisablePDEV>(driver_.Function(INDEX_DrvDisablePDEV))) {
        disable(dhpdev_);
    }
    dhpdev_ = nullptr;
    DeleteDevice(hdev_);
    hdev_ = nullptr;
}

} // namespace tsengine
