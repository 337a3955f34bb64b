#include "fw_bars.h"

BOOL CStatusBar::CreateEx(CWnd* parent, DWORD style, UINT id) {
    m_dwBarStyle = style & 0xFFFF;
    return CWnd::CreateEx(0, "msctls_statusbar32", "", WS_CHILD | (style & WS_VISIBLE), 0, 0, 0, 0,
                          parent != nullptr ? parent->m_hWnd : nullptr, id);
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count) {
    m_panes.clear();
    for (int i = 0; i < count; ++i) {
        CString text;
        if (ids[i] != ID_SEPARATOR) {
            text.LoadString(ids[i]);
        }
        m_panes.push_back({ids[i], SBPS_NORMAL, 0, text});
    }
    return TRUE;
}

void CStatusBar::SetPaneInfo(int index, UINT id, UINT style, int width) {
    if (index >= 0 && index < GetCount()) {
        Pane& p = m_panes[static_cast<size_t>(index)];
        p.id = id;
        p.style = style;
        p.width = width;
    }
}

void CStatusBar::GetPaneInfo(int index, UINT& id, UINT& style, int& width) const {
    if (index >= 0 && index < GetCount()) {
        const Pane& p = m_panes[static_cast<size_t>(index)];
        id = p.id;
        style = p.style;
        width = p.width;
    }
}

BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL) {
    if (index < 0 || index >= GetCount()) {
        return FALSE;
    }
    m_panes[static_cast<size_t>(index)].text = text;
    if (index == 0 && m_hWnd != nullptr) {
        SetWindowText(text);
    }
    return TRUE;
}

CString CStatusBar::GetPaneText(int index) const {
    return index >= 0 && index < GetCount() ? m_panes[static_cast<size_t>(index)].text : CString();
}
