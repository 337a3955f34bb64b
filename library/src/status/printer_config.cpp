// The configuration exports of the programs: printer model, queue and
// firmware version, default printer, the page engine's job type, the job's
// state and whether the port is in use.
#include "coordination.h"
#include "nqgdi_ini.h"
#include "nqtslib.h"
#include "port.h"
#include "port_turn.h"
#include "printer_status.h"
#include "process_context.h"
#include "shared_flags.h"

#include <nqmfpl.h>
#include <windows.h>

#include <cstring>
#include <string>

namespace tslib {
namespace {

// Answers programs that ask about the printer, its queue and its use, and changes the default
// printer. GetPrinterConfiguration and UpdatePrinterModel may talk to the printer: they wait until
// it is idle, reserve the port for a bounded time and then call the identification routines. The
// other exports work from the shared record, the flags, the channel owner or the registry.
// detectedModel links them, with the configured model standing in while it is 0.
constexpr UINT kBusyQuestion = 5503;
constexpr uint32_t kBusyWaitBoundMs = 60000;
constexpr uint32_t kBusyPollMs = 300;
constexpr uint32_t kReserveBoundMs = 6000;
constexpr int kIdentifyAttempts = 3;
constexpr uint32_t kIdentifyPauseMs = 1000;
constexpr DWORD kRegValueRoom = 144;
constexpr size_t kQueueRoom = 144;
constexpr char kPrintersKey[] = "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";
constexpr char kWindowsKey[] = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";
constexpr uint16_t kJobTypeHoldsPort = 5;

bool PrinterBusy() {
    return ReadOwnedFlag(OwnedFlag::JobState) != 0 || ReadOwnedFlag(OwnedFlag::PortBusy) != 0;
}

// A busy printer: the user is asked once. Yes waits, pumping, for a while;
// false when the user declined or the printer stayed busy.
bool WaitForIdlePrinter() {
    if (!PrinterBusy()) {
        return true;
    }
    MessageBeep(0xFFFFFFFF);
    int answer =
        ShowLibMessage(kBusyQuestion, 2, nullptr, MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL);
    // Only No declines; any other result goes on to the wait.
    if (answer == IDNO) {
        return false;
    }
    const DWORD start = GetTickCount();
    while (PrinterBusy()) {
        // The unsigned difference stays right when the tick count wraps: from 0xFFFFFF00 to
        // 0x00000100 it gives 512 ms.
        if (GetTickCount() - start >= kBusyWaitBoundMs) {
            return false;
        }
        WaitPumping(kBusyPollMs);
    }
    return true;
}

bool KnownModel(uint32_t model) {
    return model == 68 || model == 69 || model == 70;
}

std::string ReadValue(HKEY key, const char* name) {
    // The buffer has one byte more than the registry is told of, so a value stored without its
    // ending zero is still terminated. A value longer than 144 bytes fails to read and comes back
    // empty.
    char value[kRegValueRoom + 1] = {};
    DWORD size = kRegValueRoom;
    DWORD type = 0;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
        ERROR_SUCCESS) {
        return {};
    }
    return std::string(value, strnlen(value, kRegValueRoom));
}

// Cuts the text to 143 characters so that the ending zero fits the 144 bytes callers must provide.
void CopyOut(char* out, std::string_view text) {
    size_t length = std::min(text.size(), kQueueRoom - 1);
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

} // namespace

// Accepts a null out, which lets GetPrinterConfiguration pass its argument on unchecked. When no
// queue matches, out receives the driver name, so a filled out does not prove that a queue exists.
void FindPrinterQueue(uint32_t model, char* out) {
    if (out == nullptr) {
        return;
    }
    out[0] = '\0';
    if (!KnownModel(model)) {
        model = GetPrinterType();
    }
    std::string_view driver = DriverNameOf(model);
    if (driver.empty()) {
        return; // no driver name is defined for such a model
    }
    HKEY printers = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kPrintersKey, 0, KEY_READ, &printers) == ERROR_SUCCESS) {
        char subkey[MAX_PATH] = {};
        for (DWORD i = 0; RegEnumKeyA(printers, i, subkey, sizeof subkey) == ERROR_SUCCESS; ++i) {
            HKEY queue = nullptr;
            if (RegOpenKeyExA(printers, subkey, 0, KEY_READ, &queue) != ERROR_SUCCESS) {
                continue;
            }
            std::string name = ReadValue(queue, "Name");
            ReadValue(queue, "Port");
            std::string queueDriver = ReadValue(queue, "Printer Driver");
            RegCloseKey(queue);
            // The driver name must match exactly. A backslash in the queue name, as in a network
            // path, or a comma in the key name rules the entry out.
            if (queueDriver == driver && !name.empty() && name.find('\\') == std::string::npos &&
                std::strchr(subkey, ',') == nullptr) {
                CopyOut(out, name);
                RegCloseKey(printers);
                return;
            }
        }
        RegCloseKey(printers);
    }
    CopyOut(out, driver);
}

} // namespace tslib

using namespace tslib;

extern "C" BOOL WINAPI GetPrinterConfiguration(LPSTR queueName, LPSTR firmwareVersion) {
    SharedContext* ctx = Shared();
    if (queueName != nullptr) {
        queueName[0] = '\0';
    }
    if (firmwareVersion != nullptr) {
        firmwareVersion[0] = '\0';
    }
    if (ctx == nullptr) {
        return FALSE;
    }
    // Looked up before the busy question, so the caller has the queue name even when this returns
    // FALSE.
    FindPrinterQueue(ctx->detectedModel, queueName);
    if (!WaitForIdlePrinter()) {
        return FALSE;
    }
    // Cleared first, so a version from an earlier call is not handed out when the port cannot be
    // reserved.
    std::memset(ctx->firmwareVersion, 0, sizeof ctx->firmwareVersion);
    PortTurn turn;
    turn.MarkBusy();
    // Without the channel nothing is asked: the version stays empty.
    if (turn.ReserveWithin(kReserveBoundMs)) {
        ctx->portChannel.handle = GetChannelHandle();
        if (ctx->detectedModel == 0) {
            ctx->detectedModel = IdentifyWithIoSpeed();
        }
        std::span<char, 10> version(ctx->firmwareVersion);
        if (ctx->detectedModel == 68) {
            QueryPjlInfoId(version.first<5>());
        } else if (ctx->detectedModel == 69 || ctx->detectedModel == 70) {
            ReadFirmwareVersionBinary(version);
        }
    }
    turn.End();
    if (firmwareVersion != nullptr) {
        // At most nine characters and the ending zero are copied, so the caller's buffer needs ten
        // bytes.
        size_t length = strnlen(ctx->firmwareVersion, sizeof ctx->firmwareVersion - 1);
        std::memcpy(firmwareVersion, ctx->firmwareVersion, length);
        firmwareVersion[length] = '\0';
    }
    return TRUE;
}

extern "C" DWORD WINAPI UpdatePrinterModel(void) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr || !WaitForIdlePrinter()) {
        return 0;
    }
    PortTurn turn;
    turn.MarkBusy();
    if (!turn.ReserveWithin(kReserveBoundMs)) {
        return 0;
    }
    uint32_t model = 0;
    for (int attempt = 0; attempt < kIdentifyAttempts; ++attempt) {
        if (attempt > 0) {
            WaitPumping(kIdentifyPauseMs);
        }
        model = IdentifyWithIoSpeed();
        // A result of 0 ends the tries at once. Another try is made when a model came back that
        // the printer has not confirmed, for example one IdentifyOnce returned without getting the
        // port.
        if (model == 0 || (KnownModel(model) && PrinterIdentified())) {
            break;
        }
    }
    // The INI file is changed only for a model the printer itself answered; otherwise the earlier
    // settings stay.
    if (!KnownModel(model) || !PrinterIdentified()) {
        return 0;
    }
    const char* cap = model == 68 ? "3" : model == 69 ? "5" : "2";
    std::string text = std::to_string(model);
    WritePrivateProfileStringA(nqgdi_ini::Options::Section, nqgdi_ini::Options::PrinterCap, cap,
                               ctx->iniPath);
    WritePrivateProfileStringA(nqgdi_ini::Printer::Section, nqgdi_ini::Printer::PrinterModel,
                               text.c_str(), ctx->iniPath);
    WritePrivateProfileStringA(nqgdi_ini::Printer::Section, nqgdi_ini::Printer::DefaultPrinter,
                               text.c_str(), ctx->iniPath);
    return model;
}

extern "C" DWORD WINAPI GetPrinterModel(void) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return 0;
    }
    // The configured model may be returned here, so a nonzero result does not mean that the
    // printer answered.
    return ctx->detectedModel != 0 ? ctx->detectedModel : GetPrinterType();
}

extern "C" WORD WINAPI SetPrinterJobType(WORD type) {
    if (SharedContext* ctx = Shared()) {
        ctx->printerJobType = type;
    }
    return type;
}

extern "C" DWORD WINAPI GetCurrentJobState(void) {
    return Shared() != nullptr ? ReadOwnedFlag(OwnedFlag::JobState) : 0;
}

extern "C" LONG WINAPI ChangeDefaultPrinter(INT model) {
    std::string_view driver = DriverNameOf(static_cast<uint32_t>(model));
    if (driver.empty()) {
        return ERROR_INVALID_PARAMETER; // no driver of that model: the default stays
    }
    std::string text = std::string(driver) + ",winspool,GDI1:";
    // The text is cut to 143 bytes in a zeroed buffer, so it stays terminated although all 144
    // bytes are written to the registry.
    BYTE value[kRegValueRoom] = {};
    std::memcpy(value, text.data(), std::min<size_t>(text.size(), kRegValueRoom - 1));
    HKEY key = nullptr;
    LONG opened = RegOpenKeyExA(HKEY_CURRENT_USER, kWindowsKey, 0, KEY_ALL_ACCESS, &key);
    if (opened != ERROR_SUCCESS) {
        return opened;
    }
    RegSetValueExA(key, "Device", 0, REG_SZ, value, kRegValueRoom);
    return RegCloseKey(key);
}

// TRUE means the device is free as far as this check goes. Only a what of 16 is examined: job type
// 5 counts as in use whoever holds the channel, and otherwise the channel must have no owner.
// Without a shared record the channel alone decides.
extern "C" BOOL WINAPI CheckDeviceUsage(INT what, DWORD) {
    if (what != 16) {
        return TRUE;
    }
    SharedContext* ctx = Shared();
    if (ctx != nullptr && ctx->printerJobType == kJobTypeHoldsPort) {
        return FALSE;
    }
    return WhoHoldsChannel() == MFPL_NO_OWNER ? TRUE : FALSE;
}
