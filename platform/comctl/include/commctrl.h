// The common controls of COMCTL32.DLL: InitCommonControls (also ordinal 17)
// registers their classes in the calling process. Each control's messages and
// records are in its own header, included here.
#pragma once

#include "winuser.h"

extern "C" void WINAPI InitCommonControls();

#include "commctrl_notify.h"
#include "commctrl_status.h"
#include "commctrl_listview.h"
#include "commctrl_imagelist.h"
#include "commctrl_toolbar.h"
#include "commctrl_tab.h"
#include "commctrl_updown.h"
