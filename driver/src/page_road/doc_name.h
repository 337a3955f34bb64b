// The document name rule of the document start.
#pragma once

#include "pdev.h"

namespace tsgdi {

// out (at least 65 characters) = name when it has at most 64 characters; a
// longer name becomes "..." and its part from the last '\' on, cut to 64
// characters, or, without '\', its first 60 characters and "...".
void TakeDocumentName(WCHAR* out, const WCHAR* name);

} // namespace tsgdi
