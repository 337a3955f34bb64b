// CWnd: a framework object bound to a window of the user stand-in. Its
// messages run through the object's message map (commands are routed by
// OnCmdMsg); a window asked to go away while any framework handler of its
// thread still runs is destroyed when the outermost handler has returned, so
// no handler ever runs on a deleted object.
#pragma once

#include <vector>

#include "fw_cmd_target.h"
#include "fw_geometry.h"
#include "fw_string.h"

class CDocument;
class CView;
class CFrameWnd;
class CDocTemplate;
class CDC;
class CFont;
class CMenu;

class CWnd : public CCmdTarget {
    DECLARE_DYNAMIC(CWnd)
  public:
    CWnd() = default;
    ~CWnd() override;
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    HWND m_hWnd = nullptr;
    HWND GetSafeHwnd() const { return m_hWnd; }
    static CWnd* FromHandlePermanent(HWND hwnd);

    // Creates the window with the framework's procedure; className nullptr
    // takes the framework's own class.
    BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y, int cx,
                  int cy, HWND parent, UINT id);
    // Destroys the window now, or after the outermost running handler of this
    // thread (the object is then still valid until that handler returns).
    virtual BOOL DestroyWindow();
    BOOL IsDestroyPending() const { return m_bDestroyPending; }

    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    BOOL ShowWindow(int cmdShow) { return ::ShowWindow(m_hWnd, cmdShow); }
    void SetWindowText(LPCSTR text) { ::SetWindowTextA(m_hWnd, text); }
    CString GetWindowText() const;
    void GetWindowText(CString& text) const { text = GetWindowText(); }
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    // Invalidates the client area (and counts the request, for tests of repaints).
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    BOOL RedrawWindow(LPCRECT rect = nullptr, HRGN region = nullptr,
                      UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    int RepaintCount() const { return m_nRepaints; }
    CWnd* SetFocus();
    CWnd* GetParent() const;
    CFrameWnd* GetParentFrame() const;

    // ---- handles, subclassing and temporary objects ----
    // The permanent object of a window, else a temporary one that lives until
    // the thread's next idle time (of the control class of a standard
    // control's window: a CComboBox for a COMBOBOX); nullptr for no window.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    BOOL Attach(HWND hwnd);
    HWND Detach();
    // Routes the messages of an existing window (a dialog's control) through
    // this object; Default then calls the window's own procedure.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);
    HWND UnsubclassWindow();
    WNDPROC m_pfnSuper = nullptr;

    // Creates a child or top-level window of a registered class; a class of
    // the system or the common controls keeps its procedure and is
    // subclassed, so the object sees its messages from then on.
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id);

    // ---- state, geometry and children ----
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)); }
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    BOOL EnableWindow(BOOL enable = TRUE) { return ::EnableWindow(m_hWnd, enable); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    void GetWindowRect(LPRECT rect) const { ::GetWindowRect(m_hWnd, rect); }
    void GetClientRect(LPRECT rect) const { ::GetClientRect(m_hWnd, rect); }
    void ClientToScreen(LPPOINT p) const { ::ClientToScreen(m_hWnd, p); }
    void ClientToScreen(LPRECT rect) const;
    void ScreenToClient(LPPOINT p) const { ::ScreenToClient(m_hWnd, p); }
    void ScreenToClient(LPRECT rect) const;
    void MoveWindow(int x, int y, int cx, int cy, BOOL repaint = TRUE) {
        ::MoveWindow(m_hWnd, x, y, cx, cy, repaint);
    }
    void MoveWindow(LPCRECT rect, BOOL repaint = TRUE) {
        MoveWindow(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top,
                   repaint);
    }
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
    // Centres the window on its owner (or alternate), or on the screen without one.
    void CenterWindow(CWnd* alternate = nullptr);
    CWnd* GetDlgItem(int id) const;
    void SetDlgItemText(int id, LPCSTR text) { ::SetDlgItemTextA(m_hWnd, id, text); }
    int GetDlgItemText(int id, CString& text) const;
    void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE) {
        ::SetDlgItemInt(m_hWnd, id, value, isSigned);
    }
    UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const {
        return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
    }
    void CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
    UINT IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
    void CheckRadioButton(int first, int last, int check) {
        ::CheckRadioButton(m_hWnd, first, last, check);
    }
    LRESULT SendDlgItemMessage(int id, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) const {
        return ::SendDlgItemMessageA(m_hWnd, id, msg, wParam, lParam);
    }
    void SetFont(CFont* font, BOOL redraw = TRUE);
    CFont* GetFont() const;
    HICON SetIcon(HICON icon, BOOL big);
    // The window's system menu (revert TRUE: back to the standard one, nullptr).
    CMenu* GetSystemMenu(BOOL revert) const;
    CDC* GetDC();
    int ReleaseDC(CDC* dc);
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC proc = nullptr) {
        return ::SetTimer(m_hWnd, id, elapse, proc);
    }
    BOOL KillTimer(UINT_PTR id) { return ::KillTimer(m_hWnd, id); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    int MessageBox(LPCSTR text, LPCSTR caption = nullptr, UINT type = MB_OK);

    // ---- message handling ----
    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    // Messages a parent hands back to the control that sent them
    // (WM_DRAWITEM); TRUE with *result when the control took it.
    virtual BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // WM_CTLCOLOR* without an entry of the map: the colours of a child
    // (nCtlColor is a CTLCOLOR_* kind); the default is the window's own procedure's.
    virtual HBRUSH OnCtlColor(CDC* dc, CWnd* wnd, UINT nCtlColor);
    // A message of the thread's loop before it is dispatched; TRUE when this
    // window took it (a modeless dialog's keys).
    virtual BOOL PreTranslateMessage(MSG* msg);
    LRESULT Default(UINT msg, WPARAM wParam, LPARAM lParam);
    // After the last message (WM_NCDESTROY): frames delete themselves here.
    virtual void PostNcDestroy() {}

    // How many framework handlers of the calling thread run now.
    static int HandlerDepth();

  protected:
    CWnd* m_pParent = nullptr;
    int m_nRepaints = 0;
    BOOL m_bDestroyPending = FALSE;
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
};

LRESULT CALLBACK AfxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Control notifications other than BN_CLICKED in a message map: the entry's
// message is the code with this tag, its id the control's.
inline constexpr UINT kControlNotifyTag = 0x80000000u;
#define ON_CONTROL(code, id, fn)                                                                   \
    {(code) == 0 ? 0u : (kControlNotifyTag | static_cast<UINT>(code)), static_cast<UINT>(id),      \
     static_cast<void (CCmdTarget::*)()>(&ThisClass::fn), nullptr, nullptr},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_CBN_SELENDOK(id, fn) ON_CONTROL(CBN_SELENDOK, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)

// What a frame needs to create its view and bind it to the document.
struct CCreateContext {
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
};

class CControlBar : public CWnd {
  public:
    // Updates the bar's items from the commands' update handlers of target.
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) = 0;
    DWORD m_dwBarStyle = 0;
    DWORD GetBarStyle() const { return m_dwBarStyle; }
    void SetBarStyle(DWORD style) { m_dwBarStyle = style; }
};

class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
  public:
    CFrameWnd() = default;
    // Creates the frame titled by the first part of string id and, from the
    // context, its view.
    virtual BOOL LoadFrame(UINT id, DWORD style, CWnd* parent, CCreateContext* context);
    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* view) { m_pViewActive = view; }
    CDocument* GetActiveDocument() const;
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(LPCSTR title) { m_strTitle = title; }
    // Updates every control bar from the commands' update handlers.
    void OnIdleUpdateCmdUI();
    void AddControlBar(CControlBar* bar) { m_bars.push_back(bar); }

    BOOL OnCmdMsg(UINT id, int code, CCmdUI* ui) override;
    void PostNcDestroy() override { delete this; }

    // The framework's close: asks the document, then destroys the frame.
    LRESULT OnClose(WPARAM, LPARAM);

  protected:
    LRESULT OnCreate(WPARAM, LPARAM);
    LRESULT OnNcDestroy(WPARAM, LPARAM);
    CView* m_pViewActive = nullptr;
    CString m_strTitle;
    CCreateContext m_context;
    std::vector<CControlBar*> m_bars;
    DECLARE_MESSAGE_MAP()
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
  public:
    CDocument* GetDocument() const { return m_pDocument; }
    virtual BOOL PreCreateWindow(DWORD& style) {
        (void)style;
        return TRUE;
    }
    virtual void OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }
    virtual void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject);
    // The view first, then its document.
    BOOL OnCmdMsg(UINT id, int code, CCmdUI* ui) override;
    // A view goes with its window.
    void PostNcDestroy() override { delete this; }
    ~CView() override;

  protected:
    CView() = default;
    CDocument* m_pDocument = nullptr;
    friend class CDocument;
};
