// Section and key names of the system-wide settings file NQGDI.INI in the
// Windows system directory, grouped by section. Keys whose names are made at
// run time are described where they occur.
#pragma once

namespace nqgdi_ini {

inline constexpr char FileName[] = "NQGDI.INI";

namespace Directory {
inline constexpr char Section[] = "Directory";
inline constexpr char TARGETDIR[] = "TARGETDIR";   // program directory
inline constexpr char GdiFileDir[] = "GdiFileDir"; // driver spool and overlay-copy directory
} // namespace Directory

namespace Spooler {
inline constexpr char Section[] = "Spooler";
inline constexpr char SpoolDir[] = "SpoolDir";           // the library's spool directory
inline constexpr char LastJobID[] = "LastJobID";         // last job number handed out
inline constexpr char SpoolFileName[] = "SpoolFileName"; // the control program's queue file
} // namespace Spooler

// Besides these keys, a key named by a model number in decimal ("68") holds
// that model's printer driver name.
namespace Printer {
inline constexpr char Section[] = "Printer";
inline constexpr char PrinterModel[] = "PrinterModel";
inline constexpr char DefaultPrinter[] = "DefaultPrinter";
} // namespace Printer

// Port names under the keys "1", "2", ... up to NetPortNum.
namespace Ports {
inline constexpr char Section[] = "Ports";
inline constexpr char NetPortNum[] = "NetPortNum";
} // namespace Ports

namespace RevisionControl {
inline constexpr char Section[] = "RevisionControl";
inline constexpr char OEM_ProductVersion[] = "OEM_ProductVersion";
inline constexpr char NQZ_ProductVersion[] = "NQZ_ProductVersion";
} // namespace RevisionControl

// File names under the keys "1", "2", ... up to Total.
namespace OverlayFiles {
inline constexpr char Section[] = "Overlay Files";
inline constexpr char Total[] = "Total";
} // namespace OverlayFiles

namespace Options {
inline constexpr char Section[] = "Options";
inline constexpr char PrinterCap[] = "PrinterCap";
inline constexpr char PaperSourceCap[] = "PaperSourceCap";
inline constexpr char Ubt[] = "Ubt";
inline constexpr char SimmRam[] = "SimmRam";
inline constexpr char IOSPEED[] = "IOSPEED";
inline constexpr char Q48IOSPEED[] = "Q48IOSPEED";
inline constexpr char PrintPriority[] = "PrintPriority";
} // namespace Options

namespace PrinterStyle {
inline constexpr char Section[] = "PrinterStyle";
inline constexpr char PageProtect[] = "PageProtect";
inline constexpr char IdleInterval[] = "IdleInterval";
inline constexpr char Duplexing[] = "Duplexing";
inline constexpr char SecondDuplexing[] = "2ndDuplexing";
inline constexpr char ManualDuplexing[] = "ManualDuplexing";
} // namespace PrinterStyle

namespace NetOptions {
inline constexpr char Section[] = "Net Options";
inline constexpr char PrinterNotifications[] = "PrinterNotifications";
inline constexpr char JobNotifications[] = "JobNotifications";
} // namespace NetOptions

namespace NetServers {
inline constexpr char Section[] = "Net Servers";
inline constexpr char GDIJobSettings[] = "GDIJobSettings";
} // namespace NetServers

// Document titles under the job file's name as key.
namespace JobDescriptions {
inline constexpr char Section[] = "JobDescriptions";
} // namespace JobDescriptions

} // namespace nqgdi_ini
