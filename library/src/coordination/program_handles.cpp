// The programs' registered windows, and the start of a program that is needed
// but not running.
#include "coordination.h"
#include "nqtslib.h"
#include "port.h"
#include "process_context.h"
#include "shared_flags.h"

#include <atomic>
#include <cstring>
#include <string>

namespace tslib {
namespace {

// A freshly started program gets this long to register; the wait ends early
// when the program ends. A slot that the started status display does not
// register in keeps the short poll.
constexpr DWORD kRegisterWaitMs = 10000;
constexpr DWORD kForeignSlotWaitMs = 500;
constexpr DWORD kRegisterStepMs = 20;

constexpr char kControlProgram[] = "NQTSCP.EXE";
constexpr char kStatusDisplay[] = "NQTPSD.EXE";
constexpr char kUnexpectedModule[] = "Executed module is not expected. Default is TPSD module.";

HWND ToWindow(uint32_t id) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(id));
}

uint32_t ToId(HWND window) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
}

bool ValidSlot(uint32_t slot) {
    return slot < static_cast<uint32_t>(PROGRAM_SLOT_COUNT);
}

void ShowLaunchFailure(const SharedContext& ctx, uint32_t slot) {
    if (uint32_t text = ctx.slotFailureText[slot]; text != 0) {
        ShowLibMessage(text, 1, nullptr, MB_ICONEXCLAMATION);
    }
}

// Starts the slot's program; the process handle, or nullptr.
HANDLE StartProgram(uint32_t slot, int16_t show, const char* word) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr || !ValidSlot(slot)) {
        return nullptr;
    }
    const char* file = kStatusDisplay;
    if (slot == PROGRAM_SLOT_CONTROL) {
        file = kControlProgram;
    } else if (slot != PROGRAM_SLOT_STATUS_DISPLAY) {
        ShowLibMessage(0, 2, kUnexpectedModule, MB_OK);
    }
    // The directory comes from the settings file: it must name a directory,
    // and it is passed as the program's path, never through a shell.
    std::string dir(ctx->targetDir, strnlen(ctx->targetDir, sizeof ctx->targetDir));
    if (dir.empty() || dir.find('"') != std::string::npos) {
        ShowLaunchFailure(*ctx, slot);
        return nullptr;
    }
    if (dir.back() != '\\') {
        dir += '\\';
    }
    std::string program = dir + file;
    // "%s\%s %s"; a path with blanks is quoted so that it stays one argument.
    std::string commandLine =
        program.find(' ') == std::string::npos ? program : "\"" + program + "\"";
    if (word != nullptr && *word != '\0') {
        commandLine += ' ';
        commandLine += word;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = static_cast<WORD>(show);
    PROCESS_INFORMATION info{};
    if (!CreateProcessA(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        nullptr, &startup, &info)) {
        ShowLaunchFailure(*ctx, slot);
        return nullptr;
    }
    CloseHandle(info.hThread);
    return info.hProcess;
}

// Polls the slot until the started program registers, it ends, or time is up.
// Messages sent to this thread are served meanwhile; posted ones wait.
HWND AwaitRegistration(uint32_t slot, HANDLE process) {
    const DWORD start = GetTickCount();
    const DWORD limit = slot == PROGRAM_SLOT_CONTROL || slot == PROGRAM_SLOT_STATUS_DISPLAY
                            ? kRegisterWaitMs
                            : kForeignSlotWaitMs;
    for (;;) {
        if (HWND window = RegisteredWindow(slot)) {
            return window;
        }
        bool ended = WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
        if (ended || GetTickCount() - start >= limit) {
            return RegisteredWindow(slot);
        }
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
        Sleep(kRegisterStepMs);
    }
}

} // namespace

HWND RegisteredWindow(uint32_t slot) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr || !ValidSlot(slot)) {
        return nullptr;
    }
    uint32_t id = LoadFlag(ctx->slotWindow[slot]);
    if (id == 0) {
        return nullptr;
    }
    if (IsWindow(ToWindow(id))) {
        return ToWindow(id);
    }
    // Gone without ResetHandle: the slot is free again (unless re-registered meanwhile).
    std::atomic_ref<uint32_t>(ctx->slotWindow[slot]).compare_exchange_strong(id, 0);
    return nullptr;
}

int LaunchProgram(uint32_t slot, int16_t show, const char* word) {
    HANDLE process = StartProgram(slot, show, word);
    if (process == nullptr) {
        return 0;
    }
    CloseHandle(process);
    return 1;
}

} // namespace tslib

using namespace tslib;

extern "C" DWORD WINAPI SetHandle(HWND window, DWORD slot) {
    SharedContext* ctx = Shared();
    if (ctx != nullptr && ValidSlot(slot)) {
        StoreFlag(ctx->slotWindow[slot], ToId(window));
    }
    return slot;
}

extern "C" DWORD WINAPI ResetHandle(DWORD slot) {
    SharedContext* ctx = Shared();
    if (ctx != nullptr && ValidSlot(slot)) {
        StoreFlag(ctx->slotWindow[slot], 0);
    }
    return slot;
}

extern "C" HWND WINAPI GetHandle(DWORD slot, SHORT show, LPCSTR word) {
    if (!ValidSlot(slot)) {
        return nullptr;
    }
    if (HWND window = RegisteredWindow(slot)) {
        return window;
    }
    if (show < 0) {
        return nullptr;
    }
    HANDLE process = StartProgram(slot, show, word);
    if (process == nullptr) {
        return RegisteredWindow(slot);
    }
    HWND window = AwaitRegistration(slot, process);
    CloseHandle(process);
    return window;
}
