// The records and codes of property sheets and pages that the UI DLL uses:
// the sheet host's records (compstui.h, prsht.h), the common controls'
// messages, and the few help and file-dialog codes the stand-ins do not
// declare.
#pragma once

#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>

#include "compstui.h"
#include "driver_ui_records.h"

#ifndef HELP_WM_HELP
#define HELP_CONTEXTMENU 0x000A
#define HELP_WM_HELP 0x000C
struct HELPINFO {
    UINT cbSize;
    int iContextType;
    int iCtrlId;
    HANDLE hItemHandle;
    DWORD_PTR dwContextId;
    POINT MousePos;
};
typedef HELPINFO* LPHELPINFO;
#endif

#ifndef OFN_NOCHANGEDIR
#define OFN_NOCHANGEDIR 0x00000008
#endif
#ifndef OFN_LONGNAMES
#define OFN_LONGNAMES 0x00200000
#endif
