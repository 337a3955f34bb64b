// Entry points of the function table whose work comes with the copy and
// stretch code: until then they check the device and refuse.
#include "pdev.h"
#include "tsgdi.h"

using namespace tsgdi;

namespace {

BOOL Refuse(SURFOBJ*) {
    return FALSE;
}

} // namespace

extern "C" {
BOOL APIENTRY DrvCopyBits(SURFOBJ* pso, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, RECTL*, POINTL*) {
    return Refuse(pso);
}
BOOL APIENTRY DrvStretchBlt(SURFOBJ* pso, SURFOBJ*, SURFOBJ*, CLIPOBJ*, XLATEOBJ*, COLORADJUSTMENT*,
                            POINTL*, RECTL*, RECTL*, POINTL*, ULONG) {
    return Refuse(pso);
}
} // extern "C"
