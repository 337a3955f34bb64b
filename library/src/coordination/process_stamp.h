// Whether the process that set a shared word still runs.
#pragma once

#include "coordination_state.h"

namespace tslib {

// This process.
ProcessStamp SelfStamp();
// The process named still runs (a zombie has ended); a stamp of pid 0 names nobody.
bool StampAlive(const ProcessStamp& stamp);
// The process with this id runs, whatever its start time.
bool ProcessRuns(uint32_t pid);

} // namespace tslib
