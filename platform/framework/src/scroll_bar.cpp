// CScrollBar: the SCROLLBAR control.
#include "fw_controls.h"

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    // The control has no text; all other arguments pass through unchanged.
    return CWnd::Create("SCROLLBAR", "", style, rect, parent, id);
}
