/*
 * Builds the frame around the view, with a toolbar above and a status bar below, and keeps the
 * paused flag. OnPause and OnResume change the flag, and the update rules turn it into button
 * states at the next idle update.
 */
#include "demo_frame.h"

#include "demo_app.h"
#include "demo_ids.h"

using namespace fwdemo;

IMPLEMENT_DYNCREATE(CDemoFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CDemoFrame, CFrameWnd)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_MESSAGE(WM_SIZE, OnSize)
ON_COMMAND(kCmdPause, OnPause)
ON_COMMAND(kCmdResume, OnResume)
ON_UPDATE_COMMAND_UI(kCmdPause, OnUpdatePause)
ON_UPDATE_COMMAND_UI(kCmdResume, OnUpdateResume)
END_MESSAGE_MAP()

namespace {
// Separators take up an index too, so add row is button 3, delete rows 4 and about 6.
const UINT kButtons[] = {kCmdPause,      kCmdResume,   ID_SEPARATOR, kCmdAddRow,
                         kCmdDeleteRows, ID_SEPARATOR, kCmdAbout};
const UINT kIndicators[] = {kIdsPaneState, kIdsPaneProgress};
} // namespace

LRESULT CDemoFrame::OnCreate(WPARAM wParam, LPARAM lParam) {
    // The base class goes first; a result of -1 from here on makes the creation of the window
    // fail.
    if (CFrameWnd::OnCreate(wParam, lParam) == -1) {
        return -1;
    }
    if (!m_wndToolBar.CreateEx(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadBitmap(kIdbToolbar) ||
        !m_wndToolBar.SetButtons(kButtons, static_cast<int>(std::size(kButtons)))) {
        return -1;
    }
    m_wndToolBar.SetSizes({23, 22}, {16, 15});
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY);
    if (!m_wndStatusBar.CreateEx(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, 2)) {
        return -1;
    }
    // Pane 0 takes the width left over by pane 1, which is fixed at 120.
    m_wndStatusBar.SetPaneInfo(0, kIdsPaneState, SBPS_STRETCH, 0);
    m_wndStatusBar.SetPaneInfo(1, kIdsPaneProgress, SBPS_NORMAL, 120);
    // The layout needs both bars, so it comes after their creation, and OnSize repeats it for the
    // new client area.
    AfxLayoutFrame(this, GetActiveView(), {&m_wndToolBar, &m_wndStatusBar});
    return 0;
}

LRESULT CDemoFrame::OnSize(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = Default(WM_SIZE, wParam, lParam);
    AfxLayoutFrame(this, GetActiveView(), {&m_wndToolBar, &m_wndStatusBar});
    return result;
}

void CDemoFrame::OnPause() {
    DemoLog().push_back("frame: pause");
    // One flag serves both buttons, so pause and resume are not enabled together.
    m_bPaused = TRUE;
    SetStatus("Paused");
}

void CDemoFrame::OnResume() {
    DemoLog().push_back("frame: resume");
    m_bPaused = FALSE;
    SetStatus("Ready");
}
