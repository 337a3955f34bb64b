// Storing the settings of a UI session: the save of a DEVMODE into the UI
// data file and the apply of a property sheet.
#pragma once

#include <windows.h>

#include "ui_session.h"

namespace nqgdiui {

// Marks and saves the output when it carries a whole private part; else the
// working settings are marked and saved. TRUE when the save succeeded.
BOOL SaveSessionSettings(UiSession& session, DEVMODEW* output);
// The working DEVMODE into the header's output when its mode asks for a
// copy; TRUE when something was copied.
BOOL CopySessionOutput(UiSession& session, DWORD modeMask);
// The apply of the sheet's pages.
BOOL ApplySettings(UiSession& session);

} // namespace nqgdiui
