// The shared printer library NQTSLIB.DLL: its exports, C linkage, bound by
// name by the programs that load the library from the system directory.
#pragma once

#include "wintypes.h"

extern "C" {

// Library entry: process attach and detach (thread notices do nothing).
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved);

// Settings.
WORD WINAPI GetPrinterType(void);
DWORD WINAPI SPOOLER_GetLocalPrinterID(void);
BOOL WINAPI SetPageProtect(DWORD value);
DWORD WINAPI GetPageProtect(void);
// dst: at least 150 bytes. Kind 1 program directory, 2 spool directory,
// 3 Windows directory, 4 system directory, 5 program directory + "\HELP".
void WINAPI GetTSFWDirPath(WORD kind, LPSTR dst);
DWORD WINAPI QueryJobSettings(DWORD kind);
DWORD WINAPI SetJobSettings(DWORD kind, DWORD value);
DWORD WINAPI GetPrtJobAckSettings(void);
BOOL WINAPI SetPrtJobAckSettings(DWORD word);
DWORD WINAPI GetPrintPri(void);
BOOL WINAPI SetPrintPri(DWORD value);
DWORD WINAPI GetServerCap(WORD kind);
DWORD WINAPI AcquireAJobID(void);
// path: at least 160 bytes. Creates the file it names, so that the name is
// this caller's; -1 done, 0 when no name could be reserved (path then "").
INT WINAPI GetUniqueFileName(LPSTR path);
INT WINAPI GetTotalPortNumber(void);
DWORD WINAPI JobRes2PrtCap(DWORD resolutionCode);
}

// GDIJobSettings: the 16-bit job-settings word ([Net Servers] GDIJobSettings).
inline constexpr WORD GDIJOB_OPTION1_MASK = 0x0003; // bits 0-1
inline constexpr WORD GDIJOB_OPTION2_MASK = 0x000C; // bits 2-3
inline constexpr WORD GDIJOB_DENSITY_MASK = 0x0070; // bits 4-6, levels 0 to 4
inline constexpr WORD GDIJOB_POWER_SAVE = 0x0080;   // bit 7
inline constexpr WORD GDIJOB_DEFAULT = 168;
inline constexpr DWORD JOB_SETTINGS_KIND_GDI = 3; // the kind of QueryJobSettings/SetJobSettings

// PrtJobAckSettings: printer notifications in the low word, job notifications in the high word.
inline constexpr DWORD PRTJOBACK_DISPLAY_MINIMISED = 0x00001000;
inline constexpr DWORD PRTJOBACK_BEEP_AT_JOB_END = 0x04000000;

// Program registration, notices, job intake and tagged memory blocks.
struct JobRecord;  // job_record.h
struct LibMessage; // job_record.h

extern "C" {
// Registration of the programs' main windows by ProgramSlot (0 to 15).
DWORD WINAPI SetHandle(HWND window, DWORD slot);
DWORD WINAPI ResetHandle(DWORD slot);
// The slot's window; with none and a show mode of 0 or more the slot's
// program is started with the command word ("ByDLL") and awaited.
HWND WINAPI GetHandle(DWORD slot, SHORT show, LPCSTR word);
// who: 0 the control program, 3 the status display, 9 the library, 5 (delete
// only) the outside direct-job caller.
void WINAPI PausePrinter(DWORD who);
void WINAPI ResumePrinter(DWORD who);
void WINAPI DeletePrintJob(DWORD who);
// Takes the oldest unread notice of mailbox 0 (box 0) or 1 (any other box): 1, or 0 for none.
DWORD WINAPI TSLibGetMsg(LibMessage* out, DWORD box);
// The job's number once the control program took it, else 0 (the job file stays).
DWORD WINAPI SpoolAJob(JobRecord* record, WORD kind);
DWORD WINAPI PortMonitorSpoolAJob(WORD number, WORD source);

// Global memory blocks with an owner trailer; owner is a ProgramSlot.
HGLOBAL WINAPI TsGlobalAlloc(UINT flags, DWORD size, WORD owner);
LPVOID WINAPI TsGlobalLock(HGLOBAL block, WORD owner);
BOOL WINAPI TsGlobalUnlock(HGLOBAL block, WORD owner);
HGLOBAL WINAPI TsGlobalFree(HGLOBAL block, WORD owner);
HGLOBAL WINAPI TsGlobalReAlloc(HGLOBAL block, DWORD size, UINT flags, WORD owner);
DWORD WINAPI TsGlobalSize(HGLOBAL block, WORD owner);
}

// GDI files: the job files of the spool directory and the print call.
extern "C" {
// 2 NT-form header, 3 packed form, 0xFFFF not a GDI file; out[6]: resolution
// code, job option 2, job option 1, density, method, short-edge two-sided.
WORD WINAPI SPOOLER_IsGDIFile(LPCSTR path, WORD* out);
// title: at least 64 bytes.
BOOL WINAPI SPOOLER_GetGDITitle(LPCSTR path, LPSTR title);
// Sheets the job prints (cover and trailer not counted), -1 not a GDI file.
INT WINAPI SPOOLER_GetGDIPage(LPCSTR path);
// Page (from 1): sourceCode in the high word, paperCode in the low word; 0 when unreadable.
DWORD WINAPI GetJobSourceAndSize(LPCSTR path, WORD page);
// fileName: a plain name in the spool directory. more 0 closes (2 job deleted,
// else 1); otherwise prints the next entry of the page order: 1 printed, 3 not
// printed (a damaged page; the order goes on), 0 done or failed, 2 job
// deleted, 0xFFFF no GDI header or no pages. The library's log says which
// pages were not printed and why.
DWORD WINAPI SPOOLER_GDIPrintAPage(LPCSTR fileName, INT more);
}

// Printer status, identification, power save and configuration.
extern "C" {
// The printer's StatusNumber; the last known one while another process uses the port.
WORD WINAPI PMQueryPrinterStatus(DWORD port);
WORD WINAPI QueryPrinterStatus(void);
// activeJobKind in the high word, jobState in the low word; record (360 bytes) gets currentJob.
DWORD WINAPI QueryJobStatus(JobRecord* record);
// The next status query that reaches the printer clears its unit error; 1.
DWORD WINAPI ClearProcessUnitError(void);
BOOL WINAPI GetPaperInfo(DWORD* word, BOOL set);
DWORD WINAPI GetCapability(void);
// operation 0 sets the interval, 1 queries it, 2 switches power saving off; the interval.
INT WINAPI QuerySetPowerSavR(INT operation, INT minutes);
// queueName: at least 144 bytes; firmwareVersion: at least 10. 0 when the user
// declines to wait for a busy printer.
BOOL WINAPI GetPrinterConfiguration(LPSTR queueName, LPSTR firmwareVersion);
// 68, 69 or 70 identified and written to NQGDI.INI, else 0.
DWORD WINAPI UpdatePrinterModel(void);
DWORD WINAPI GetPrinterModel(void);
WORD WINAPI SetPrinterJobType(WORD type);
DWORD WINAPI GetCurrentJobState(void);
// The status of the registry key's close (0 success).
LONG WINAPI ChangeDefaultPrinter(INT model);
// what 16: 1 when nobody holds the port; any other what: 1.
BOOL WINAPI CheckDeviceUsage(INT what, DWORD unused);
}
