#include "fw_app.h"
#include "fw_bars.h"
#include "winres.h"

namespace {

// The update object of one toolbar button.
class CToolCmdUI : public CCmdUI {
  public:
    explicit CToolCmdUI(CToolBar& bar) : bar_(bar) {}
    void Enable(BOOL on) override {
        CCmdUI::Enable(on);
        bar_.EnableButton(static_cast<int>(m_nIndex), on);
    }

  private:
    CToolBar& bar_;
};

} // namespace

BOOL CToolBar::CreateEx(CWnd* parent, DWORD style, UINT id) {
    m_dwBarStyle = style & 0xFFFF;
    if (!CWnd::CreateEx(0, "ToolbarWindow32", "", WS_CHILD | (style & WS_VISIBLE), 0, 0, 0, 0,
                        parent != nullptr ? parent->m_hWnd : nullptr, id)) {
        return FALSE;
    }
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) {
        frame->AddControlBar(this);
    }
    return TRUE;
}

BOOL CToolBar::LoadBitmap(UINT id) {
    m_hBitmap = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    return m_hBitmap != nullptr;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    m_buttons.clear();
    int image = 0;
    for (int i = 0; i < count; ++i) {
        if (ids == nullptr || ids[i] == ID_SEPARATOR) {
            m_buttons.push_back({ID_SEPARATOR, TBBS_SEPARATOR, -1});
        } else {
            m_buttons.push_back({ids[i], TBBS_BUTTON, image++});
        }
    }
    return TRUE;
}

UINT CToolBar::GetItemID(int index) const {
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].id : 0;
}

int CToolBar::CommandToIndex(UINT id) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_buttons[static_cast<size_t>(i)].id == id) {
            return i;
        }
    }
    return -1;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
    if (index >= 0 && index < GetCount()) {
        m_buttons[static_cast<size_t>(index)] = {id, style, image};
    }
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
    if (index >= 0 && index < GetCount()) {
        const Button& b = m_buttons[static_cast<size_t>(index)];
        id = b.id;
        style = b.style;
        image = b.image;
    }
}

void CToolBar::EnableButton(int index, BOOL enable) {
    if (index >= 0 && index < GetCount()) {
        UINT& style = m_buttons[static_cast<size_t>(index)].style;
        style = enable ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED);
    }
}

BOOL CToolBar::IsButtonEnabled(int index) const {
    return index >= 0 && index < GetCount() &&
           (m_buttons[static_cast<size_t>(index)].style & TBBS_DISABLED) == 0;
}

int CToolBar::GetButtonImage(int index) const {
    return index >= 0 && index < GetCount() ? m_buttons[static_cast<size_t>(index)].image : -1;
}

void CToolBar::RepaintButton(int) {
    ++m_nRepaints;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    CToolCmdUI ui(*this);
    for (int i = 0; i < GetCount(); ++i) {
        const Button& b = m_buttons[static_cast<size_t>(i)];
        if (b.style & TBBS_SEPARATOR) {
            continue;
        }
        ui.m_nID = b.id;
        ui.m_nIndex = static_cast<UINT>(i);
        ui.DoUpdate(target, disableIfNoHandler);
    }
}
