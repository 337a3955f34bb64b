// Drawing the test page's plan into a device context.
#pragma once

#include "page_plan.h"

#include <windows.h>

namespace nqtest {

// A font from a LOGFONT that starts zeroed: height, width and weight taken as
// 16-bit unsigned values, the italic flag, DEFAULT_CHARSET and the face; it
// is created and selected, and the font selected before is returned. False
// (nothing selected) when the font cannot be made.
bool SelectNewFont(HDC hdc, const char* face, int height, int width, int weight, bool italic,
                   HGDIOBJ* previous, HFONT* created);

// The line under the title and the two frames, with the DC's current pen.
void DrawPageLines(HDC hdc, const PagePlan& plan);

// The whole page in the order of its drawing: the title centred in its font,
// the lines and frames, the two headings left and top on an opaque
// background in the heading colour, then the items in black on a
// transparent background, each at its alignment. The DC's font is restored.
void DrawPagePlan(HDC hdc, const PagePlan& plan);

} // namespace nqtest
