// The Win32 surface this system calls, as provided by our stand-ins.
#pragma once

#include "wintypes.h"
#include "winkernel.h"
#include "winprofile.h"
#include "winreg.h"
#include "winres.h"
#include "winuser.h"
#include "wingdi.h"
#include "winspool.h"
