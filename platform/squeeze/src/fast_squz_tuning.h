// How DLL32_FastSquz splits a page among threads; tests change it to force
// the sequential path or small chunks.
#pragma once

#include "parallel_lzrw.h"

namespace squz {

ParallelOptions FastSquzTuning();
void SetFastSquzTuning(const ParallelOptions& options);

} // namespace squz
