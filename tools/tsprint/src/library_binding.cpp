/*
 * Loads the DLL and fills the function pointers that the rest of the program calls through. Load
 * has to succeed before SpoolDirectory or any pointer is used, as they are null until then. The
 * module stays loaded until the Library is destroyed, so objects that call through it, such as
 * ControlSlot, must be destroyed first.
 */
#include "library_binding.h"

namespace tsprint {
namespace {

// The cast takes its type from the member passed as fn and nothing checks it against the DLL, so
// the declarations in the header must match the exports.
template <typename Fn> bool Bind(HMODULE module, const char* name, Fn& fn, std::string* error) {
    FARPROC proc = GetProcAddress(module, name);
    if (proc == nullptr) {
        *error = std::string("NQTSLIB.DLL has no export ") + name;
        return false;
    }
    fn = reinterpret_cast<Fn>(proc);
    return true;
}

} // namespace

std::string Library::SpoolDirectory() const {
    constexpr WORD kSpoolDirectory = 2;
    char dir[150] = {}; // the room GetTSFWDirPath asks for
    GetTSFWDirPath(kSpoolDirectory, dir);
    return dir;
}

Library::~Library() {
    if (module != nullptr) {
        FreeLibrary(module);
    }
}

bool Library::Load(std::string* error) {
    char dir[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryA(dir, sizeof dir);
    // A result as large as the buffer or larger is the size needed, not a length written.
    if (n == 0 || n >= sizeof dir) {
        *error = "no system directory";
        return false;
    }
    const std::string path = std::string(dir, n) + "\\NQTSLIB.DLL";
    module = LoadLibraryA(path.c_str());
    if (module == nullptr) {
        *error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
        return false;
    }
    // Binding stops at the first missing export: *error names that one, and the pointers after it
    // stay null.
    return Bind(module, "SetHandle", SetHandle, error) &&
           Bind(module, "ResetHandle", ResetHandle, error) &&
           Bind(module, "GetHandle", GetHandle, error) &&
           Bind(module, "TSLibGetMsg", TSLibGetMsg, error) &&
           Bind(module, "GetTSFWDirPath", GetTSFWDirPath, error) &&
           Bind(module, "SPOOLER_IsGDIFile", SPOOLER_IsGDIFile, error) &&
           Bind(module, "SPOOLER_GetGDITitle", SPOOLER_GetGDITitle, error) &&
           Bind(module, "SPOOLER_GetGDIPage", SPOOLER_GetGDIPage, error) &&
           Bind(module, "SPOOLER_GDIPrintAPage", SPOOLER_GDIPrintAPage, error) &&
           Bind(module, "SPOOLER_StartDoc", SPOOLER_StartDoc, error) &&
           Bind(module, "SPOOLER_EndDoc", SPOOLER_EndDoc, error) &&
           Bind(module, "AcquireAJobID", AcquireAJobID, error) &&
           Bind(module, "JobRes2PrtCap", JobRes2PrtCap, error);
}

} // namespace tsprint
