// The start of the test-page program: its resource DLL, one instance at a
// time, and the printer's queue name and firmware version from the library.
#pragma once

#include "program_state.h"

namespace nqtest {

// TARGETDIR (NQGDI.INI [Directory]) + "\NqTestRc.dll", loaded as data only:
// the path comes from a settings file, so no code of it ever runs.
HINSTANCE LoadResourceModule();

// A top-level window titled with string 6201 exists.
bool AnotherInstanceRuns(HINSTANCE resources);

// Loads the library named by string 303 from the system directory, asks it
// for the queue name and firmware version once and unloads it; a library that
// does not load (or a name that is not a plain file name) is told in a box.
void AskPrinterConfiguration(ProgramState& state);

// Steps of the start before the window: true when the program goes on, false
// when it ends (every box shown and the resource DLL unloaded by then).
bool StartUp(ProgramState& state);

} // namespace nqtest
