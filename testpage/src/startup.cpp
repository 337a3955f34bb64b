/*
 * Runs the steps that come before the window and stops at the first that fails. The resource
 * module is loaded first because the later steps take their texts from it; the instance check, the
 * printer query and the name tables follow. On success the module stays loaded in the state, and
 * on failure state.resources is null.
 */
#include "startup.h"

#include "library_path.h"

#include <cstring>

namespace nqtest {
namespace {

using GetPrinterConfigurationProc = BOOL(WINAPI*)(LPSTR queueName, LPSTR firmwareVersion);

} // namespace

HINSTANCE LoadResourceModule() {
    const std::string targetDir = ReadSetting("Directory", "TARGETDIR");
    if (targetDir.empty())
        return nullptr;
    const std::string path = targetDir + "\\NqTestRc.dll";
    return LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
}

// Has to run before this program creates a window with the same caption, or it would find itself.
bool AnotherInstanceRuns(HINSTANCE resources) {
    const std::string caption = LoadText(resources, 6201);
    return FindWindowA(nullptr, caption.c_str()) != nullptr;
}

// Reports failure only through the state: when no library answers, queueName keeps its initial
// empty text, which StartUp takes as the signal to stop.
void AskPrinterConfiguration(ProgramState& state) {
    const std::string fileName = LoadText(state.resources, 303);
    const std::optional<std::string> path = LibraryPath(fileName);
    HMODULE library = path ? LoadLibraryA(path->c_str()) : nullptr;
    if (library == nullptr) {
        const std::string text = LoadText(state.resources, 305);
        MessageBoxA(nullptr, text.c_str(), path ? path->c_str() : fileName.c_str(), MB_OK);
        return;
    }
    auto proc = reinterpret_cast<GetPrinterConfigurationProc>(
        GetProcAddress(library, "GetPrinterConfiguration"));
    if (proc != nullptr) {
        proc(state.queueName, state.firmwareVersion);
        // Puts a terminator at index 143, so the copy below ends inside the buffer even if the
        // library filled its last byte.
        state.queueName[kTextLength - 1] = '\0';
        state.firmwareVersion[kTextLength - 1] = '\0';
        CopyText(state.printQueue, state.queueName);
    }
    FreeLibrary(library);
}

bool StartUp(ProgramState& state) {
    state.resources = LoadResourceModule();
    if (state.resources == nullptr) {
        // These texts are literals because the module that holds the strings is the one that did
        // not load.
        MessageBoxA(nullptr, "Load resource error!", "Corvantis Test Page Error", MB_OK);
        return false;
    }
    if (AnotherInstanceRuns(state.resources)) {
        FreeLibrary(state.resources);
        state.resources = nullptr;
        return false;
    }
    AskPrinterConfiguration(state);
    if (state.queueName[0] == '\0') {
        const std::string text = LoadText(state.resources, 308);
        const std::string caption = LoadText(state.resources, 304);
        MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_OK);
        FreeLibrary(state.resources);
        state.resources = nullptr;
        return false;
    }
    LoadNameTables(state.resources, state.names);
    return true;
}

} // namespace nqtest
