// Ids of the control program's resource library NQTSCPRC.DLL, its commands
// and its private window messages.
#pragma once

namespace tsncp {

// Strings.
inline constexpr unsigned kIdsTitle = 0xE000;
// The library holds the same numbers, so a value changed only here would load another string or
// none.
inline constexpr unsigned kIdsPaneState = 6011;
inline constexpr unsigned kIdsPaneProgress = 6012;
inline constexpr unsigned kIdsTimePattern = 6505;
inline constexpr unsigned kIdsMorning = 6506;
inline constexpr unsigned kIdsAfternoon = 6507;
// OnInitialUpdate adds the column number, 0 to 3, so the four strings must stay consecutive:
// column 2 loads 7002.
inline constexpr unsigned kIdsColumnTitle = 7000; // 7000-7003
inline constexpr unsigned kIdsJobKind = 7015;
inline constexpr unsigned kIdsResolution600 = 7016;
inline constexpr unsigned kIdsResolution300 = 7017;
inline constexpr unsigned kIdsStatePrefix = 7022;
inline constexpr unsigned kIdsStatePrinting = 7023;
inline constexpr unsigned kIdsStatePaused = 7024;
inline constexpr unsigned kIdsStateIdle = 7025;
inline constexpr unsigned kIdsStateDone = 7026;
inline constexpr unsigned kIdsPageNumber = 7027;
inline constexpr unsigned kIdsClosePrompt = 7030;
inline constexpr unsigned kIdsNotGdiFile = 7032;
inline constexpr unsigned kIdsDeletePrompt = 7033;
// Shown when a drag would move the head row or drop on it.
inline constexpr unsigned kIdsDragRefused = 7034;
inline constexpr unsigned kIdsCannotOpenPrinter = 7035;
inline constexpr unsigned kIdsModelPrefix = 7036;
inline constexpr unsigned kIdsResolutionRefused = 7038;
inline constexpr unsigned kIdsHelpFile = 7300;
inline constexpr unsigned kIdsOpenFilter = 7400;

// The document template and the toolbar bitmap.
inline constexpr unsigned kIdrTemplate = 102;
// 0x66 is 102, the number of kIdrTemplate as well; resources of different types may share one.
inline constexpr unsigned kIdbToolbar = 0x66;
// A strip of pictures 16 pixels wide with white as the mask colour: picture 0 is the head job's, 1
// the other jobs', 7 the overlay.
inline constexpr unsigned kIdbQueueImages = 0x91;
inline constexpr unsigned kIdcDragMany = 0x92;
inline constexpr unsigned kIdcDragOne = 0x93;
inline constexpr unsigned kIddJobDetails = 200;

// Commands.
inline constexpr unsigned kCmdPause = 8001;
inline constexpr unsigned kCmdResume = 8002;
inline constexpr unsigned kCmdAddSpoolFile = 8003;
inline constexpr unsigned kCmdDeleteJobs = 8004;
inline constexpr unsigned kCmdClose = 8005;
inline constexpr unsigned kCmdHelpContents = 8006;
inline constexpr unsigned kCmdAbout = 8007;
inline constexpr unsigned kCmdJobSettingA = 8011;
inline constexpr unsigned kCmdJobSettingB = 8012;
inline constexpr unsigned kCmdJobSettingC = 8013;
inline constexpr unsigned kCmdPowerSave = 8014;
inline constexpr unsigned kCmdPrinterProperties = 8015;
inline constexpr unsigned kCmdNotifications = 8019;
inline constexpr unsigned kCmdStatusDisplay = 8021;
inline constexpr unsigned kCmdTestPage = 8022;
inline constexpr unsigned kCmdNotificationsAnyTime = 8024;
// Above 32767, so it would turn negative in a signed 16-bit variable; it still fits the low word
// of WM_COMMAND's wParam.
inline constexpr unsigned kCmdUpdateModel = 40013;
inline constexpr unsigned kCmdHelp = 8008;

// Private window messages.
inline constexpr unsigned kWmPrintNext = 0x5EB;
inline constexpr unsigned kWmCloseDetails = 0x7B12;

} // namespace tsncp
