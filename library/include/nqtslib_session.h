// The print job session and the page transmission of NQTSLIB.DLL: the
// exports the control program and direct-job callers bind by name.
#pragma once

#include "wintypes.h"

struct JobRecord; // job_record.h

extern "C" {
// 4 started; 2 not started; another nonzero value: the job start was
// interrupted and the job closed again.
DWORD WINAPI SPOOLER_StartDoc(JobRecord* record);
// 0 ended, 2 the job was being deleted.
DWORD WINAPI SPOOLER_EndDoc(void);
// A direct job of an outside caller on its port handle: as SPOOLER_StartDoc.
DWORD WINAPI GDI_StartDoc(DWORD port, JobRecord* record);
// 0 ended, 2 deleted, 100 the printer has not finished: call again.
DWORD WINAPI GDI_EndDoc(DWORD port);
// One page: 1 printed, 2 job deleted, 100 not printed (offer it again),
// 0 not printed and never will be (a page this printer cannot take).
DWORD WINAPI StartPrint(WORD placementA, WORD placementB, const BYTE* data, WORD bytesPerLine,
                        WORD lines, DWORD size, WORD resolutionCode, WORD kind, WORD paperCode,
                        WORD sourceCode, WORD copies, WORD method, DWORD port, DWORD reserved);
// The single-job page engine (called through StartPrint).
DWORD WINAPI Print1PageOnR7113Asic(WORD placementA, WORD placementB, const BYTE* data,
                                   WORD bytesPerLine, WORD lines, DWORD size, WORD resolutionCode,
                                   WORD kind, WORD paperCode, WORD sourceCode, WORD copies,
                                   WORD method, DWORD port, DWORD reserved);
// 1 the port was free and is now marked busy, 0 it stayed busy for 2.5 s.
DWORD WINAPI GetTSPort(void);
}

typedef DWORD(WINAPI* PFN_SPOOLER_StartDoc)(JobRecord*);
typedef DWORD(WINAPI* PFN_SPOOLER_EndDoc)(void);
