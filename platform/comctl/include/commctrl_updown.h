// The up-down control: two arrows beside a buddy window (with UDS_AUTOBUDDY
// the sibling before it). A click on an arrow asks the parent UDN_DELTAPOS
// (a non-zero answer refuses the step), moves the position within the range
// (UDS_WRAP: round), writes it into the buddy (UDS_SETBUDDYINT) and tells the
// parent WM_VSCROLL (UDS_HORZ: WM_HSCROLL) SB_THUMBPOSITION, then
// SB_ENDSCROLL when the button comes up; with UDS_ARROWKEYS the buddy's Up
// and Down keys step it the same way. The range is Windows' by default: from
// 100 down to 0.
#pragma once

#include "commctrl_notify.h" // NMHDR
#include "winuser.h"

#define UPDOWN_CLASSW u"msctls_updown32"
#define UPDOWN_CLASSA "msctls_updown32"

#define UD_MAXVAL 0x7fff
#define UD_MINVAL (-UD_MAXVAL)

#define UDS_WRAP 0x0001
#define UDS_SETBUDDYINT 0x0002
#define UDS_ALIGNRIGHT 0x0004
#define UDS_ALIGNLEFT 0x0008
#define UDS_AUTOBUDDY 0x0010
#define UDS_ARROWKEYS 0x0020
#define UDS_HORZ 0x0040
#define UDS_NOTHOUSANDS 0x0080

#define UDM_SETRANGE (WM_USER + 101)
#define UDM_GETRANGE (WM_USER + 102)
#define UDM_SETPOS (WM_USER + 103)
#define UDM_GETPOS (WM_USER + 104)
#define UDM_SETBUDDY (WM_USER + 105)
#define UDM_GETBUDDY (WM_USER + 106)

#define UDN_FIRST (0U - 721U)
#define UDN_DELTAPOS (UDN_FIRST - 1)

struct NMUPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
};
typedef NMUPDOWN* LPNMUPDOWN;
