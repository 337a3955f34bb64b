// Control bars of a frame, over the common controls: the toolbar
// (ToolbarWindow32) and the status bar (msctls_statusbar32). The toolbar's
// buttons are enabled by the commands' update handlers at idle time; its
// tooltips (with CBRS_TOOLTIPS) show the part after the first line break of
// the command's string. AfxLayoutFrame docks the bars to their edges and
// gives the view the rest of the frame's client area.
#pragma once

#include <vector>

#include "commctrl.h"
#include "fw_wnd.h"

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
// A button's style: the control's style byte and its state above it
// (TBBS_DISABLED: the button is not enabled).
#define TBBS_BUTTON 0x00
#define TBBS_SEPARATOR 0x01
#define TBBS_CHECKBOX 0x02
#define TBBS_CHECKED 0x0100
#define TBBS_PRESSED 0x0200
#define TBBS_DISABLED 0x0400
#define TBBS_HIDDEN 0x0800
#define SBPS_NORMAL 0x0000
#define SBPS_NOBORDERS 0x0100
#define SBPS_POPOUT 0x0200
#define SBPS_STRETCH 0x0800

class CToolBar : public CControlBar {
  public:
    ~CToolBar() override;
    // A child toolbar of the parent, with tooltips ready for CBRS_TOOLTIPS.
    BOOL CreateEx(CWnd* parent, DWORD style, UINT id);
    // The buttons' pictures: the bitmap of the resource module, its grey
    // tones made the system's button colours. Fails when it is not there.
    BOOL LoadBitmap(UINT id);
    // Buttons of these commands (ID_SEPARATOR: a separator), all enabled;
    // the images count the buttons, not the separators.
    BOOL SetButtons(const UINT* ids, int count);
    void SetSizes(SIZE button, SIZE image);
    int GetCount() const;
    UINT GetItemID(int index) const;
    int CommandToIndex(UINT id) const;
    void SetButtonInfo(int index, UINT id, UINT style, int image);
    void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
    void SetButtonStyle(int index, UINT style);
    UINT GetButtonStyle(int index) const;
    void EnableButton(int index, BOOL enable);
    BOOL IsButtonEnabled(int index) const;
    int GetButtonImage(int index) const;
    void GetItemRect(int index, LPRECT rect) const;
    // Repaints one button (and counts the request).
    void RepaintButton(int index);
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

    SIZE m_sizeButton{23, 22};
    SIZE m_sizeImage{16, 15};

    // A tooltip's question for a button's text.
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  private:
    BOOL GetButton(int index, TBBUTTON& button) const;
    HBITMAP m_hBitmap = nullptr;
};

// The status bar: panes with id, style, width and text; pane 0's text is
// also the bar window's text, so other processes can read it. A stretching
// pane takes what the others leave of the bar's width.
class CStatusBar : public CControlBar {
  public:
    BOOL CreateEx(CWnd* parent, DWORD style, UINT id);
    // One pane per id, its text the string of that id (none for ID_SEPARATOR).
    BOOL SetIndicators(const UINT* ids, int count);
    void SetPaneInfo(int index, UINT id, UINT style, int width);
    void GetPaneInfo(int index, UINT& id, UINT& style, int& width) const;
    BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
    CString GetPaneText(int index) const;
    // The pane's rectangle in the bar's client coordinates.
    void GetItemRect(int index, LPRECT rect) const;
    int GetCount() const { return static_cast<int>(m_panes.size()); }
    void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

  protected:
    LRESULT OnSize(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

  private:
    // Hands the panes' edges and texts to the control.
    void UpdateParts();
    // Hands one pane's text, with its border style, to the control.
    void SendPaneText(int index);
    struct Pane {
        UINT id;
        UINT style;
        int width;
        CString text;
    };
    std::vector<Pane> m_panes;
};

// Docks the bars (CBRS_ALIGN_TOP at the top, CBRS_ALIGN_BOTTOM at the
// bottom, in order) across the frame's client area and gives the view what
// is left between them.
void AfxLayoutFrame(CWnd* frame, CWnd* view, const std::vector<CControlBar*>& bars);
