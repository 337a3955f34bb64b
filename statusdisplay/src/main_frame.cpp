/*
 * Runs the display's window and connects it to the StatusEngine. Create stores the setup and makes
 * the window; OnCreate then builds the children, the menu entries, the engine and the keyboard
 * hook, in that order. After that, timers, job notices, close requests and button commands are
 * passed to the engine, which works on the window through m_view. Several message handlers test
 * m_engine first, because messages can arrive before OnCreate has made it.
 */
#include "main_frame.h"

#include "resource_module.h"
#include "service_key_hook.h"
#include "version_dialog.h"
#include "winres.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CFrameWnd)
ON_MESSAGE(WM_CREATE, OnCreate)
ON_MESSAGE(WM_DESTROY, OnDestroy)
ON_MESSAGE(WM_SYSCOMMAND, OnSysCommand)
ON_MESSAGE(WM_SETFOCUS, OnSetFocus)
ON_MESSAGE(WM_TIMER, OnTimer)
ON_MESSAGE(WM_CLOSE, OnCloseMessage)
ON_COMMAND(IDC_EXPAND, OnExpand)
ON_COMMAND(IDC_REDUCE, OnReduce)
ON_COMMAND(IDC_PAUSE, OnPause)
ON_COMMAND(IDC_RESUME, OnResume)
ON_COMMAND(IDC_DELETE, OnDelete)
ON_COMMAND(IDC_SLIDE, OnSlide)
ON_COMMAND(IDC_BACK, OnBack)
ON_COMMAND(IDC_NEXT, OnNext)
ON_COMMAND(IDC_PLAY, OnPlay)
ON_COMMAND(IDC_PLAY2S, OnPlay2S)
ON_COMMAND(IDC_QUIT, OnQuit)
ON_COMMAND(ID_FOCUS_NEXT, OnFocusNext)
ON_COMMAND(ID_PRESS_FOCUSED, OnPressFocused)
ON_MESSAGE(WM_TSJOBNOTIFY, OnJobNotify)
ON_MESSAGE(WM_TSCLOSEIFIDLE, OnCloseIfIdle)
END_MESSAGE_MAP()

namespace {

// Visible, system menu and minimize box on an overlapped window, which has a
// caption and a border; no sizing border, no maximize box.
constexpr DWORD kFrameStyle = 0x100A0000 | WS_CAPTION;
constexpr char kFrameClass[] = "TsStatusDisplayFrame";

} // namespace

CMainFrame::CMainFrame() : m_view(*this) {}

// The hook state holds a plain pointer to the engine, which is destroyed with the members after
// this body, so the hook has to go first. A second removal after OnDestroy does nothing harmful,
// as the hook handle is null by then.
CMainFrame::~CMainFrame() {
    RemoveServiceKeyHook();
}

BOOL CMainFrame::PreCreateWindow(CREATESTRUCTA& cs) {
    // The class is registered once per process, on the first call, and the result is kept for
    // later calls. The lambda reads m_setup.program, so the setup must be stored before this runs.
    static const bool registered = [this] {
        WNDCLASSA wc{};
        wc.style = 0;
        wc.lpfnWndProc = AfxWndProc;
        wc.hInstance = m_setup.program;
        wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = CreateSolidBrush(RGB(192, 192, 192));
        wc.hIcon = LoadIconA(m_setup.program, MAKEINTRESOURCEA(3200));
        wc.lpszClassName = kFrameClass;
        return RegisterClassA(&wc) != 0;
    }();
    cs.lpszClass = kFrameClass;
    return registered ? TRUE : FALSE;
}

BOOL CMainFrame::Create(LPCSTR title, const RECT& rect, FrameSetup setup) {
    // This comes before PreCreateWindow, which takes the module for the window class and its icon
    // from m_setup.
    m_setup = std::move(setup);
    m_strProgramTitle = title != nullptr ? title : "";
    CREATESTRUCTA cs{};
    cs.lpszName = title;
    cs.style = static_cast<LONG>(kFrameStyle);
    cs.x = rect.left;
    cs.y = rect.top;
    cs.cx = rect.right - rect.left;
    cs.cy = rect.bottom - rect.top;
    if (!PreCreateWindow(cs)) {
        delete this; // as a frame whose window could not be made
        return FALSE;
    }
    return CreateEx(0, cs.lpszClass, title, kFrameStyle, cs.x, cs.y, cs.cx, cs.cy, nullptr, 0);
}

// Searches by control id among the buttons that have a window; the result is null when none
// matches, and the frame keeps ownership of the button.
CTSBitmapButton* CMainFrame::Button(int id) {
    for (CTSBitmapButton& button : m_buttons) {
        if (button.m_hWnd != nullptr && ::GetDlgCtrlID(button.m_hWnd) == id)
            return &button;
    }
    return nullptr;
}

CPictureStatic* CMainFrame::Picture(int id) {
    for (CPictureStatic& picture : m_pictures) {
        if (picture.m_hWnd != nullptr && ::GetDlgCtrlID(picture.m_hWnd) == id)
            return &picture;
    }
    return nullptr;
}

// The order matters: the model has to be known before the children, since it selects the printer
// pictures, and the engine must exist before the service key, whose hook takes a reference to it.
// Returning -1 makes the window creation fail.
LRESULT CMainFrame::OnCreate(WPARAM wParam, LPARAM lParam) {
    if (CFrameWnd::OnCreate(wParam, lParam) != 0)
        return -1;
    m_hResources = AfxGetResourceHandle();
    // With no model function the test stops at its first half, and the frame takes the ordinary
    // layout.
    m_bModel68 = m_setup.library.getPrinterModel && m_setup.library.getPrinterModel() == 68;
    if (!CreateChildren())
        return -1;
    PrepareSystemMenu();
    m_accelerators = LoadAcceleratorsA(m_hResources, "TPSDACC");
    m_engine = std::make_unique<StatusEngine>(m_view, m_setup.library, m_hResources,
                                              m_setup.startedByUser, m_bModel68);
    m_engine->Initialise(m_hWnd);
    InstallServiceKey();
    CentreOnScreen();
    return 0;
}

void CMainFrame::PrepareSystemMenu() {
    CMenu* menu = GetSystemMenu(FALSE);
    if (menu == nullptr)
        return;
    // Maximize and size are greyed to match a frame style that has neither a sizing border nor a
    // maximize box.
    menu->EnableMenuItem(SC_MAXIMIZE, MF_BYCOMMAND | MF_GRAYED);
    menu->EnableMenuItem(SC_SIZE, MF_BYCOMMAND | MF_GRAYED);
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING, ID_VERSION_ITEM, ResourceString(m_hResources, 8107).c_str());
}

void CMainFrame::EnableCloseItem(bool enable) {
    if (CMenu* menu = GetSystemMenu(FALSE))
        menu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

BOOL CMainFrame::PreTranslateMessage(MSG* msg) {
    return m_accelerators != nullptr && TranslateAcceleratorA(m_hWnd, m_accelerators, msg);
}

// Half of the space left over goes to each side. A window of 584 by 405 on a screen of 1024 by 768
// lands at (1024 - 584) / 2 = 220 and (768 - 405) / 2 = 181, the half pixel being dropped.
void CMainFrame::CentreOnScreen() {
    RECT rc{};
    ::GetWindowRect(m_hWnd, &rc);
    const int width = rc.right - rc.left;
    const int height = rc.bottom - rc.top;
    ::SetWindowPos(m_hWnd, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                   (GetSystemMetrics(SM_CYSCREEN) - height) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMainFrame::InstallServiceKey() {
    // The lambdas outlive this method inside the hook state, so they capture a copy of the module
    // handle and not a reference to this local.
    HMODULE resources = m_hResources;
    ServiceBoxes boxes;
    boxes.askClear = [resources] {
        const std::string text = ResourceString(resources, 57381, 128);
        const std::string caption = ResourceString(resources, 57382, 64);
        return MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONWARNING) ==
               IDYES;
    };
    boxes.tellFailed = [resources] {
        const std::string text = ResourceString(resources, 57383, 128);
        const std::string caption = ResourceString(resources, 57384, 64);
        MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_ICONWARNING);
    };
    InstallServiceKeyHook(*m_engine, std::move(boxes), m_setup.program);
}

LRESULT CMainFrame::OnDestroy(WPARAM wParam, LPARAM lParam) {
    RemoveServiceKeyHook();
    return Default(WM_DESTROY, wParam, lParam);
}

// Statics get the white stock brush, which an empty CPictureStatic also requests from its parent
// to fill itself.
HBRUSH CMainFrame::OnCtlColor(CDC* dc, CWnd* wnd, UINT nCtlColor) {
    if (nCtlColor == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    }
    if (nCtlColor == CTLCOLOR_DLG) {
        dc->SetBkColor(RGB(192, 192, 192));
        // The brush is made on first use and kept as a member, because the system goes on using
        // the returned handle after this method ends.
        if (m_dialogBrush.m_hObject == nullptr)
            m_dialogBrush.CreateSolidBrush(RGB(192, 192, 192));
        return m_dialogBrush;
    }
    return CFrameWnd::OnCtlColor(dc, wnd, nCtlColor);
}

LRESULT CMainFrame::OnTimer(WPARAM wParam, LPARAM) {
    if (m_engine)
        m_engine->OnTimer(static_cast<int>(wParam));
    return 0;
}

// Closing is the engine's decision; the window is destroyed directly just when there is no engine
// to ask.
LRESULT CMainFrame::OnCloseMessage(WPARAM, LPARAM) {
    if (m_engine)
        m_engine->OnClose();
    else
        DestroyWindow();
    return 0;
}

LRESULT CMainFrame::OnJobNotify(WPARAM, LPARAM) {
    // Without an engine the answer to a job notice is 1, while the idle-close request below
    // answers 0.
    return m_engine ? m_engine->OnJobNotify() : 1;
}

LRESULT CMainFrame::OnCloseIfIdle(WPARAM, LPARAM) {
    return m_engine ? m_engine->OnCloseIfIdle() : 0;
}

LRESULT CMainFrame::OnSysCommand(WPARAM wParam, LPARAM lParam) {
    if (wParam == ID_VERSION_ITEM && m_engine) {
        // The modal dialog runs its own message loop, so timers and notices can still reach the
        // engine while it is open; WhileBusy encloses the whole of that time.
        m_engine->WhileBusy([this] {
            CVersionDialog dialog(this);
            dialog.DoModal();
        });
    }
    // The standard items (a greyed one is refused there).
    return Default(WM_SYSCOMMAND, wParam, lParam);
}

LRESULT CMainFrame::OnSetFocus(WPARAM, LPARAM) {
    // The focus is handed on from the frame to the one of the two buttons that fits the present
    // state: REDUCE when expanded, EXPAND otherwise.
    if (m_engine)
        m_view.FocusControl(m_engine->Expanded() ? IDC_REDUCE : IDC_EXPAND);
    return 0;
}

void CMainFrame::OnDelete() {
    // The question is passed as a callback, so the engine controls if and when it is asked.
    // Anything but Yes counts as a refusal.
    m_engine->OnDelete([this] {
        const std::string question = ResourceString(m_hResources, 8000);
        return AfxMessageBox(question.c_str(), MB_YESNO) == IDYES;
    });
}

void CMainFrame::OnPressFocused() {
    // A result of 0 means there is nothing to press. Any other value is sent as WM_COMMAND, so the
    // keyboard takes the same handlers as a click on the button.
    if (const int command = m_engine->PressFocused())
        SendMessage(WM_COMMAND, static_cast<WPARAM>(command), 0);
}
