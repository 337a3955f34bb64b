// DevQueryPrintEx: the spooler asks before it sends a job whether the
// printer can print the job's DEVMODE.
#pragma once

#include <windows.h>

#include "paper_tables.h"

namespace nqgdiui {

BOOL CheckJobDevmode(HANDLE printer, DriverDevmode* dm, const PaperTables& tables);

} // namespace nqgdiui

extern "C" BOOL WINAPI DevQueryPrintEx(DEVQUERYPRINT_INFO* pDQPInfo);
