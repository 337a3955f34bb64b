// The call that announces a stored job to the printer library.
#pragma once

#include <optional>

#include "ts_spooler.h"

namespace tsspooler {

// PortMonitorSpoolAJob(fileNumber, jobSource) through the call in force.
std::optional<DWORD> CallPortMonitorSpoolAJob(WORD fileNumber, WORD jobSource);

} // namespace tsspooler
