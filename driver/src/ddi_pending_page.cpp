// Document, page and band entry points: until their code exists they refuse.
#include "pdev.h"
#include "tsgdi.h"

using namespace tsgdi;

namespace {

BOOL Refuse(SURFOBJ*) {
    return FALSE;
}

} // namespace

extern "C" {
BOOL APIENTRY DrvResetPDEV(DHPDEV, DHPDEV) {
    return FALSE;
}
BOOL APIENTRY DrvStartDoc(SURFOBJ* pso, LPWSTR, DWORD) {
    return Refuse(pso);
}
BOOL APIENTRY DrvStartPage(SURFOBJ* pso) {
    return Refuse(pso);
}
BOOL APIENTRY DrvEndDoc(SURFOBJ* pso, FLONG) {
    return Refuse(pso);
}
BOOL APIENTRY DrvStartBanding(SURFOBJ* pso, POINTL*) {
    return Refuse(pso);
}
BOOL APIENTRY DrvNextBand(SURFOBJ* pso, POINTL*) {
    return Refuse(pso);
}
BOOL APIENTRY DrvSendPage(SURFOBJ* pso) {
    return Refuse(pso);
}

} // extern "C"
