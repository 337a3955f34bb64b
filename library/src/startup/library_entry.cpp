/*
 * Brings a process into and out of the shared context. AttachProcess maps the context file and,
 * inside the file's set-up callback, binds the port library and fills a context that no process
 * has filled yet. The filling resets the state words and program slots first, then reads the
 * settings and last the directories, which need the settings path stored just before.
 * DetachProcess undoes this in reverse, giving up the port while its library is still bound.
 * Process().shared marks the attached state throughout.
 */
#include "library_entry.h"

#include "ini_checks.h"
#include "library_log.h"
#include "nqgdi_ini.h"
#include "port.h"
#include "process_context.h"
#include "settings_text.h"
#include "shared_flags.h"
#include "ts_root.h"

#include <cstring>
#include <string>

namespace tslib {
namespace {

constexpr UINT kSystemDirRoom = 144;

struct SlotDefault {
    int slot;
    const char* ownerName;
};
// Slots not listed here are left with an empty name by ResetSlots. The slot indexes slotOwnerName
// unchecked, so it must stay below PROGRAM_SLOT_COUNT.
constexpr SlotDefault kOwnerNames[] = {
    {0, "SPOOLER"}, {12, "SPOOLER"}, {3, "TPSD"}, {4, "TPSD"}, {9, "TSLIB"}};

std::string SystemDirectory() {
    char dir[kSystemDirRoom] = {};
    UINT length = GetSystemDirectoryA(dir, kSystemDirRoom);
    // On success the length leaves out the terminator, so at most 143 fits; a buffer too small
    // yields the size needed, 144 or more. Both failures become an empty string.
    if (length == 0 || length >= kSystemDirRoom) {
        return {};
    }
    return std::string(dir, length);
}

int IniInt(const char* section, const char* key, int fallback, const char* iniPath) {
    return IniNumber(section, key, fallback, iniPath);
}

// Must run before ReadSettings: it clears gdiJobSettings, which ReadSettings then fills from the
// file.
void ResetStateWords(SharedContext& ctx) {
    ctx.mailboxBusy[0] = 0;
    ctx.mailboxBusy[1] = 0;
    ctx.printerJobType = 0;
    ctx.jobState = 0;
    ctx.activeJobKind = 0;
    ctx.deleteWhileIdle = 0;
    ctx.deleteRequested = 0;
    ctx.deleteFromDisplay = 0;
    ctx.clearUnitErrorRequested = 0;
    ctx.portBusy = 0;
    ctx.jobLock = 0;
    ctx.waitingForPrinter = 0;
    ctx.statusNumber = 0;
    ctx.notifiedStatus = 0;
    ctx.resumeRequested = 0;
    ctx.resumeAcknowledge = 0;
    ctx.reprintPending = 0;
    ctx.reprintInProgress = 0;
    ctx.printingSheetFile = 0;
    ctx.paperInfoWord = 0;
    ctx.blankPageFlag = 0;
    ctx.jobPortHandle = 0;
    ctx.pageBufferBlock = 0;
    ctx.gdiJobSettings = 0;
    ctx.detectedModel = 0;
    ctx.identifiedByPjl = 0;
    ctx.warningOncePerJob = 0;
    ctx.statusNeedsNotice = 0;
    ctx.statusPausesJob = 0;
    ctx.statusIsFault = 0;
    ctx.statusMayClear = 0;
    ctx.statusFourSeen = 0;
    ctx.statusFourHandled = 0;
    ctx.statusWord = 0;
    ctx.statusWordA = 0;
    ctx.statusWordB = 0;
    // From here on come the words that start at something other than zero, which a freshly zeroed
    // view does not supply.
    ctx.protocolMode = 1;
    ctx.warningArmed = 1;
    ctx.spareA[0] = 1;
    ctx.spareA[1] = 0;
    ctx.spareA[2] = 0;
    ctx.spareB[0] = 1;
    ctx.spareB[1] = 0;
    ctx.spareD = 1;
    ctx.lastPjlCode = INITIAL_PJL_CODE;
    ctx.ioSpeed = INITIAL_IO_SPEED;
    ctx.ioSpeedSecond = INITIAL_IO_SPEED_SECOND;
}

void ResetSlots(SharedContext& ctx) {
    for (int slot = 0; slot < PROGRAM_SLOT_COUNT; ++slot) {
        ctx.slotWindow[slot] = 0;
        ctx.slotLaunching[slot] = 0;
        ctx.slotFailureText[slot] = 0;
    }
    // Set after the loop, which would clear them again; the other slots keep 0.
    ctx.slotFailureText[PROGRAM_SLOT_CONTROL] = 5505;
    ctx.slotFailureText[PROGRAM_SLOT_STATUS_DISPLAY] = 5504;
    std::memset(ctx.slotOwnerName, 0, sizeof ctx.slotOwnerName);
    for (const auto& entry : kOwnerNames) {
        CopyBounded(ctx.slotOwnerName[entry.slot], entry.ownerName);
    }
}

void ReadSettings(SharedContext& ctx, const std::string& systemDir) {
    namespace ini = nqgdi_ini;
    // Stored first, because the reads below and those in ReadDirectories take the path from the
    // context.
    CopyBounded(ctx.iniPath, (systemDir + "\\" + ini::FileName).c_str());
    const char* path = ctx.iniPath;
    CheckSettingsFile(path);

    ctx.printerCap =
        static_cast<uint32_t>(IniInt(ini::Options::Section, ini::Options::PrinterCap, 0, path));
    // PaperSourceCap is read only beside a nonzero PrinterCap; otherwise it counts as 0.
    ctx.paperSourceCap = ctx.printerCap != 0
                             ? static_cast<uint32_t>(IniInt(ini::Options::Section,
                                                            ini::Options::PaperSourceCap, 0, path))
                             : 0;
    ctx.ubtOption =
        static_cast<uint32_t>(IniInt(ini::Options::Section, ini::Options::Ubt, 0, path));

    GetPrivateProfileStringA(ini::NetOptions::Section, ini::NetOptions::JobNotifications, "",
                             ctx.notificationText, sizeof ctx.notificationText, path);
    // Both keys are read into the same buffer, so the first word must be taken out before the
    // second read overwrites it.
    uint32_t jobWord = NotificationWord(ctx.notificationText);
    GetPrivateProfileStringA(ini::NetOptions::Section, ini::NetOptions::PrinterNotifications, "",
                             ctx.notificationText, sizeof ctx.notificationText, path);
    uint32_t printerWord = NotificationWord(ctx.notificationText);
    // Job half high, printer half low: job 1 and printer 2 give 0x00010002. SetPrtJobAckSettings
    // splits the word the same way.
    ctx.prtJobAckSettings = jobWord << 16 | printerWord;

    ctx.lastJobId =
        static_cast<uint32_t>(IniInt(ini::Spooler::Section, ini::Spooler::LastJobID, 1, path));
    ctx.pageProtectDefault = static_cast<uint32_t>(
        IniInt(ini::PrinterStyle::Section, ini::PrinterStyle::PageProtect, 0, path));
    ctx.idleInterval = static_cast<uint32_t>(
        IniInt(ini::PrinterStyle::Section, ini::PrinterStyle::IdleInterval, 15, path));
    // The field has 16 bits, so a larger number keeps its low half: 65704 is stored as 168.
    ctx.gdiJobSettings = static_cast<uint16_t>(
        IniInt(ini::NetServers::Section, ini::NetServers::GDIJobSettings, 168, path) & 0xFFFF);
}

void ReadDirectories(SharedContext& ctx) {
    namespace ini = nqgdi_ini;
    // IniField has already refused a text that does not fit, so CopyBounded cuts nothing here.
    CopyBounded(ctx.spoolDir, IniField(ini::Spooler::Section, ini::Spooler::SpoolDir,
                                       "E:\\Spooltest", sizeof ctx.spoolDir, true, ctx.iniPath)
                                  .c_str());
    ctx.spoolDirLength = static_cast<uint32_t>(std::strlen(ctx.spoolDir));
    // GetUniqueFileName puts its own backslash after the directory, so one at the end is dropped
    // and the length kept in step: "C:\SPOOL\" goes from 9 characters to 8.
    if (ctx.spoolDirLength >= 1 && ctx.spoolDir[ctx.spoolDirLength - 1] == '\\') {
        ctx.spoolDir[--ctx.spoolDirLength] = '\0';
    }
    CopyBounded(ctx.targetDir, IniField(ini::Directory::Section, ini::Directory::TARGETDIR, "",
                                        sizeof ctx.targetDir, true, ctx.iniPath)
                                   .c_str());
}

} // namespace

void InitSharedContext() {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return;
    }
    ResetStateWords(*ctx);
    ResetSlots(*ctx);
    ReadSettings(*ctx, SystemDirectory());
    ReadDirectories(*ctx);
    ctx->portRegister[0] = REGISTER_DATA;
    ctx->portRegister[1] = REGISTER_STATUS;
    ctx->portRegister[2] = REGISTER_CONTROL;
}

BOOL AttachProcess(HINSTANCE module) {
    auto& process = Process();
    // A repeated attach succeeds without being counted, so a single DetachProcess ends it.
    if (process.shared != nullptr) {
        return TRUE;
    }
    std::string systemDir = SystemDirectory();
    if (systemDir.empty()) {
        return FALSE;
    }
    // A link at the file's own name is not followed by the translation; the
    // context file then finds it in the system directory and replaces it.
    auto host = tsroot::HostPath(systemDir + "\\MapFile.tmp");
    if (!host) {
        if (auto dir = tsroot::HostPath(systemDir)) {
            host = *dir / "MapFile.tmp";
        } else {
            LogLine("MapFile.tmp", "the system directory " + systemDir + " is not in the root");
            return FALSE;
        }
    }
    bool attached = process.file.Attach(*host, SHARED_CONTEXT_SIZE, [&](void* view, bool) {
        // Set before the context is filled, because InitSharedContext finds it through Shared().
        process.shared = static_cast<SharedContext*>(view);
        process.module = module;
        if (LoadPortLibrary() == 0) {
            process.shared = nullptr;
            return false;
        }
        SharedContext& ctx = *process.shared;
        // A marker only: the module handle itself is this process's (process.module).
        ctx.libraryModule = 1;
        // A zeroed view has port id 0, so the first process fills the context and sets 0x21; later
        // ones find 0x21 and leave the live state alone. The file's gate is held meanwhile, so
        // none sees it half filled.
        if (ctx.portChannel.portId == 0) {
            ctx.portChannel.portId = LIBRARY_PORT_ID;
            InitSharedContext();
        }
        return true;
    });
    // The callback leaves process.module set when the port library does not load, so it is cleared
    // here together with the rest.
    if (!attached) {
        FreePortLibrary();
        process.shared = nullptr;
        process.module = nullptr;
        return FALSE;
    }
    return TRUE;
}

void DetachProcess() {
    auto& process = Process();
    if (process.shared == nullptr) {
        return;
    }
    if (process.reservedChannel != 0) {
        // Nested reservations are cut down to one, so that a single ReleasePort ends the hold.
        // This happens while the port library is bound and the context mapped.
        process.reservationDepth = 1;
        ReleasePort();
    }
    FreePortLibrary();
    if (process.stringModule != nullptr) {
        FreeLibrary(process.stringModule);
        process.stringModule = nullptr;
    }
    process.file.Detach();
    // The view is gone after Detach; null makes Shared() report that and lets a later
    // AttachProcess start afresh.
    process.shared = nullptr;
    process.module = nullptr;
}

// Reads the file at each call instead of keeping the value in the context. Without a context the
// answer is 0, which a key may also hold.
int ReadDuplexSetting(uint16_t selector) {
    namespace ini = nqgdi_ini;
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return 0;
    }
    const char* section = ini::PrinterStyle::Section;
    switch (selector) {
    case 1:
        return IniInt(section, ini::PrinterStyle::SecondDuplexing, 2, ctx->iniPath);
    case 2:
        return IniInt(section, ini::PrinterStyle::ManualDuplexing, 0, ctx->iniPath);
    default:
        return IniInt(section, ini::PrinterStyle::Duplexing, 2, ctx->iniPath);
    }
}

} // namespace tslib
