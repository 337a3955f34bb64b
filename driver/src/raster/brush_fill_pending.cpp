// The fill of a realized brush's pattern bitmap; until it exists the driver
// declines such fills and the call goes back to the engine.
#include "rop2_pens.h"

namespace tsgdi {

BOOL Rop2ExtHSPatToBandSurface(SURFOBJ* pso, CLIPOBJ*, RBRUSH*, LONG, LONG, LONG, LONG, USHORT) {
    PDEV* pdev = PdevOf(pso);
    if (pdev == nullptr || AbortPending(pdev, pso)) {
        return FALSE;
    }
    return FALSE;
}

} // namespace tsgdi
