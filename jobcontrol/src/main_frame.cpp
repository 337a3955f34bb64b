// CMainFrame: creation, the toolbar and its setting buttons, the message map.
#include "main_frame.h"

#include "frame_placement.h"
#include "library_export.h"
#include "queue_view.h"
#include "resource_ids.h"
#include "setting_rules.h"
#include "tsncp_app.h"
#include "tsncp_doc.h"

using namespace tsncp;

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
ON_MESSAGE(WM_SIZE, OnSize)
ON_MESSAGE(WM_CLOSE, OnCloseMessage)
ON_MESSAGE(WM_QUERYENDSESSION, OnQueryEndSession)
ON_MESSAGE(WM_ENDSESSION, OnEndSession)
ON_MESSAGE(WM_TSJOBNOTIFY, OnJobNotify)
ON_MESSAGE(WM_TSCLOSEIFIDLE, OnCloseIfIdle)
ON_MESSAGE(kWmPrintNext, OnPrintNext)
ON_COMMAND(kCmdPause, OnPause)
ON_COMMAND(kCmdResume, OnResume)
ON_COMMAND(kCmdAddSpoolFile, OnAddSpoolFile)
ON_COMMAND(kCmdDeleteJobs, OnDeleteJobs)
ON_COMMAND(kCmdClose, OnCloseCommand)
ON_COMMAND(kCmdHelpContents, OnHelp)
ON_COMMAND(kCmdAbout, OnAbout)
ON_COMMAND(kCmdHelp, OnHelp)
ON_COMMAND(kCmdJobSettingA, OnJobSettingA)
ON_COMMAND(kCmdJobSettingB, OnJobSettingB)
ON_COMMAND(kCmdJobSettingC, OnJobSettingC)
ON_COMMAND(kCmdPowerSave, OnPowerSave)
ON_COMMAND(kCmdPrinterProperties, OnPrinterProperties)
ON_COMMAND(kCmdNotifications, OnNotifications)
ON_COMMAND(kCmdStatusDisplay, OnStatusDisplay)
ON_COMMAND(kCmdTestPage, OnTestPage)
ON_COMMAND(kCmdNotificationsAnyTime, OnNotifications)
ON_COMMAND(kCmdUpdateModel, OnUpdateModel)
ON_UPDATE_COMMAND_UI(kCmdPause, OnUpdatePause)
ON_UPDATE_COMMAND_UI(kCmdResume, OnUpdateResume)
ON_UPDATE_COMMAND_UI(kCmdDeleteJobs, OnUpdateDeleteJobs)
ON_UPDATE_COMMAND_UI(kCmdJobSettingA, OnUpdateJobSettingA)
ON_UPDATE_COMMAND_UI(kCmdJobSettingB, OnUpdateJobSettingB)
ON_UPDATE_COMMAND_UI(kCmdJobSettingC, OnUpdateWhenIdle)
ON_UPDATE_COMMAND_UI(kCmdPowerSave, OnUpdateWhenIdle)
ON_UPDATE_COMMAND_UI(kCmdPrinterProperties, OnUpdateWhenIdle)
ON_UPDATE_COMMAND_UI(kCmdNotifications, OnUpdateWhenIdle)
ON_UPDATE_COMMAND_UI(kCmdUpdateModel, OnUpdateWhenIdle)
END_MESSAGE_MAP()

namespace {

// A 0 is a separator and still takes a position. Other code uses fixed positions, such as 0 and 1
// for pause and resume, 4 for delete, 11 for printer properties and 14 for notifications, so a
// change of order here has to be carried over there.
const UINT kButtons[18] = {kCmdPause,
                           kCmdResume,
                           0,
                           kCmdAddSpoolFile,
                           kCmdDeleteJobs,
                           0,
                           kCmdJobSettingC,
                           kCmdPowerSave,
                           kCmdJobSettingA,
                           kCmdJobSettingB,
                           0,
                           kCmdPrinterProperties,
                           0,
                           kCmdTestPage,
                           kCmdNotifications,
                           0,
                           kCmdHelp,
                           0};
const UINT kIndicators[2] = {kIdsPaneState, kIdsPaneProgress};

// A value outside 1 to 3 gets the default image, so a settings word of 0 still has a picture.
int Option1Image(WORD v) {
    switch (v) {
    case 1:
        return 14;
    case 2:
        return 13;
    case 3:
        return 12;
    default:
        return 6;
    }
}

// Value 2 has no case of its own and shares image 4 with everything above 4.
int DensityImage(WORD v) {
    switch (v) {
    case 0:
        return 17;
    case 1:
        return 18;
    case 3:
        return 19;
    case 4:
        return 20;
    default:
        return 4;
    }
}

} // namespace

CTsncpDoc* CMainFrame::GetDoc() const {
    return dynamic_cast<CTsncpDoc*>(GetActiveDocument());
}

CQueueView* CMainFrame::GetQueueView() const {
    return dynamic_cast<CQueueView*>(GetActiveView());
}

LRESULT CMainFrame::OnCreate(WPARAM wParam, LPARAM lParam) {
    if (CFrameWnd::OnCreate(wParam, lParam) == -1) {
        return -1;
    }
    if (!m_wndToolBar.CreateEx(this, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadBitmap(kIdbToolbar) || !m_wndToolBar.SetButtons(kButtons, 18)) {
        return -1;
    }
    m_wndToolBar.SetSizes({40, 40}, {33, 32});
    auto* app = dynamic_cast<CTsncpApp*>(AfxGetApp());
    // The result is kept and tested only after both bars exist. The button settings below do not
    // depend on it, since CurrentJobSettings looks its export up by name and yields 0 without the
    // library.
    const BOOL bound = m_lib.Bind(app != nullptr ? app->m_hTsLib : nullptr);
    const DWORD settings = CurrentJobSettings() & 0xFF;
    SetJobOption1Button(static_cast<WORD>(FieldOf(settings, kFieldOption1)), TRUE);
    SetJobOption2Button(static_cast<WORD>(FieldOf(settings, kFieldOption2)), TRUE);
    SetDensityButton(static_cast<WORD>(FieldOf(settings, kFieldDensity)), TRUE);
    SetPowerSaveButton(static_cast<WORD>(FieldOf(settings, kFieldPowerSave)), TRUE);
    if (!m_wndStatusBar.CreateEx(this, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR) ||
        !m_wndStatusBar.SetIndicators(kIndicators, 2)) {
        return -1;
    }
    m_wndStatusBar.SetPaneInfo(0, kIdsPaneState, SBPS_STRETCH, 0);
    m_wndStatusBar.SetPaneInfo(1, kIdsPaneProgress, SBPS_NORMAL, 120);
    AfxLayoutFrame(this, GetActiveView(), {&m_wndToolBar, &m_wndStatusBar});
    // Without the library the frame cannot print: its creation fails.
    if (!bound) {
        return -1;
    }
    // The calls through m_lib from here on need the bound exports, so they stay behind the test
    // above.
    m_lib.SetHandle(m_hWnd, PROGRAM_SLOT_CONTROL);
    PlaceAtCreation();
    m_wndToolBar.SetBarStyle(m_wndToolBar.GetBarStyle() | CBRS_TOOLTIPS | CBRS_FLYBY |
                             CBRS_SIZE_DYNAMIC);
    // Printer type 69 rules out both option settings. The update handlers combine these flags with
    // m_bIdle, so for that type the two commands stay disabled even when nothing prints.
    const BOOL allowed = m_lib.GetPrinterType() != 69;
    m_bModelAllowsA = allowed;
    m_bModelAllowsB = allowed;
    return 0;
}

void CMainFrame::PlaceAtCreation() {
    RECT window{};
    ::GetWindowRect(m_hWnd, &window);
    // PlaceFrame works from the size the window got at creation and from the screen size; the
    // result is applied without changing the window's place in the Z order.
    const FramePlacement at =
        PlaceFrame(window, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    ::SetWindowPos(m_hWnd, nullptr, at.x, at.y, at.cx, at.cy, SWP_NOZORDER);
}

LRESULT CMainFrame::OnSize(WPARAM wParam, LPARAM lParam) {
    // The default handling runs first, then the bars and the active view are laid out again; its
    // result is what the sender gets.
    const LRESULT result = Default(WM_SIZE, wParam, lParam);
    AfxLayoutFrame(this, GetActiveView(), {&m_wndToolBar, &m_wndStatusBar});
    return result;
}

LRESULT CMainFrame::OnSetFocus(WPARAM wParam, LPARAM lParam) {
    Default(WM_SETFOCUS, wParam, lParam);
    if (CQueueView* view = GetQueueView()) {
        view->SyncSelection();
    }
    return 0;
}

void CMainFrame::OnUpdateDeleteJobs(CCmdUI* ui) {
    CQueueView* view = GetQueueView();
    // Without an active queue view there is no selection, so the command is disabled.
    ui->Enable(view != nullptr && view->AnyRowSelected());
}

// Asks the library at each call instead of keeping a copy, so the pictures follow what is stored
// there now.
DWORD CMainFrame::CurrentJobSettings() const {
    return tsncp::QueryGdiJobSettings();
}

// Picture and enabled state are set together, so a caller that only wants a new picture must still
// pass the state the button is to keep.
void CMainFrame::SetButton(int position, UINT command, int image, BOOL enable) {
    m_wndToolBar.SetButtonInfo(position, command, TBBS_BUTTON, image);
    m_wndToolBar.EnableButton(position, enable);
}

void CMainFrame::SetJobOption1Button(WORD value, BOOL enable) {
    // The position is looked up by command, so this button may move within kButtons.
    const int position = m_wndToolBar.CommandToIndex(kCmdJobSettingA);
    // A model that rules the option out keeps the button disabled whatever the caller passes.
    SetButton(position, kCmdJobSettingA, Option1Image(value), enable && m_bModelAllowsA);
}

void CMainFrame::SetJobOption2Button(WORD value, BOOL enable) {
    const int position = m_wndToolBar.CommandToIndex(kCmdJobSettingB);
    // Values 1 to 3 share image 7; 0 and anything higher get image 15.
    SetButton(position, kCmdJobSettingB, value >= 1 && value <= 3 ? 7 : 15,
              enable && m_bModelAllowsB);
}

void CMainFrame::SetDensityButton(WORD value, BOOL enable) {
    SetButton(m_wndToolBar.CommandToIndex(kCmdJobSettingC), kCmdJobSettingC, DensityImage(value),
              enable);
}

void CMainFrame::SetPowerSaveButton(WORD value, BOOL enable) {
    // Only bit 0 decides: 1 and 3 give image 5, 0 and 2 give image 16.
    SetButton(m_wndToolBar.CommandToIndex(kCmdPowerSave), kCmdPowerSave, value & 1 ? 5 : 16,
              enable);
}

// The print loop calls this with FALSE before it starts a job and with TRUE when it is done. The
// settings are read again each time, so the pictures are refreshed along with the enabled state.
void CMainFrame::SetSettingsCommands(BOOL enable) {
    // The update handlers read this flag later; without it their next pass would undo the states
    // set on the buttons below.
    m_bIdle = enable;
    const DWORD settings = CurrentJobSettings() & 0xFF;
    SetJobOption1Button(static_cast<WORD>(FieldOf(settings, kFieldOption1)), enable);
    SetJobOption2Button(static_cast<WORD>(FieldOf(settings, kFieldOption2)), enable);
    SetDensityButton(static_cast<WORD>(FieldOf(settings, kFieldDensity)), enable);
    SetPowerSaveButton(static_cast<WORD>(FieldOf(settings, kFieldPowerSave)), enable);
    // These two have a fixed picture and are addressed by their position in kButtons.
    SetButton(11, kCmdPrinterProperties, 8, enable);
    SetButton(14, kCmdNotifications, 10, enable);
}
