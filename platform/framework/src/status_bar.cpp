// CStatusBar: the framework's status bar over msctls_statusbar32.
#include "fw_bars.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
ON_MESSAGE(WM_SIZE, OnSize)
END_MESSAGE_MAP()

BOOL CStatusBar::CreateEx(CWnd* parent, DWORD style, UINT id) {
    // The low 16 bits of the style are kept as bar flags; of the whole style only WS_VISIBLE
    // reaches the window itself.
    m_dwBarStyle = style & 0xFFFF;
    InitCommonControls();
    if (!CWnd::CreateEx(0, STATUSCLASSNAMEA, "", WS_CHILD | (style & WS_VISIBLE), 0, 0, 0, 0,
                        parent != nullptr ? parent->m_hWnd : nullptr, id)) {
        return FALSE;
    }
    // Only a frame window lists the bar for its layout; under another kind of parent the bar is
    // created but not registered.
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) {
        frame->AddControlBar(this);
    }
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    // A null array is accepted only with a count of 0, which leaves the bar without panes.
    if (count < 0 || (count > 0 && ids == nullptr)) {
        return FALSE;
    }
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        CString text;
        if (ids[i] != ID_SEPARATOR) {
            text.LoadString(ids[i]);
        }
        // Each pane starts afresh with width 0 and the normal style, so SetPaneInfo has to follow
        // this call. Separators keep an empty text.
        m_panes.push_back({ids[i], SBPS_NORMAL, 0, text});
    }
    UpdateParts();
    return TRUE;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    if (index >= 0 && index < GetCount()) {
        Pane& p = m_panes[static_cast<size_t>(index)];
        p.id = id;
        p.style = style;
        // A negative width would pull the later edges to the left in UpdateParts, so it becomes 0.
        p.width = std::max(0, width);
        UpdateParts();
    }
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    // With an index out of range the caller's variables keep their old values.
    if (index >= 0 && index < GetCount()) {
        const Pane& p = m_panes[static_cast<size_t>(index)];
        id = p.id;
        style = p.style;
        width = p.width;
    }
}

BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL update) {
    if (index < 0 || index >= GetCount()) {
        return FALSE;
    }
    Pane& p = m_panes[static_cast<size_t>(index)];
    // The text is stored even before the window exists; UpdateParts sends it once there is one.
    p.text = text != nullptr ? text : "";
    if (m_hWnd != nullptr) {
        SendPaneText(index);
        // The text of the first pane also serves as the window's own text.
        if (index == 0) {
            SetWindowText(p.text);
        }
        if (update) {
            ::UpdateWindow(m_hWnd);
        }
    }
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : CString();
}

void CStatusBar::GetItemRect(int index, LPRECT rect) const {
    if (rect != nullptr && m_hWnd != nullptr) {
        ::SendMessageA(m_hWnd, SB_GETRECT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(rect));
    }
}

void CStatusBar::UpdateParts() {
    if (m_hWnd == nullptr || m_panes.empty()) {
        return;
    }
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    int fixed = 0;
    for (const Pane& p : m_panes) {
        fixed += (p.style & SBPS_STRETCH) ? 0 : p.width;
    }
    // The width left for a stretching pane. In a client 400 wide, a stretching pane followed by
    // panes of 60 and 40 gives fixed 100, spare 300 and the edges 300, 360 and 400. In a window
    // too narrow for the fixed panes spare is 0.
    const int spare = std::max(0, static_cast<int>(client.right) - fixed);
    std::vector<int> edges;
    int x = 0;
    for (const Pane& p : m_panes) {
        x += (p.style & SBPS_STRETCH) ? spare : p.width;
        edges.push_back(x);
    }
    // SB_SETPARTS expects the right edge of each part, not its width, hence the running sum.
    SendMessage(SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (int i = 0; i < GetCount(); ++i) {
        SendPaneText(i);
    }
}

void CStatusBar::SendPaneText(int index) {
    const Pane& p = m_panes[static_cast<size_t>(index)];
    // The low byte of wParam is the part index and the drawing flags lie above it, so both fit in
    // one value.
    SendMessage(SB_SETTEXTA,
                static_cast<WPARAM>(index) | (p.style & (SBPS_NOBORDERS | SBPS_POPOUT)),
                reinterpret_cast<LPARAM>(static_cast<const char*>(p.text)));
}

LRESULT CStatusBar::OnSize(WPARAM wParam, LPARAM lParam) {
    // The control first handles the new size itself; the parts are then computed from the
    // resulting client width.
    const LRESULT result = Default(WM_SIZE, wParam, lParam);
    UpdateParts();
    return result;
}

// Lays out the bars in list order, each taking a strip off the area that is left, and gives the
// rest to the view. With a client 300 high, a top bar of 28 and a bottom bar of 20, the view
// starts at 28 and is 252 high. Of two bottom bars the earlier one lies lower.
void AfxLayoutFrame(CWnd* frame, CWnd* view, const std::vector<CControlBar*>& bars) {
    if (frame == nullptr || frame->m_hWnd == nullptr) {
        return;
    }
    RECT area;
    ::GetClientRect(frame->m_hWnd, &area);
    for (CControlBar* bar : bars) {
        // Tests the bar's own style bit, which does not depend on the frame being shown. A hidden
        // bar takes no space.
        if (bar == nullptr || bar->m_hWnd == nullptr ||
            !(::GetWindowLongA(bar->m_hWnd, GWL_STYLE) & WS_VISIBLE)) {
            continue;
        }
        RECT rc;
        ::GetWindowRect(bar->m_hWnd, &rc);
        const int height = rc.bottom - rc.top;
        const int width = area.right - area.left;
        // The bar keeps its present height and is stretched to the full width. One with neither
        // alignment flag is not moved and takes no space.
        if (bar->GetBarStyle() & CBRS_ALIGN_BOTTOM) {
            ::MoveWindow(bar->m_hWnd, area.left, area.bottom - height, width, height, TRUE);
            area.bottom -= height;
        } else if (bar->GetBarStyle() & CBRS_ALIGN_TOP) {
            ::MoveWindow(bar->m_hWnd, area.left, area.top, width, height, TRUE);
            area.top += height;
        }
    }
    if (view != nullptr && view->m_hWnd != nullptr) {
        ::MoveWindow(view->m_hWnd, area.left, area.top, std::max<LONG>(0, area.right - area.left),
                     std::max<LONG>(0, area.bottom - area.top), TRUE);
    }
}
