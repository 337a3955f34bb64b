// The settings exports: printer type, page protect, directories, job and
// notification settings, print priority, job numbers and spool-file names.
#include "nqtslib.h"

#include "library_entry.h"
#include "nqgdi_ini.h"
#include "process_context.h"
#include "settings_text.h"
#include "shared_flags.h"

#include <windows.h>

#include <atomic>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace {

namespace ini = nqgdi_ini;
using tslib::Shared;
using tslib::SharedContext;

// GetTSFWDirPath is given no buffer size: its callers must provide at least this many bytes.
constexpr size_t kDirPathRoom = 150;
constexpr UINT kSystemDirRoom = 144;
// Holds the longest name: 143 characters of spool directory, 14 of "\SPOOL8000.TMP" and the
// terminator make 158.
constexpr size_t kUniqueNameRoom = 160;
constexpr uint32_t kSpoolNames = 32768;

BOOL WriteDecimal(const char* section, const char* key, long long value, const char* iniPath) {
    std::string text = std::to_string(value);
    return WritePrivateProfileStringA(section, key, text.c_str(), iniPath);
}

// The settings file: the context's path, or the system directory's file when
// the library is not attached.
std::string IniPath() {
    if (SharedContext* ctx = Shared()) {
        return ctx->iniPath;
    }
    char dir[kSystemDirRoom] = {};
    UINT length = GetSystemDirectoryA(dir, kSystemDirRoom);
    if (length == 0 || length >= kSystemDirRoom) {
        return {};
    }
    return std::string(dir, length) + "\\" + ini::FileName;
}

// Cuts the text to room - 1 characters and terminates it. Passing it through "%s" keeps a percent
// sign in a path from being read as a format.
void CopyOut(LPSTR dst, size_t room, const std::string& text) {
    std::snprintf(dst, room, "%s", text.c_str());
}

// One random generator per process, seeded once.
uint32_t RandomName() {
    static std::mt19937 generator{std::random_device{}()};
    return std::uniform_int_distribution<uint32_t>(0, kSpoolNames - 1)(generator);
}

} // namespace

extern "C" {

// Reads the file at each call, attached or not, and refreshes configuredModel when there is a
// context to hold it.
WORD WINAPI GetPrinterType(void) {
    std::string path = IniPath();
    auto model = static_cast<WORD>(
        GetPrivateProfileIntA(ini::Printer::Section, ini::Printer::PrinterModel, 64, path.c_str()));
    if (SharedContext* ctx = Shared()) {
        ctx->configuredModel = model;
    }
    return model;
}

// Gives the model found at the printer, not the configured one that GetPrinterType reads; 0 also
// stands for a library that is not attached.
DWORD WINAPI SPOOLER_GetLocalPrinterID(void) {
    SharedContext* ctx = Shared();
    return ctx != nullptr ? ctx->detectedModel : 0;
}

BOOL WINAPI SetPageProtect(DWORD value) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return FALSE;
    }
    // The context changes first and keeps the new value even when the write to the file fails; the
    // return value speaks for the file alone.
    ctx->pageProtect = value;
    // Written as a signed number: 0xFFFFFFFF becomes "-1".
    return WriteDecimal(ini::PrinterStyle::Section, ini::PrinterStyle::PageProtect,
                        static_cast<int32_t>(value), ctx->iniPath);
}

DWORD WINAPI GetPageProtect(void) {
    SharedContext* ctx = Shared();
    return ctx != nullptr ? ctx->pageProtect : 0;
}

void WINAPI GetTSFWDirPath(WORD kind, LPSTR dst) {
    if (dst == nullptr) {
        return;
    }
    SharedContext* ctx = Shared();
    std::string targetDir = ctx != nullptr ? ctx->targetDir : "";
    switch (kind) {
    case 2:
        CopyOut(dst, kDirPathRoom, ctx != nullptr ? ctx->spoolDir : "");
        break;
    case 3:
        // A result of 144 or more is the size needed, not a length: the path did not fit, so the
        // caller gets an empty text.
        if (GetWindowsDirectoryA(dst, kSystemDirRoom) >= kSystemDirRoom) {
            dst[0] = '\0';
        }
        break;
    case 4:
        if (GetSystemDirectoryA(dst, kSystemDirRoom) >= kSystemDirRoom) {
            dst[0] = '\0';
        }
        break;
    case 5:
        CopyOut(dst, kDirPathRoom, targetDir + "\\HELP");
        break;
    default:
        CopyOut(dst, kDirPathRoom, targetDir);
        break;
    }
}

DWORD WINAPI QueryJobSettings(DWORD kind) {
    SharedContext* ctx = Shared();
    if (kind != JOB_SETTINGS_KIND_GDI || ctx == nullptr) {
        return 0;
    }
    return ctx->gdiJobSettings;
}

// The result has three meanings: another kind is handed back unchanged, 0 comes back when not
// attached, and otherwise it tells whether the last write, that of IdleInterval, succeeded.
DWORD WINAPI SetJobSettings(DWORD kind, DWORD value) {
    SharedContext* ctx = Shared();
    if (kind != JOB_SETTINGS_KIND_GDI) {
        return kind;
    }
    if (ctx == nullptr) {
        return 0;
    }
    // Only the low 16 bits are kept, and the file gets the kept value: 0x100A8 is stored and
    // written as 168.
    ctx->gdiJobSettings = static_cast<uint16_t>(value & 0xFFFF);
    WriteDecimal(ini::NetServers::Section, ini::NetServers::GDIJobSettings, ctx->gdiJobSettings,
                 ctx->iniPath);
    // The power-save bit is tested in the caller's full value and decides the idle interval in the
    // file; ctx->idleInterval is not touched here.
    return WritePrivateProfileStringA(ini::PrinterStyle::Section, ini::PrinterStyle::IdleInterval,
                                      (value & GDIJOB_POWER_SAVE) != 0 ? "15" : "0", ctx->iniPath);
}

DWORD WINAPI GetPrtJobAckSettings(void) {
    SharedContext* ctx = Shared();
    return ctx != nullptr ? tslib::LoadFlag(ctx->prtJobAckSettings) : 0;
}

BOOL WINAPI SetPrtJobAckSettings(DWORD word) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return FALSE;
    }
    tslib::StoreFlag(ctx->prtJobAckSettings, word);
    // The low half belongs to the printer key and the high half to the job key, as ReadSettings
    // joins them: 0x00010002 writes printer 2 and job 1. Only the second write decides the result.
    WriteDecimal(ini::NetOptions::Section, ini::NetOptions::PrinterNotifications, LOWORD(word),
                 ctx->iniPath);
    return WriteDecimal(ini::NetOptions::Section, ini::NetOptions::JobNotifications, HIWORD(word),
                        ctx->iniPath);
}

// The priority has no copy in the context: it is read from the file at each call, so this works
// without an attached library too.
DWORD WINAPI GetPrintPri(void) {
    std::string path = IniPath();
    return GetPrivateProfileIntA(ini::Options::Section, ini::Options::PrintPriority, 1,
                                 path.c_str());
}

BOOL WINAPI SetPrintPri(DWORD value) {
    std::string path = IniPath();
    return WriteDecimal(ini::Options::Section, ini::Options::PrintPriority,
                        static_cast<int32_t>(value), path.c_str());
}

// Kind 3 is answered even when not attached. Kind 0 packs the low byte of printerCap above
// paperSourceCap: 0x105 and 2 give 0x00050002.
DWORD WINAPI GetServerCap(WORD kind) {
    SharedContext* ctx = Shared();
    if (kind == 3) {
        return 3;
    }
    if (kind != 0 || ctx == nullptr) {
        return 0;
    }
    uint32_t cap = ctx->printerCap & 0xFF;
    // Values below 3 are reported as 0 in the upper half; the paper source half is still given.
    if (cap < 3) {
        cap = 0;
    }
    return cap << 16 | ctx->paperSourceCap;
}

DWORD WINAPI AcquireAJobID(void) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        // 0 is never handed out as a job number, so it can mean that the library is not attached.
        return 0;
    }
    // Numbers run from 1 to the largest positive 32-bit value and then start
    // again at 1; two processes asking at once get different numbers.
    std::atomic_ref<uint32_t> last(ctx->lastJobId);
    uint32_t previous = last.load();
    uint32_t next = 0;
    do {
        // Values from 0x80000000 up turn negative here and restart at 1 as well: 41 gives 42,
        // 2147483647 gives 1. When another process was quicker, the failed exchange reloads
        // previous and next is worked out anew.
        auto signedPrevious = static_cast<int32_t>(previous);
        next = signedPrevious < 0 || signedPrevious == std::numeric_limits<int32_t>::max()
                   ? 1
                   : static_cast<uint32_t>(signedPrevious + 1);
    } while (!last.compare_exchange_weak(previous, next));
    // Saved so that ReadSettings can continue the count when the context is next filled.
    WriteDecimal(ini::Spooler::Section, ini::Spooler::LastJobID, next, ctx->iniPath);
    return next;
}

// The caller's buffer must hold 160 bytes. Success is -1, failure 0 with an empty path.
INT WINAPI GetUniqueFileName(LPSTR path) {
    SharedContext* ctx = Shared();
    if (path == nullptr) {
        return 0;
    }
    path[0] = '\0';
    if (ctx == nullptr) {
        return 0;
    }
    // Start at a random name and try each of the names once: the name is
    // ours when we create the file, so no other caller can take it meanwhile.
    uint32_t start = RandomName();
    for (uint32_t i = 0; i < kSpoolNames; ++i) {
        // The remainder wraps the search round: a start of 32767 tries SPOOL8000.TMP first and
        // SPOOL1.TMP next.
        uint32_t number = (start + i) % kSpoolNames + 1;
        char name[kUniqueNameRoom];
        int length = std::snprintf(name, sizeof name, "%s\\SPOOL%X.TMP", ctx->spoolDir, number);
        if (length < 0 || static_cast<size_t>(length) >= sizeof name) {
            return 0;
        }
        HANDLE file = CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            // The empty file stays on disk, which is what keeps the name reserved for the caller.
            CloseHandle(file);
            std::snprintf(path, kUniqueNameRoom, "%s", name);
            return -1;
        }
        DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
            return 0; // the directory cannot take files: no name will do
        }
    }
    // Reached only when all 32768 names are taken.
    return 0;
}

INT WINAPI GetTotalPortNumber(void) {
    return 3;
}

// Codes 1 and 2 share one result. Known codes give a nonzero value, so 0 marks an unknown one.
DWORD WINAPI JobRes2PrtCap(DWORD resolutionCode) {
    switch (resolutionCode) {
    case 0:
        return 1;
    case 1:
    case 2:
        return 3;
    case 3:
        return 2;
    default:
        return 0;
    }
}

} // extern "C"
