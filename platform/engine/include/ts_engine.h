// The engine stand-in's own surface: test hooks and the engine caller that
// loads a printer graphics driver and runs its device set-up.
//
// Notes on the engine's behaviour that drivers rely on:
// - A Windows path names a file of the root (tsroot::HostPath). A bare file
//   name (no directory, no drive) is looked up in the system directory
//   C:\WINNT\system32, as the engine finds kernel images there.
// - EngFindResource reads the resources of a mapped resource module. For a
//   module that is a code image (the driver's own TSGDI.DLL), the resources are
//   those of the resource module with the same name and the extension .RES
//   beside it (TSGDI.RES).
// - Each semaphore also excludes the semaphore with the same creation number
//   in other processes: the n-th EngCreateSemaphore of a process takes an
//   flock on <root>/locks/engine-semaphore-<n>.lock while it is held. A driver
//   creates its semaphores once per load in a fixed order, so its data-file
//   semaphore is the same lock in every printing process.
// - EngQueryLocalTime gives the host's local time unless a test fixed it.
// - EngMultiByteToUnicodeN widens each byte as Latin-1.
#pragma once

#include "winddi.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tsengine {

// ---- Test hooks -----------------------------------------------------------

// When set, an EngAllocMem for which the filter answers true fails (NULL).
using AllocFilter = std::function<bool(ULONG size, ULONG tag)>;
void SetAllocFailure(AllocFilter filter);
void ClearAllocFailure();
// Pool blocks not yet freed, and the tag of one (0 when unknown).
size_t LiveAllocations();
ULONG AllocationTag(const void* p);

// Fixes the time EngQueryLocalTime answers; nullopt returns to the host clock.
void SetLocalTime(std::optional<ENG_TIME_FIELDS> time);

// Objects alive in the engine's tables.
size_t LiveModules();
size_t LiveSurfaces();
size_t LivePalettes();

struct SurfaceInfo {
    SIZEL size;
    LONG lDelta;
    ULONG iFormat;
    FLONG fl;
    PVOID pvBits;
    HDEV hdevAssociated; // nullptr until EngAssociateSurface
    FLONG flHooks;
};
std::optional<SurfaceInfo> DescribeSurface(HSURF hsurf);
std::optional<ULONG> PaletteMode(HPALETTE hpal);

// ---- Printers -------------------------------------------------------------

// Where EngWritePrinter puts the bytes of one printer handle. The sink sets
// *taken to the bytes it took (fewer than offered is a short write) and
// answers false when the write failed.
using PrinterSink = std::function<bool(std::span<const BYTE> bytes, ULONG* taken)>;
// Sets the sink of a printer handle; an empty sink restores the default,
// which appends to PrinterFile(hPrinter).
void SetPrinterSink(HANDLE hPrinter, PrinterSink sink);
// The default sink's file: <root>/printers/<handle in hex>.prn.
std::filesystem::path PrinterFile(HANDLE hPrinter);
// What EngCheckAbort answers for the surfaces associated with a device.
void SetJobAborted(HDEV hdev, bool aborted);

// ---- Devices --------------------------------------------------------------

// The driver directory of this system's installation.
inline constexpr char16_t kDriverDirectory[] = u"C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3";

// A device of the engine: what EngGetDriverName and EngGetPrinterDataFileName
// answer for it. Both are Windows paths.
HDEV CreateDevice(std::u16string_view driverPath, std::u16string_view dataFile);
void DeleteDevice(HDEV hdev);

// ---- The engine caller -----------------------------------------------------

// A driver bound through its DrvEnableDriver.
class Driver {
  public:
    // Loads a driver image by Windows path (dlopen of the file in the root)
    // and binds it; nullptr with a reason in *error when that fails.
    static std::unique_ptr<Driver> Load(std::u16string_view windowsPath,
                                        std::string* error = nullptr);
    // Binds a driver linked into this process; windowsPath is what the engine
    // reports as the driver's name.
    static std::unique_ptr<Driver> FromEntry(PFN_DrvEnableDriver entry,
                                             std::u16string_view windowsPath);
    ~Driver();
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;

    const std::u16string& Path() const { return path_; }
    ULONG Version() const { return version_; }
    const std::vector<DRVFN>& Functions() const { return functions_; }
    // The entry point with this DDI index, nullptr when the driver has none.
    PFN Function(ULONG index) const;

  private:
    Driver() = default;
    bool Bind(PFN_DrvEnableDriver entry, std::string* error);

    void* image_ = nullptr;
    std::u16string path_;
    ULONG version_ = 0;
    std::vector<DRVFN> functions_;
};

// What a device is set up with.
struct DeviceSetup {
    // The caller's DEVMODE: the public part and whatever follows it. Empty
    // means none. As the engine does, Enable refuses a DEVMODE whose dmSize
    // cannot hold its own header or whose dmSize + dmDriverExtra exceed the
    // buffer, so a driver may read that many bytes.
    std::vector<BYTE> devmode;
    std::u16string deviceName = u"RL-Q4800";
    std::u16string port = u"GDI1:";
    // The printer data file; empty gives <driver directory>\NQGDIUI.DAT.
    std::u16string dataFile;
    HANDLE hPrinter = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x5150));
};

// One printer device context: enable, complete, surface, escapes, disable.
class Device {
  public:
    Device(const Driver& driver, DeviceSetup setup);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    // DrvEnablePDEV then DrvCompletePDEV; false when the driver refused.
    bool Enable();
    HSURF EnableSurface();
    void DisableSurface();
    ULONG Escape(ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut, PVOID pvOut);
    // DrvDisableSurface (when enabled) and DrvDisablePDEV.
    void Disable();

    DHPDEV Pdev() const { return dhpdev_; }
    HDEV Hdev() const { return hdev_; }
    HSURF Surface() const { return hsurf_; }
    const GDIINFO& GdiInfo() const { return gdiInfo_; }
    const DEVINFO& DevInfo() const { return devInfo_; }
    // The caller's DEVMODE as the driver left it (the device name is written back).
    std::vector<BYTE>& Devmode() { return setup_.devmode; }
    HSURF Pattern(size_t i) const { return patterns_[i]; }

  private:
    const Driver& driver_;
    DeviceSetup setup_;
    HDEV hdev_ = nullptr;
    DHPDEV dhpdev_ = nullptr;
    HSURF hsurf_ = nullptr;
    GDIINFO gdiInfo_{};
    DEVINFO devInfo_{};
    HSURF patterns_[HS_DDI_MAX]{};
};

} // namespace tsengine
