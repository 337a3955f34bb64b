// The message boxes of the print session and the caption kind of each: every
// one of them is a warning the user answers, so its caption reads
// "DLL Warning" (ShowLibMessage kind 2).
#pragma once

#include <windows.h>

namespace tslib {

inline constexpr UINT BOX_PRINTER_BUSY = 5503;     // "Printer is busy. Do you want to wait?"
inline constexpr UINT BOX_LOW_MEMORY = 5513;       // "System is in low memory condition!"
inline constexpr UINT BOX_WRONG_RESOLUTION = 5524; // the 600-dpi job on model 70
inline constexpr UINT BOX_PORT_UNAVAILABLE = 5541; // "Printer port is not available ! ..."
inline constexpr UINT BOX_POWER_OR_CABLE = 5543;   // "Power off or cable problem ! ..."
inline constexpr int BOX_KIND_WARNING = 2;

} // namespace tslib
