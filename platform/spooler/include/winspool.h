// The spooler's printer functions: printers, their data, drivers and forms,
// kept in the registry store of the root, and the calls that reach the
// queue's printer-driver UI DLL.
//
// Where things live (HKEY_LOCAL_MACHINE):
//   SYSTEM\CurrentControlSet\Control\Print\Printers\<queue>        "Name", "Port",
//       "Printer Driver", "Datatype", "Attributes", "Default DevMode" (REG_BINARY)
//   ...\Printers\<queue>\PrinterDriverData                          the printer data
//   SYSTEM\CurrentControlSet\Control\Print\Environments\Windows NT x86\Drivers
//       \Version-3\<driver>     "Driver", "Data File", "Configuration File", "Help File"
//   SYSTEM\CurrentControlSet\Control\Print\Forms                    the added forms
// File names of a driver are kept bare and answered as paths in the driver
// directory C:\WINNT\system32\spool\drivers\w32x86\3.
//
// Handles are per process. A handle opened without PRINTER_ACCESS_ADMINISTER
// reads printer data but cannot write it. Every call that fills a caller's
// buffer answers ERROR_INSUFFICIENT_BUFFER with the size it needs when the
// buffer is missing or too small. Strings are UTF-16.
#pragma once

#include "wintypes.h"

// ---- Records ---------------------------------------------------------------

struct PRINTER_DEFAULTSW {
    LPWSTR pDatatype;
    DEVMODEW* pDevMode;
    DWORD DesiredAccess;
};
typedef PRINTER_DEFAULTSW* LPPRINTER_DEFAULTSW;

struct PRINTER_INFO_2W {
    LPWSTR pServerName;
    LPWSTR pPrinterName;
    LPWSTR pShareName;
    LPWSTR pPortName;
    LPWSTR pDriverName;
    LPWSTR pComment;
    LPWSTR pLocation;
    DEVMODEW* pDevMode;
    LPWSTR pSepFile;
    LPWSTR pPrintProcessor;
    LPWSTR pDatatype;
    LPWSTR pParameters;
    LPVOID pSecurityDescriptor;
    DWORD Attributes;
    DWORD Priority;
    DWORD DefaultPriority;
    DWORD StartTime;
    DWORD UntilTime;
    DWORD Status;
    DWORD cJobs;
    DWORD AveragePPM;
};

struct DRIVER_INFO_2W {
    DWORD cVersion;
    LPWSTR pName;
    LPWSTR pEnvironment;
    LPWSTR pDriverPath;
    LPWSTR pDataFile;
    LPWSTR pConfigFile;
};

struct FORM_INFO_1W {
    DWORD Flags;
    LPWSTR pName;
    SIZEL Size;           // thousandths of a millimetre
    RECTL ImageableArea;  // likewise
};

// What the spooler hands DevQueryPrintEx before it sends a job.
struct DEVQUERYPRINT_INFO {
    WORD cbSize;
    WORD Level;
    HANDLE hPrinter;
    DEVMODEW* pDevMode;
    LPWSTR pszErrorStr;
    DWORD cchErrorStr;
    DWORD cchNeeded;
};

// ---- Constants ---------------------------------------------------------------

#define PRINTER_ACCESS_ADMINISTER 0x00000004
#define PRINTER_ACCESS_USE 0x00000008
#ifndef STANDARD_RIGHTS_REQUIRED
#define STANDARD_RIGHTS_REQUIRED 0x000F0000
#endif
#define PRINTER_ALL_ACCESS                                                                         \
    (STANDARD_RIGHTS_REQUIRED | PRINTER_ACCESS_ADMINISTER | PRINTER_ACCESS_USE)

#define FORM_USER 0x00000000
#define FORM_BUILTIN 0x00000001
#define FORM_PRINTER 0x00000002

#define PRINTER_ATTRIBUTE_LOCAL 0x00000040

// DocumentProperties modes.
#define DM_UPDATE 1
#define DM_COPY 2
#define DM_PROMPT 4
#define DM_MODIFY 8
#define DM_IN_BUFFER DM_MODIFY
#define DM_IN_PROMPT DM_PROMPT
#define DM_OUT_BUFFER DM_COPY
#define DM_OUT_DEFAULT DM_UPDATE
#define DM_NOPERMISSION 0x20
#define DM_USER_DEFAULT 0x40

// DeviceCapabilities indexes.
#define DC_FIELDS 1
#define DC_PAPERS 2
#define DC_PAPERSIZE 3
#define DC_MINEXTENT 4
#define DC_MAXEXTENT 5
#define DC_BINS 6
#define DC_DUPLEX 7
#define DC_SIZE 8
#define DC_EXTRA 9
#define DC_VERSION 10
#define DC_DRIVER 11
#define DC_BINNAMES 12
#define DC_ENUMRESOLUTIONS 13
#define DC_FILEDEPENDENCIES 14
#define DC_TRUETYPE 15
#define DC_PAPERNAMES 16
#define DC_ORIENTATION 17
#define DC_COPIES 18

#ifndef ERROR_INSUFFICIENT_BUFFER
#define ERROR_INSUFFICIENT_BUFFER 122L
#endif
#ifndef ERROR_INVALID_LEVEL
#define ERROR_INVALID_LEVEL 124L
#endif
#ifndef ERROR_FILE_EXISTS
#define ERROR_FILE_EXISTS 80L
#endif
#ifndef ERROR_INVALID_PRINTER_NAME
#define ERROR_INVALID_PRINTER_NAME 1801L
#endif
#ifndef ERROR_UNKNOWN_PRINTER_DRIVER
#define ERROR_UNKNOWN_PRINTER_DRIVER 1797L
#endif
#ifndef ERROR_INVALID_FORM_NAME
#define ERROR_INVALID_FORM_NAME 1902L
#endif
#ifndef ERROR_MOD_NOT_FOUND
#define ERROR_MOD_NOT_FOUND 126L
#endif
#ifndef ERROR_PROC_NOT_FOUND
#define ERROR_PROC_NOT_FOUND 127L
#endif
#ifndef ERROR_INVALID_DATA
#define ERROR_INVALID_DATA 13L
#endif

// ---- Printers ------------------------------------------------------------------

// Unknown queue: FALSE with ERROR_INVALID_PRINTER_NAME. Without defaults the
// handle may use the printer; pDevMode and pDatatype of the defaults are kept
// with the handle.
BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault);
// The name in UTF-8; the defaults' DEVMODE and data type are not taken.
BOOL WINAPI OpenPrinterA(LPSTR pPrinterName, LPHANDLE phPrinter, LPVOID pDefault);
BOOL WINAPI ClosePrinter(HANDLE hPrinter);
// Level 2.
BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf,
                        LPDWORD pcbNeeded);
// Level 2; pEnvironment NULL or "Windows NT x86".
BOOL WINAPI GetPrinterDriverW(HANDLE hPrinter, LPWSTR pEnvironment, DWORD Level,
                              LPBYTE pDriverInfo, DWORD cbBuf, LPDWORD pcbNeeded);
// Level 2: records a driver under its name (file names are kept bare).
BOOL WINAPI AddPrinterDriverW(LPWSTR pName, DWORD Level, LPBYTE pDriverInfo);

// ---- Printer data ------------------------------------------------------------

// Answers a Win32 error; ERROR_FILE_NOT_FOUND for a value that is not there,
// ERROR_MORE_DATA with *pcbNeeded when the buffer is too small.
DWORD WINAPI GetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, LPDWORD pType, LPBYTE pData,
                             DWORD nSize, LPDWORD pcbNeeded);
// ERROR_ACCESS_DENIED for a handle without PRINTER_ACCESS_ADMINISTER.
DWORD WINAPI SetPrinterDataW(HANDLE hPrinter, LPWSTR pValueName, DWORD Type, LPBYTE pData,
                             DWORD cbData);

// ---- Forms -------------------------------------------------------------------

// Level 1: the built-in forms in DMPAPER order (form n is DMPAPER id n), then
// the added ones in the order they were added.
BOOL WINAPI EnumFormsW(HANDLE hPrinter, DWORD Level, LPBYTE pForm, DWORD cbBuf,
                       LPDWORD pcbNeeded, LPDWORD pcReturned);
// Level 1. A name already there: ERROR_FILE_EXISTS.
BOOL WINAPI AddFormW(HANDLE hPrinter, DWORD Level, LPBYTE pForm);
// Built-in forms stay (ERROR_INVALID_PARAMETER); an unknown name gives
// ERROR_INVALID_FORM_NAME.
BOOL WINAPI DeleteFormW(HANDLE hPrinter, LPWSTR pFormName);

// ---- The printer-driver UI DLL ---------------------------------------------------

// These load the queue's configuration file (DRIVER_INFO_2 pConfigFile) and
// call its export of the same purpose by name: DrvDocumentProperties,
// PrinterProperties, DrvDeviceCapabilities. A missing module or export
// fails (-1, FALSE) with ERROR_MOD_NOT_FOUND or ERROR_PROC_NOT_FOUND.
//
// DocumentPropertiesW with fMode 0 answers the size of the driver's DEVMODE
// (a value that is not positive is an error, passed on as negative). With
// DM_OUT_BUFFER the UI DLL writes into a block of that size and the caller
// gets dmSize + dmDriverExtra bytes of it; a result that does not fit that
// size is refused (-1, ERROR_INVALID_DATA) and nothing is written.
LONG WINAPI DocumentPropertiesW(HWND hWnd, HANDLE hPrinter, LPWSTR pDeviceName,
                                DEVMODEW* pDevModeOutput, DEVMODEW* pDevModeInput, DWORD fMode);
// A UI DLL exports a PrinterProperties of its own under the same C name; the
// spooler reaches it through GetProcAddress on the UI DLL's handle.
extern "C" BOOL WINAPI PrinterProperties(HWND hWnd, HANDLE hPrinter);
int WINAPI DeviceCapabilitiesW(LPCWSTR pDevice, LPCWSTR pPort, WORD fwCapability, LPWSTR pOutput,
                               const DEVMODEW* pDevMode);
