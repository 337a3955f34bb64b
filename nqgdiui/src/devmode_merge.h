// The merge of an incoming DEVMODE into the working one, with its clamps and
// the fix-ups for a change of printer model.
#pragma once

#include <windows.h>

#include "private_devmode.h"

namespace nqgdiui {

struct PaperTables;

// No input: TRUE, nothing changes. FALSE (the working DEVMODE unchanged) when
// the input's version cannot be told.
BOOL MergeDevmode(DriverDevmode* working, const DEVMODEW* input, const PaperTables& tables,
                  HANDLE printer);
void AdjustForModelChange(int stored, int current, DEVMODEW* input, PrivateDevmode* working);

} // namespace nqgdiui
