// What a program asks of the machine: processor, version, memory, disk
// space and the locale. The answers are fixed (a single-processor Windows
// 2000 machine in the United States English locale), so every run sees the
// same; TS_MEMORY_MB and TS_DISK_FREE_MB let a test say how much is free, and
// TS_LOCALE_COUNTRY the user's country code (LOCALE_ICOUNTRY without
// LOCALE_NOUSEROVERRIDE).
#pragma once

#include "wintypes.h"

typedef DWORD LCID;
typedef DWORD LCTYPE;

struct SYSTEM_INFO {
    WORD wProcessorArchitecture;
    WORD wReserved;
    DWORD dwPageSize;
    LPVOID lpMinimumApplicationAddress;
    LPVOID lpMaximumApplicationAddress;
    DWORD_PTR dwActiveProcessorMask;
    DWORD dwNumberOfProcessors;
    DWORD dwProcessorType;
    DWORD dwAllocationGranularity;
    WORD wProcessorLevel;
    WORD wProcessorRevision;
};
typedef SYSTEM_INFO* LPSYSTEM_INFO;
#define PROCESSOR_ARCHITECTURE_INTEL 0
#define PROCESSOR_INTEL_PENTIUM 586

struct MEMORYSTATUS {
    DWORD dwLength;
    DWORD dwMemoryLoad;
    SIZE_T dwTotalPhys;
    SIZE_T dwAvailPhys;
    SIZE_T dwTotalPageFile;
    SIZE_T dwAvailPageFile;
    SIZE_T dwTotalVirtual;
    SIZE_T dwAvailVirtual;
};
typedef MEMORYSTATUS* LPMEMORYSTATUS;

struct OSVERSIONINFOA {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    CHAR szCSDVersion[128];
};
typedef OSVERSIONINFOA* LPOSVERSIONINFOA;
#define VER_PLATFORM_WIN32_NT 2

#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_NOUSEROVERRIDE 0x80000000
#define LOCALE_ILANGUAGE 0x0001
#define LOCALE_SLANGUAGE 0x0002
#define LOCALE_SABBREVLANGNAME 0x0003
#define LOCALE_ICOUNTRY 0x0005
#define LOCALE_SCOUNTRY 0x0006
#define LOCALE_IMEASURE 0x000D
#define LOCALE_SDECIMAL 0x000E
#define LOCALE_STHOUSAND 0x000F
#define LOCALE_SDATE 0x001D
#define LOCALE_STIME 0x001E
#define LOCALE_SSHORTDATE 0x001F
#define LOCALE_SLONGDATE 0x0020
#define LOCALE_IDATE 0x0021
#define LOCALE_ITIME 0x0023
#define LOCALE_S1159 0x0028
#define LOCALE_S2359 0x0029
#define LOCALE_SENGLANGUAGE 0x1001
#define LOCALE_STIMEFORMAT 0x1003
#define LOCALE_IDEFAULTANSICODEPAGE 0x1004

void WINAPI GetSystemInfo(LPSYSTEM_INFO info);
// Windows 2000 (5.0, build 2195): 0x08930005.
DWORD WINAPI GetVersion();
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info);
void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status);
// The drive's folder must exist in the root ("C:\" or a path on it); NULL is C:.
BOOL WINAPI GetDiskFreeSpaceA(LPCSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                              LPDWORD freeClusters, LPDWORD totalClusters);
BOOL WINAPI GetDiskFreeSpaceW(LPCWSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                              LPDWORD freeClusters, LPDWORD totalClusters);
// The characters written with the terminating NUL; with size 0 the size
// needed. 0 with ERROR_INSUFFICIENT_BUFFER or ERROR_INVALID_FLAGS otherwise.
int WINAPI GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);
int WINAPI GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size);
LCID WINAPI GetUserDefaultLCID();
LCID WINAPI GetSystemDefaultLCID();
