/*
 * Passes a job's file number and source to PortMonitorSpoolAJob, either through a replacement
 * callable set earlier or through the export in the system directory's NQTSLIB.DLL. The
 * replacement sits in one process-wide slot guarded by a mutex. An empty slot selects the library.
 */
#include "library_call.h"

#include <mutex>
#include <string>

#include "winkernel.h"

namespace tsspooler {
namespace {

constexpr char kLibraryName[] = "NQTSLIB.DLL";
constexpr char kExportName[] = "PortMonitorSpoolAJob";

// The export as the library defines it.
typedef DWORD(WINAPI* PortMonitorSpoolAJobProc)(WORD number, WORD source);

struct Hook {
    std::mutex mutex;
    SpoolAJobCall call;
};

Hook& TheHook() {
    static Hook hook;
    return hook;
}

std::optional<DWORD> CallLibrary(WORD fileNumber, WORD jobSource) {
    char dir[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryA(dir, sizeof dir);
    // When the buffer is too small the function returns the size it needs, so a result of sizeof
    // dir or more means dir holds no path.
    if (n == 0 || n >= sizeof dir) {
        return std::nullopt;
    }
    const std::string path = std::string(dir, n) + "\\" + kLibraryName;
    HMODULE library = LoadLibraryA(path.c_str());
    if (library == nullptr) {
        return std::nullopt;
    }
    // Stays empty when the export is missing, which keeps that case apart from a returned 0.
    std::optional<DWORD> answer;
    if (FARPROC proc = GetProcAddress(library, kExportName)) {
        answer = reinterpret_cast<PortMonitorSpoolAJobProc>(proc)(fileNumber, jobSource);
    }
    FreeLibrary(library);
    return answer;
}

} // namespace

void SetSpoolAJobCall(SpoolAJobCall call) {
    std::lock_guard lock(TheHook().mutex);
    TheHook().call = std::move(call);
}

std::optional<DWORD> CallPortMonitorSpoolAJob(WORD fileNumber, WORD jobSource) {
    SpoolAJobCall call;
    {
        // The copy lets the callable run unlocked, so it can itself use SetSpoolAJobCall without
        // deadlock.
        std::lock_guard lock(TheHook().mutex);
        call = TheHook().call;
    }
    return call ? call(fileNumber, jobSource) : CallLibrary(fileNumber, jobSource);
}

} // namespace tsspooler
