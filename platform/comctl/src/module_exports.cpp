// COMCTL32.DLL's exports by ordinal: the programs bind InitCommonControls as 17.
#include "winkernel.h"

extern "C" const TsOrdinal TsOrdinalTable[] = {{17, "InitCommonControls"}, {0, nullptr}};
