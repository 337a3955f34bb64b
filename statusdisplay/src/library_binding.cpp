/*
 * Resolves the exports of two module handles by name and wraps them in the callable members of a
 * StatusLibrary. The nine functions needed from the start are resolved first, and a gap among them
 * ends the binding. The other three are resolved inside their wrappers at each call, so those
 * wrappers keep the module handle and need the module to stay loaded.
 */
#include "library_binding.h"

#include "winkernel.h"

namespace {

// A null module gives the same null pointer as a missing export, so callers need one test for
// both.
template <typename Fn> Fn Bound(HMODULE module, const char* name) {
    return module == nullptr ? nullptr : reinterpret_cast<Fn>(GetProcAddress(module, name));
}

} // namespace

std::optional<StatusLibrary> BindStatusLibrary(HMODULE nqtslib, HMODULE nqmfpl) {
    using Query = WORD(WINAPI*)();
    using Set = DWORD(WINAPI*)(HWND, DWORD);
    using Dword = DWORD(WINAPI*)();
    using Who = void(WINAPI*)(DWORD);
    using Job = DWORD(WINAPI*)(JobRecord*);
    using Msg = DWORD(WINAPI*)(LibMessage*, DWORD);
    using Reset = DWORD(WINAPI*)(DWORD);
    auto query = Bound<Query>(nqtslib, "QueryPrinterStatus");
    auto set = Bound<Set>(nqtslib, "SetHandle");
    auto model = Bound<Dword>(nqtslib, "GetPrinterModel");
    auto pause = Bound<Who>(nqtslib, "PausePrinter");
    auto resume = Bound<Who>(nqtslib, "ResumePrinter");
    auto del = Bound<Who>(nqtslib, "DeletePrintJob");
    auto job = Bound<Job>(nqtslib, "QueryJobStatus");
    auto msg = Bound<Msg>(nqtslib, "TSLibGetMsg");
    auto clear = Bound<Dword>(nqtslib, "ClearProcessUnitError");
    // The three functions looked up later are left out of this test, since their wrappers supply a
    // fallback value themselves.
    if (!query || !set || !model || !pause || !resume || !del || !job || !msg || !clear)
        return std::nullopt;
    StatusLibrary l;
    l.queryPrinterStatus = [query] { return static_cast<uint16_t>(query()); };
    l.setHandle = [set](void* w, uint32_t slot) { return set(static_cast<HWND>(w), slot); };
    l.getPrinterModel = [model] { return model(); };
    l.pausePrinter = [pause](uint32_t who) { pause(who); };
    l.resumePrinter = [resume](uint32_t who) { resume(who); };
    l.deletePrintJob = [del](uint32_t who) { del(who); };
    l.queryJobStatus = [job](JobRecord* r) { return job(r); };
    l.getMessage = [msg](LibMessage* m, uint32_t box) { return msg(m, box); };
    l.clearProcessUnitError = [clear] { return clear(); };
    l.getPrtJobAckSettings = [nqtslib] {
        auto fn = Bound<Dword>(nqtslib, "GetPrtJobAckSettings");
        return fn ? fn() : 0u;
    };
    l.resetHandle = [nqtslib](uint32_t slot) {
        auto fn = Bound<Reset>(nqtslib, "ResetHandle");
        return fn ? fn(slot) : 0u;
    };
    // Without the function the answer is 0xFF rather than 0, so that a missing port library does
    // not look like a reservation.
    l.whoReservesChannel = [nqmfpl] {
        auto fn = Bound<Dword>(nqmfpl, "mfplWhoResvChn");
        return fn ? fn() : 0xFFu;
    };
    return l;
}
