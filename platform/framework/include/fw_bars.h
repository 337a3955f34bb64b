// Control bars of a frame: the toolbar and the status bar.
#pragma once

#include <vector>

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
