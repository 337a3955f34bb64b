// CWnd: a framework object bound to a window of the user stand-in. Its
// messages run through the object's message map (commands are routed by
// OnCmdMsg); a window asked to go away while any framework handler of its
// thread still runs is destroyed when the outermost handler has returned, so
// no handler ever runs on a deleted object.
#pragma once

#include <vector>

#include "fw_cmd_target.h"
#include "fw_string.h"

class CDocument;
class CView;
class CFrameWnd;
class CDocTemplate;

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
    // Painting is not kept; these only record that a repaint was asked for.
    void Invalidate(BOOL erase = TRUE);
    void UpdateWindow() {}
    int RepaintCount() const { return m_nRepaints; }
    CWnd* SetFocus();
    CWnd* GetParent() const { return m_pParent; }
    CFrameWnd* GetParentFrame() const;

    virtual LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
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
