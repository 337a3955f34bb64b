// The demo's commands and resources.
#pragma once

namespace fwdemo {

inline constexpr unsigned kIdrFrame = 102;
inline constexpr unsigned kIdbToolbar = 0x66;
inline constexpr unsigned kIdbRows = 0x91;
inline constexpr unsigned kIdsPaneState = 6011;
inline constexpr unsigned kIdsPaneProgress = 6012;
inline constexpr unsigned kIdsColumnFirst = 7000; // 7000-7002: the three column headings

// Who handles each: the frame, the frame, the document, the view, the application.
inline constexpr unsigned kCmdPause = 8001;
inline constexpr unsigned kCmdResume = 8002;
inline constexpr unsigned kCmdAddRow = 8003;
inline constexpr unsigned kCmdDeleteRows = 8004;
inline constexpr unsigned kCmdAbout = 8007;

} // namespace fwdemo
