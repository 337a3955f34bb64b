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

} // namespace nqtest
