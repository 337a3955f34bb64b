// The listing of a job stream or GDI file: every field of every record.
#pragma once

#include <ostream>

#include "gdi_view.h"

namespace gdishow {

void PrintStream(const StreamView& view, std::ostream& out);

} // namespace gdishow
