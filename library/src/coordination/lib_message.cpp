// The library's message boxes. Texts come from the library's string table,
// the resource module NQTSLIB.RES beside NQTSLIB.DLL in the system directory.
#include "port.h"
#include "process_context.h"

#include <windows.h>

#include <string>

namespace tslib {
namespace {

constexpr UINT kCaptionId = 4001;
constexpr int kTextRoom = 256;

// The handle is loaded on first use and kept in the process context. A failed load leaves it null,
// so the next call tries again.
HMODULE StringModule() {
    auto& process = Process();
    if (process.stringModule == nullptr) {
        char dir[MAX_PATH] = {};
        UINT length = GetSystemDirectoryA(dir, MAX_PATH);
        // GetSystemDirectoryA returns 0 on failure and the size it needs when the buffer is too
        // small, so dir holds a usable path only for lengths in between.
        if (length == 0 || length >= MAX_PATH) {
            return nullptr;
        }
        std::string path = std::string(dir, length) + "\\NQTSLIB.RES";
        process.stringModule = LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    return process.stringModule;
}

// A missing module or string gives an empty text, so the box still appears, only without those
// words.
std::string LibString(UINT id) {
    char text[kTextRoom] = {};
    HMODULE module = StringModule();
    if (module == nullptr || LoadStringA(module, id, text, kTextRoom) <= 0) {
        return {};
    }
    return text;
}

} // namespace

// The kind selects a suffix for the common caption; any kind but 1, 2 or 3 adds none. The result
// is the button MessageBoxA reports.
int ShowLibMessage(uint32_t stringId, int kind, const char* extra, uint32_t style) {
    std::string text = LibString(stringId);
    if (extra != nullptr) {
        text += extra;
    }
    std::string caption = LibString(kCaptionId) + " ";
    switch (kind) {
    case 1:
        caption += LibString(5500);
        break;
    case 2:
        caption += LibString(5502);
        break;
    case 3:
        caption += LibString(5501);
        break;
    default:
        break;
    }
    return MessageBoxA(nullptr, text.c_str(), caption.c_str(), style);
}

} // namespace tslib
