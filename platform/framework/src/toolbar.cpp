// CToolBar: the framework's toolbar over ToolbarWindow32.
#include "fw_app.h"
#include "fw_bars.h"
#include "fw_list.h"
#include "ts_root.h"
#include "winres.h"
#include "wingdi.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

// The update object of one toolbar button.
class CToolCmdUI : public CCmdUI {
  public:
    explicit CToolCmdUI(CToolBar& bar) : bar_(bar) {}
    void Enable(BOOL on) override {
        CCmdUI::Enable(on);
        // The index is the one OnUpdateCmdUI set just before it started this update.
        bar_.EnableButton(static_cast<int>(m_nIndex), on);
    }
    void SetCheck(int check) override {
        CCmdUI::SetCheck(check);
        // The present style is read first so that only the checked bit changes and the other style
        // and state bits survive.
        const UINT style = bar_.GetButtonStyle(static_cast<int>(m_nIndex));
        bar_.SetButtonStyle(static_cast<int>(m_nIndex),
                            check != 0 ? (style | TBBS_CHECKED) : (style & ~TBBS_CHECKED));
    }

  private:
    CToolBar& bar_;
};

// The button colours of a toolbar picture in the system's colours.
COLORREF SystemColour(COLORREF c) {
    // Only these four exact greys are replaced; any other colour keeps its RGB value. The mask
    // drops the top byte, which is not part of the colour.
    switch (c & 0xFFFFFF) {
    case RGB(0, 0, 0):
        return GetSysColor(COLOR_BTNTEXT);
    case RGB(128, 128, 128):
        return GetSysColor(COLOR_BTNSHADOW);
    case RGB(192, 192, 192):
        return GetSysColor(COLOR_BTNFACE);
    case RGB(255, 255, 255):
        return GetSysColor(COLOR_BTNHIGHLIGHT);
    default:
        return c & 0xFFFFFF;
    }
}

// A 32-bit copy of a bitmap with its grey tones mapped; nullptr when it is no bitmap.
HBITMAP MappedCopy(HBITMAP source) {
    BITMAP info{};
    // GetObjectA answers 0 for a handle that is no GDI object, so info is used only after it was
    // filled.
    if (source == nullptr || GetObjectA(source, sizeof info, &info) == 0 || info.bmWidth <= 0 ||
        info.bmHeight <= 0) {
        return nullptr;
    }
    HBITMAP copy = CreateCompatibleBitmap(nullptr, info.bmWidth, info.bmHeight);
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    // Pixels of a bitmap can be reached only while it is selected into a device context.
    HGDIOBJ oldFrom = SelectObject(from, source);
    HGDIOBJ oldTo = SelectObject(to, copy);
    for (int y = 0; y < info.bmHeight; ++y) {
        for (int x = 0; x < info.bmWidth; ++x) {
            SetPixel(to, x, y, SystemColour(GetPixel(from, x, y)));
        }
    }
    // The previous objects go back before the contexts are deleted, so the copy is no longer
    // selected anywhere when the caller receives it. The caller owns it.
    SelectObject(from, oldFrom);
    SelectObject(to, oldTo);
    DeleteDC(from);
    DeleteDC(to);
    return copy;
}

} // namespace

CToolBar::~CToolBar() {
    // The mapped copy made in LoadBitmap belongs to this object.
    if (m_hBitmap != nullptr) {
        DeleteObject(m_hBitmap);
    }
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD style, UINT id) {
    // These flags decide in OnChildNotify whether a tip has text; the window itself is given
    // TBSTYLE_TOOLTIPS in any case.
    m_dwBarStyle = style & 0xFFFF;
    InitCommonControls();
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, "",
                        WS_CHILD | TBSTYLE_TOOLTIPS | (style & WS_VISIBLE), 0, 0, 0, 0,
                        parent != nullptr ? parent->m_hWnd : nullptr, id)) {
        return FALSE;
    }
    // The control must know the size of TBBUTTON before buttons or bitmaps are added to it.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    // Sizes set before the window existed were only stored, so they are sent now.
    SetSizes(m_sizeButton, m_sizeImage);
    if (auto* frame = dynamic_cast<CFrameWnd*>(parent)) {
        frame->AddControlBar(this);
    }
    return TRUE;
}

BOOL CToolBar::LoadBitmap(UINT id) {
    if (m_hBitmap != nullptr || m_hWnd == nullptr) {
        return FALSE; // one bitmap per toolbar
    }
    HBITMAP loaded = ::LoadBitmapA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id));
    m_hBitmap = MappedCopy(loaded);
    // MappedCopy made a separate bitmap, so the loaded one is no longer needed whether or not the
    // copy succeeded.
    if (loaded != nullptr) {
        DeleteObject(loaded);
    }
    if (m_hBitmap == nullptr) {
        return FALSE;
    }
    // With a null module the second field is a bitmap handle instead of a resource id. The control
    // does not take the bitmap over, so m_hBitmap must live on.
    TBADDBITMAP add{nullptr, reinterpret_cast<UINT_PTR>(m_hBitmap)};
    // The message answers with the index of the first new image, or -1 on failure; 0 is therefore
    // a success.
    return SendMessage(TB_ADDBITMAP, 0, reinterpret_cast<LPARAM>(&add)) >= 0;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    if (m_hWnd == nullptr || count < 0) {
        return FALSE;
    }
    // Later buttons move down after each deletion, so index 0 is deleted until none is left.
    while (GetCount() > 0) {
        SendMessage(TB_DELETEBUTTON, 0);
    }
    std::vector<TBBUTTON> buttons(static_cast<size_t>(count));
    // Counts real buttons only, because the bitmap has no picture for a separator. The ids 10,
    // ID_SEPARATOR, 20 get the images 0, -1, 1.
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON& b = buttons[static_cast<size_t>(i)];
        b.fsState = TBSTATE_ENABLED;
        // A null array makes count separators, which SetButtonInfo can turn into buttons later.
        if (ids == nullptr || ids[i] == ID_SEPARATOR) {
            b.fsStyle = TBSTYLE_SEP;
            b.iBitmap = -1;
        } else {
            b.idCommand = static_cast<int>(ids[i]);
            b.fsStyle = TBSTYLE_BUTTON;
            b.iBitmap = image++;
        }
    }
    // No buttons to add counts as success, and no message is sent for it.
    return buttons.empty() ||
           SendMessage(TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data()));
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
    m_sizeButton = button;
    m_sizeImage = image;
    if (m_hWnd != nullptr) {
        // The image size must be set before bitmaps are added, so this call belongs before
        // LoadBitmap.
        SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(image.cx, image.cy));
        SendMessage(TB_SETBUTTONSIZE, 0, MAKELPARAM(button.cx, button.cy));
    }
}

int CToolBar::GetCount() const {
    return m_hWnd != nullptr ? static_cast<int>(::SendMessageA(m_hWnd, TB_BUTTONCOUNT, 0, 0)) : 0;
}

BOOL CToolBar::GetButton(int index, TBBUTTON& button) const {
    // Only the lower bound is tested here; for an index past the last button the control itself
    // answers FALSE.
    return index >= 0 && m_hWnd != nullptr &&
           ::SendMessageA(m_hWnd, TB_GETBUTTON, static_cast<WPARAM>(index),
                          reinterpret_cast<LPARAM>(&button));
}

UINT CToolBar::GetItemID(int index) const {
    TBBUTTON b{};
    // A separator and an index without a button give the same answer.
    return GetButton(index, b) && !(b.fsStyle & TBSTYLE_SEP) ? static_cast<UINT>(b.idCommand)
                                                             : ID_SEPARATOR;
}

int CToolBar::CommandToIndex(UINT id) const {
    return m_hWnd != nullptr ? static_cast<int>(::SendMessageA(m_hWnd, TB_COMMANDTOINDEX, id, 0))
                             : -1;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
    TBBUTTON b{};
    if (!GetButton(index, b)) {
        return;
    }
    TBBUTTONINFOA info{};
    info.cbSize = sizeof info;
    // TBIF_BYINDEX makes wParam an index; without it the control would take it for a command id.
    info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_STYLE | TBIF_IMAGE | TBIF_STATE;
    info.idCommand = static_cast<int>(id);
    // The low byte of the combined style is the control's button style; the byte above it holds
    // the state.
    info.fsStyle = static_cast<BYTE>(style & 0xFF);
    info.iImage = image;
    // The enabled bit is kept inverted, as TBBS_DISABLED, so a style of 0 means a plain enabled
    // button. The shifted byte therefore loses its own enabled bit, and the bit is set again from
    // the flag.
    info.fsState = static_cast<BYTE>(((style >> 8) & ~TBSTATE_ENABLED) |
                                     ((style & TBBS_DISABLED) ? 0 : TBSTATE_ENABLED));
    SendMessage(TB_SETBUTTONINFOA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
    TBBUTTON b{};
    // Without such a button the caller's variables stay as they were.
    if (!GetButton(index, b)) {
        return;
    }
    id = (b.fsStyle & TBSTYLE_SEP) ? ID_SEPARATOR : static_cast<UINT>(b.idCommand);
    style = GetButtonStyle(index);
    image = b.iBitmap;
}

void CToolBar::SetButtonStyle(int index, UINT style) {
    TBBUTTON b{};
    if (GetButton(index, b)) {
        // Passes the button's own command and image back in, so that only style and state change.
        SetButtonInfo(index, (b.fsStyle & TBSTYLE_SEP) ? 0 : static_cast<UINT>(b.idCommand), style,
                      b.iBitmap);
    }
}

UINT CToolBar::GetButtonStyle(int index) const {
    TBBUTTON b{};
    if (!GetButton(index, b)) {
        return 0;
    }
    // Reverses the packing of SetButtonInfo. An enabled and checked button has state 4 | 1 = 5;
    // without the enabled bit 1 is left, which becomes 0x100 above the style byte. A disabled
    // button gets TBBS_DISABLED instead.
    return b.fsStyle | (static_cast<UINT>(b.fsState & ~TBSTATE_ENABLED) << 8) |
           ((b.fsState & TBSTATE_ENABLED) ? 0 : TBBS_DISABLED);
}

void CToolBar::EnableButton(int index, BOOL enable) {
    TBBUTTON b{};
    if (!GetButton(index, b)) {
        return;
    }
    const BYTE state = enable ? (b.fsState | TBSTATE_ENABLED) : (b.fsState & ~TBSTATE_ENABLED);
    // Repeated updates with the same answer send nothing, which spares the control needless work.
    if (state == b.fsState) {
        return;
    }
    TBBUTTONINFOA info{};
    info.cbSize = sizeof info;
    // Only the state is named in the mask, so command, style and image are left alone.
    info.dwMask = TBIF_BYINDEX | TBIF_STATE;
    info.fsState = state;
    SendMessage(TB_SETBUTTONINFOA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&info));
}

BOOL CToolBar::IsButtonEnabled(int index) const {
    TBBUTTON b{};
    return GetButton(index, b) && (b.fsState & TBSTATE_ENABLED) != 0;
}

int CToolBar::GetButtonImage(int index) const {
    TBBUTTON b{};
    // -1 stands for a missing button, but SetButtons also gives it to separators.
    return GetButton(index, b) ? b.iBitmap : -1;
}

void CToolBar::GetItemRect(int index, LPRECT rect) const {
    if (rect != nullptr && m_hWnd != nullptr) {
        ::SendMessageA(m_hWnd, TB_GETITEMRECT, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(rect));
    }
}

void CToolBar::RepaintButton(int index) {
    ++m_nRepaints;
    RECT rc{};
    GetItemRect(index, &rc);
    ::InvalidateRect(m_hWnd, &rc, TRUE);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
    // One update object serves all buttons, so id and index must be set anew before each DoUpdate;
    // Enable and SetCheck act on that index.
    CToolCmdUI ui(*this);
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        // The count was read once before the loop, so this test also covers a button that has gone
        // since. Separators have no command to update.
        if (!GetButton(i, b) || (b.fsStyle & TBSTYLE_SEP)) {
            continue;
        }
        ui.m_nID = static_cast<UINT>(b.idCommand);
        ui.m_nIndex = static_cast<UINT>(i);
        ui.DoUpdate(target, disableIfNoHandler);
    }
}

// A tooltip asks for a button's text: the second line of its command's string.
BOOL CToolBar::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    // The message is tested first because only WM_NOTIFY has an NMHDR behind lParam; other
    // messages must not be read through hdr.
    if (msg != WM_NOTIFY || (hdr->code != TTN_NEEDTEXTA && hdr->code != TTN_NEEDTEXTW)) {
        return CControlBar::OnChildNotify(msg, wParam, lParam, result);
    }
    CString tip;
    CString full;
    // Without the tooltip flag, an id or a string the request is still answered, with an empty
    // text.
    if ((m_dwBarStyle & CBRS_TOOLTIPS) && hdr->idFrom != 0 &&
        full.LoadString(static_cast<UINT>(hdr->idFrom))) {
        // From "Open a file\nOpen\nX" the first break is at 11, which leaves "Open\nX"; the next
        // break at 4 cuts that to "Open". A string without a break gives no tip.
        const int line = full.Find('\n');
        if (line >= 0) {
            tip = full.Mid(line + 1);
            const int next = tip.Find('\n');
            if (next >= 0) {
                tip = tip.Left(next);
            }
        }
    }
    const char* text = tip;
    if (hdr->code == TTN_NEEDTEXTA) {
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lParam);
        // strncpy writes no terminator when the text fills the space, so the last character is set
        // to zero separately.
        std::strncpy(info->szText, text, sizeof info->szText - 1);
        info->szText[sizeof info->szText - 1] = 0;
        info->lpszText = info->szText;
    } else {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(lParam);
        const std::u16string wide = tsroot::Widen(text);
        // One character is kept free for the terminator; a longer text is cut.
        const size_t n = std::min(wide.size(), std::size(info->szText) - 1);
        std::copy_n(wide.begin(), n, info->szText);
        info->szText[n] = 0;
        // The text lies in the sender's own structure, so the pointer stays valid after this
        // method's strings are gone.
        info->lpszText = info->szText;
    }
    *result = 0;
    return TRUE;
}
