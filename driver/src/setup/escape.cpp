// DrvEscape: the escapes the driver knows.
#include "pdev.h"
#include "tsgdi.h"

#include <cstring>

using namespace tsgdi;

namespace {

constexpr ULONG kPrivateEscapes[] = {0x7FFFFFFD, 0x7FFFFFFE, 0x7FFFFFFF};

// Serves both the support query and the dispatch in DrvEscape, so the two cannot disagree on which
// codes are known.
bool isSupportedEsc(ULONG iEsc) {
    switch (iEsc) {
    case QUERYESCSUPPORT:
    case SETCOPYCOUNT:
    case PASSTHROUGH:
    case GETTECHNOLOGY:
        return true;
    default:
        for (ULONG e : kPrivateEscapes) {
            if (iEsc == e) {
                return true;
            }
        }
        return false;
    }
}

// Copies bytewise because the caller's buffer need not be aligned for a ULONG.
ULONG ReadUlong(const void* p) {
    ULONG v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

// The support query and the technology name are answered before the device is looked at, so they
// work without a surface. The remaining escapes need a valid PDEV.
extern "C" ULONG APIENTRY DrvEscape(SURFOBJ* pso, ULONG iEsc, ULONG cjIn, PVOID pvIn, ULONG cjOut,
                                    PVOID pvOut) {
    // A buffer shorter than a ULONG counts as absent.
    if (cjIn < sizeof(ULONG)) {
        pvIn = nullptr;
    }
    if (iEsc == QUERYESCSUPPORT) {
        if (pvIn == nullptr) {
            return 0;
        }
        ULONG queried = ReadUlong(pvIn);
        // For SETCOPYCOUNT the answer is the highest count accepted, matching the clamp below.
        return queried == SETCOPYCOUNT ? 99 : isSupportedEsc(queried) ? 1 : 0;
    }
    if (iEsc == GETTECHNOLOGY) {
        static const char kTechnology[] = "Tessaline";
        // Nine letters and the NUL, which is copied along and so must fit in cjOut.
        static_assert(sizeof kTechnology == 10);
        if (pvOut == nullptr || cjOut < sizeof kTechnology) {
            EngSetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        std::memcpy(pvOut, kTechnology, sizeof kTechnology);
        return 1;
    }
    if (!isSupportedEsc(iEsc)) {
        return 0;
    }
    auto* pdev = pso != nullptr ? reinterpret_cast<PDEV*>(pso->dhpdev) : nullptr;
    if (!bValidatePDEV(pdev)) {
        return 0;
    }
    if (iEsc == SETCOPYCOUNT) {
        if (pvIn == nullptr) {
            return 0;
        }
        ULONG copies = ReadUlong(pvIn);
        // 0 becomes 1 and 150 becomes 99; the caller gets the count really set if its output
        // buffer has room.
        copies = copies < 1 ? 1 : copies > 99 ? 99 : copies;
        pdev->cCopies = copies;
        if (pvOut != nullptr && cjOut >= sizeof(ULONG)) {
            std::memcpy(pvOut, &copies, sizeof copies);
        }
        return 1;
    }
    return 0; // PASSTHROUGH and the private escapes are accepted and do nothing
}
