#pragma once

#include <ctime>

#include "winkernel.h"

namespace tskernel {

// A host time as a FILETIME (100 ns units since 1601-01-01 UTC).
FILETIME ToFileTime(const struct timespec& t);

} // namespace tskernel
