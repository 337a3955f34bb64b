// RevertToPrinterSelf and ImpersonatePrinterClient: tokens handed out and
// taken back once, each call logged in the root.
#include "spoolss.h"

#include "ts_root.h"
#include "winkernel.h"

#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// Hands out numbered tokens and takes each one back once, changing no account. One mutex covers
// the counter, the set of outstanding tokens and the log write, so log lines appear in the order
// the calls took effect.
std::mutex mutex;
std::set<uintptr_t>& Outstanding() {
    static std::set<uintptr_t> tokens; // goes with the module
    return tokens;
}
// Starts at 1 so that the first token is not a null handle.
uintptr_t nextToken = 1;

void Record(const std::string& call, uintptr_t token, bool refused) {
    // Opened and closed within this statement, so the line can be read as soon as the call
    // returns.
    std::ofstream(tsroot::StateDir("spoolss") / "account.log", std::ios::app)
        << ::getpid() << " " << call << " " << token << (refused ? " refused" : "") << "\n";
}

} // namespace

extern "C" HANDLE WINAPI RevertToPrinterSelf() {
    std::lock_guard lock(mutex);
    uintptr_t token = nextToken++;
    Outstanding().insert(token);
    Record("RevertToPrinterSelf", token, false);
    return reinterpret_cast<HANDLE>(token);
}

extern "C" BOOL WINAPI ImpersonatePrinterClient(HANDLE hToken) {
    std::lock_guard lock(mutex);
    auto token = reinterpret_cast<uintptr_t>(hToken);
    bool known = Outstanding().erase(token) == 1;
    Record("ImpersonatePrinterClient", token, !known);
    if (!known) {
        // Set after Record, so the file work there cannot overwrite the error.
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}
