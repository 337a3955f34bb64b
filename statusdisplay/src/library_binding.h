// The library functions of the status display, bound by name from nqtslib and
// the port library.
#pragma once

#include <optional>

#include "status_library.h"
#include "wintypes.h"

// Nothing when nqtslib lacks one of the functions bound once at start-up.
// GetPrtJobAckSettings and ResetHandle are looked up at each use, and
// mfplWhoResvChn in NQMFPL.DLL at each poll; a missing one answers as a free
// channel (0xFF), the settings 0 and the release 0.
std::optional<StatusLibrary> BindStatusLibrary(HMODULE nqtslib, HMODULE nqmfpl);
