// A stand-in for NQTSLIB.DLL that the control program's tests install in the
// system directory: each export records its call and answers from a script.
// The test reaches the state through the export FakeTsLibState.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "job_record.h"
#include "windows.h"

struct FakeTsLib {
    std::vector<std::string> calls; // "StartDoc GDI1.TMP", "Page GDI1.TMP 1", ...
    std::deque<DWORD> startResults; // default 4
    std::deque<DWORD> pageResults;  // default: the job's page order below
    int pagesPerJob = 2;            // results 1 per page, then 0
    int pageCursor = 0;             // pages sent of the current job
    DWORD endResult = 0;
    INT gdiPages = 2;     // SPOOLER_GetGDIPage
    WORD isGdiResult = 0; // SPOOLER_IsGDIFile (0xFFFF: not a GDI file)
    WORD resolutionCode = 2;
    WORD printerType = 68;
    DWORD jobSettings = 0;
    DWORD ackSettings = 0;
    DWORD identifiedModel = 0;                 // UpdatePrinterModel
    std::map<std::string, std::string> titles; // SPOOLER_GetGDITitle by file name
    std::string spoolDir = "C:\\SPOOL";
    std::string programDir = "C:\\RLQ4X00";
    HWND registered = nullptr;                      // slot 0
    std::deque<LibMessage> mailbox;                 // TSLibGetMsg answers from here
    std::function<void(const std::string&)> onCall; // runs inside each recorded call
    int uniqueCounter = 0;
    bool deleteRequested = false;
};
