// The spooler's account calls of spoolss.dll. RevertToPrinterSelf puts the
// calling thread under the spooler's own account and hands back a token of
// the client's; ImpersonatePrinterClient takes that token once to go back
// (any other value: FALSE, ERROR_INVALID_HANDLE). No account really changes
// here: each call is a line "<pid> <call> <token>[ refused]" of
// <root>/spoolss/account.log, so tests see the calls and their order.
#pragma once

#include "wintypes.h"

extern "C" HANDLE WINAPI RevertToPrinterSelf();
extern "C" BOOL WINAPI ImpersonatePrinterClient(HANDLE hToken);
