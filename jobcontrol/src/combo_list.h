// Filling a combo box from a list resource of the resource library.
#pragma once

#include "windows.h"

namespace tsncp {

// Empties the combo box and appends the strings of list resource listId
// (RCDATA, u16 string ids up to a 0) in list order; the number added, or 0
// when the combo box, the resource library or the list is missing.
int FillComboFromIdList(HWND combo, UINT listId);

} // namespace tsncp
