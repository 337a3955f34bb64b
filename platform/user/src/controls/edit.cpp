// EDIT: a line of text typed at its end. Typed characters and backspace
// change it within the limit (EM_LIMITTEXT) and tell the parent EN_UPDATE and
// EN_CHANGE; the text is the window's text, so other processes read it.
#include "controls.h"

#include "user_internal.h"
#include "wingdi.h"

#include <map>
#include <mutex>

using namespace tsuser::detail;

namespace {

// Implements a simple edit control whose text lives in the window itself; the table here holds
// only the limit and the read-only flag. Typed characters go through Type and a new text through
// WM_SETTEXT, and both end in Replace, which stores the text, repaints and notifies the parent.
// There is no caret position or selection: input and backspace work at the end of the text. The
// limit is applied before Replace, which doesn't check it.
constexpr size_t kDefaultLimit = 30000;

struct EditState {
    size_t limit = kDefaultLimit;
    bool readOnly = false;
};

std::mutex mutex;
std::map<uint32_t, EditState>& States() {
    static auto* states = new std::map<uint32_t, EditState>; // outlives thread-exit clean-up
    return *states;
}

// Returns a copy and creates an entry with the defaults on first use, so no set-up at window
// creation is needed.
EditState Get(HWND hwnd) {
    std::lock_guard lock(mutex);
    return States()[Id(hwnd)];
}

// Stores through DefWindowProcW because sending WM_SETTEXT would come back to EditProc and call
// Replace again without end. The string is UTF-16 whichever variant the sender used, hence the
// wide charset. Call it without the lock: the parent may query the control from its notification
// handler.
void Replace(HWND hwnd, const std::u16string& text) {
    CallerCharset wide(Charset::Wide);
    DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    InvalidateRect(hwnd, nullptr, TRUE);
    NotifyParent(hwnd, EN_UPDATE);
    NotifyParent(hwnd, EN_CHANGE);
}

void Type(HWND hwnd, char16_t ch) {
    EditState state = Get(hwnd);
    auto style = static_cast<UINT>(GetWindowLongA(hwnd, GWL_STYLE));
    // Either source makes the control read-only: the flag set by EM_SETREADONLY or the window
    // style.
    if (state.readOnly || (style & ES_READONLY)) {
        return;
    }
    std::u16string text = TextOf(hwnd);
    // Handled before the filter below, which would drop backspace as a control character, and
    // before the limit, so that a full control can still be shortened. On empty text the parent is
    // not told anything.
    if (ch == u'\b') {
        if (!text.empty()) {
            text.pop_back();
            Replace(hwnd, text);
        }
        return;
    }
    if (ch < 0x20 || ((style & ES_NUMBER) && (ch < u'0' || ch > u'9'))) {
        return;
    }
    // The text can already be longer than the limit, because EM_LIMITTEXT doesn't cut it; hence
    // the comparison with >=.
    if (text.size() >= state.limit) {
        NotifyParent(hwnd, EN_MAXTEXT);
        return;
    }
    text.push_back(ch);
    Replace(hwnd, text);
}

void Paint(HWND hwnd) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (dc == nullptr) {
        return;
    }
    PrepareControlDc(hwnd, dc, WM_CTLCOLOREDIT);
    RECT rc;
    GetClientRect(hwnd, &rc);
    rc.left += 2;
    auto style = static_cast<UINT>(GetWindowLongA(hwnd, GWL_STYLE));
    std::u16string text = TextOf(hwnd);
    // Without DT_NOPREFIX an ampersand in the text would be drawn as an underline.
    UINT format = DT_NOPREFIX | ((style & ES_MULTILINE) ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
    // Comes after the parent has been asked for colours, so the grey of a disabled control wins
    // over the parent's choice.
    if (!IsWindowEnabled(hwnd)) {
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    }
    DrawTextW(dc, reinterpret_cast<LPCWSTR>(text.c_str()), -1, &rc, format);
    EndPaint(hwnd, &ps);
}

} // namespace

namespace tsuser::detail {

LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT font = 0;
    if (FontMessage(hwnd, msg, wParam, &font)) {
        return font;
    }
    switch (msg) {
    case WM_PAINT:
        Paint(hwnd);
        return 0;
    case WM_CHAR:
        Type(hwnd, static_cast<char16_t>(wParam));
        return 0;
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        return 0;
    case WM_SETFOCUS:
        NotifyParent(hwnd, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(hwnd, EN_KILLFOCUS);
        return 0;
    case WM_SETTEXT: {
        std::u16string text = StringParam(lParam);
        size_t limit = Get(hwnd).limit;
        // A longer text is cut to the limit without EN_MAXTEXT, which is sent only for typing.
        if (text.size() > limit) {
            text.resize(limit);
        }
        Replace(hwnd, text);
        return TRUE;
    }
    case EM_LIMITTEXT: {
        std::lock_guard lock(mutex);
        // Zero stands for the largest limit. The present text is left as it is.
        States()[Id(hwnd)].limit = wParam == 0 ? 0x7FFFFFFE : static_cast<size_t>(wParam);
        return 0;
    }
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(Get(hwnd).limit);
    case EM_SETREADONLY: {
        std::lock_guard lock(mutex);
        States()[Id(hwnd)].readOnly = wParam != 0;
        return TRUE;
    }
    // Reports an empty selection at the end of the text, where typing goes. Five characters give 5
    // for both ends and 0x00050005 as the answer.
    case EM_GETSEL: {
        auto n = static_cast<DWORD>(TextOf(hwnd).size());
        if (wParam != 0) {
            *reinterpret_cast<DWORD*>(wParam) = n;
        }
        if (lParam != 0) {
            *reinterpret_cast<DWORD*>(lParam) = n;
        }
        return MAKELONG(n, n);
    }
    case EM_SETSEL:
        return 0; // typing always goes to the end
    case WM_GETDLGCODE:
        // Neither Tab nor all keys are claimed, so in a dialog Tab still moves the focus and Enter
        // presses a button.
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    case WM_NCDESTROY: {
        std::lock_guard lock(mutex);
        States().erase(Id(hwnd));
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace tsuser::detail
