// The 8- and 24-bit pastes come with the bitmap copies; until then nothing is
// pasted and raster operations with such sources draw nothing.
#include "bitmap_paste.h"

namespace tsgdi {

BOOL Paste8BPPBitmapData(BYTE*, const BYTE*, CLIPOBJ*, LONG, LONG, LONG, RECTL*, PDEV*, LONG) {
    return FALSE;
}

BOOL Paste24BPPBitmapData(BYTE*, const BYTE*, CLIPOBJ*, LONG, LONG, LONG, RECTL*, PDEV*, LONG) {
    return FALSE;
}

} // namespace tsgdi
