// The dash test of lines; until dashed lines exist every pixel is on a dash.
#include "rop2_pens.h"

namespace tsgdi {

BOOL isOnDash(PDEV*, LONG, LONG, LONG) {
    return TRUE;
}

} // namespace tsgdi
