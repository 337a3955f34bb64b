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
    virtual BOOL CreateEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                          int cx, int cy, HWND parent, UINT id);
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

#define CBRS_ALIGN_TOP 0x1000L
#define CBRS_ALIGN_BOTTOM 0x4000L
#define CBRS_BORDER_TOP 0x0200L
#define CBRS_BORDER_BOTTOM 0x0800L
#define CBRS_TOOLTIPS 0x0010L
#define CBRS_FLYBY 0x0020L
#define CBRS_SIZE_DYNAMIC 0x0040L
#define CBRS_TOP (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_BOTTOM (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)
#define AFX_IDW_TOOLBAR 0xE800
#define AFX_IDW_STATUS_BAR 0xE801
#define ID_SEPARATOR 0
#define TBBS_BUTTON 0x00
#define TBBS_SEPARATOR 0x01
#define TBBS_DISABLED 0x0400
#define SBPS_NORMAL 0x0000
#define SBPS_STRETCH 0x0800

// The toolbar as state: its buttons with command, image, style and enabled state.
class CToolBar : public CControlBar {
  public:
    BOOL CreateEx(CWnd* parent, DWORD style, UINT id);
    // Fails when the bitmap is not in the resource module.
    BOOL LoadBitmap(UINT id);
    BOOL SetButtons(const UINT* ids, int count);
    void SetSizes(SIZE button, SIZE image) {
        m_sizeButton = button;
        m_sizeImage = image;
    }
    int GetCount() const { return static_cast<int>(m_buttons.size()); }
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    void SetButtonInfo(int index, UINT id, UINT style, int image);
    void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
    void EnableButton(int index, BOOL enable);
    BOOL IsButtonEnabled(int index) const;
    int GetButtonImage(int index) const;
    // Repaint of one button's rectangle (recorded only).
    void RepaintButton(int index);
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

    SIZE m_sizeButton{23, 22};
    SIZE m_sizeImage{16, 15};

  private:
    struct Button {
        UINT id;
        UINT style;
        int image;
    };
    std::vector<Button> m_buttons;
    HBITMAP m_hBitmap = nullptr;
};

// The status bar as state: panes with id, style, width and text; pane 0's
// text is also the bar window's text, so other processes can read it.
class CStatusBar : public CControlBar {
  public:
    BOOL CreateEx(CWnd* parent, DWORD style, UINT id);
    BOOL SetIndicators(const UINT* ids, int count);
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
    CString GetPaneText(int index) const;
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

  private:
    struct Pane {
        UINT id;
        UINT style;
        int width;
        CString text;
    };
    std::vector<Pane> m_panes;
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

// List-view item states and next-item flags.
#define LVIS_FOCUSED 0x0001
#define LVIS_SELECTED 0x0002
#define LVNI_ALL 0x0000
#define LVNI_SELECTED 0x0002
#define LVCFMT_LEFT 0x0000
#define LVS_REPORT 0x0001
#define LVS_SHOWSELALWAYS 0x0008
#define LVS_SORTASCENDING 0x0010
#define LVS_SORTDESCENDING 0x0020
#define LVS_OWNERDRAWFIXED 0x0400

// The list of a list view as state: columns, rows of texts, row states.
class CListCtrl {
  public:
    int InsertColumn(int index, LPCSTR heading, int format, int width, int subItem);
    int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
    CString GetColumnHeading(int index) const;
    int InsertItem(int index, LPCSTR text);
    BOOL SetItemText(int item, int subItem, LPCSTR text);
    CString GetItemText(int item, int subItem) const;
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_rows.size()); }
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    int GetNextItem(int start, int flags) const;
    UINT GetSelectedCount() const;

  private:
    struct Column {
        CString heading;
        int format;
        int width;
    };
    struct Row {
        std::vector<CString> texts;
        UINT state = 0;
    };
    std::vector<Column> m_columns;
    std::vector<Row> m_rows;
};

class CListView : public CView {
    DECLARE_DYNAMIC(CListView)
  public:
    CListCtrl& GetListCtrl() { return m_list; }
    const CListCtrl& GetListCtrl() const { return m_list; }
    DWORD m_dwStyle = 0;

  protected:
    CListView() = default;
    CListCtrl m_list;
};
