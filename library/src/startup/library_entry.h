// Load and unload of the library in a process, and the first process's
// initialisation of the SharedContext.
#pragma once

#include <windows.h>

namespace tslib {

// Process attach: maps the SharedContext, binds the port library and, in the
// first process, fills the context from NQGDI.INI. FALSE: the load fails.
BOOL AttachProcess(HINSTANCE module);
// Process detach: frees the port library and unmaps; the last process removes the file.
void DetachProcess();

void InitSharedContext();

// [PrinterStyle] Duplexing (selector 0 and any other), 2ndDuplexing (1), ManualDuplexing (2).
int ReadDuplexSetting(uint16_t selector);

} // namespace tslib
