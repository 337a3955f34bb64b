// The PDEV reset entry point: until its code exists it refuses.
#include "pdev.h"
#include "tsgdi.h"

extern "C" {
BOOL APIENTRY DrvResetPDEV(DHPDEV, DHPDEV) {
    return FALSE;
}

} // extern "C"
