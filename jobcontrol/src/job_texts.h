// The queue view's texts of a job: its time of day and its size.
#pragma once

#include "tsframework.h"

namespace tsncp {

// The time (seconds since 1970, UTC) as local time of day, in the pattern of
// string 6505 with the designators of strings 6506 and 6507.
CString FormatJobTime(DWORD time);
// The same with a given pattern and designators: HH, H, MM, SS and TT; a
// lone M, S or T gives the locale's standard time text instead.
CString FormatJobTimeWith(DWORD time, CString pattern, CString morning, CString afternoon);
// The size in decimal with WIN.INI [intl] sThousand between groups of three, then " bytes".
CString FormatByteSize(DWORD size);
CString FormatByteSizeWith(DWORD size, const char* separator);

} // namespace tsncp
