/*
 * Passes a control's WM_NOTIFY to the permanent wrapper of the window that sent it, and runs a
 * control's own map entry for a message shifted by WM_REFLECT_BASE. Without a wrapper or an entry
 * the answer is FALSE.
 */
#include "notify_reflection.h"

#include "commctrl.h"
#include "fw_list.h"

BOOL AfxReflectNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (lParam == 0) {
        return FALSE;
    }
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    HWND from = hdr->hwndFrom;
    // The owner is taken only when the tooltip has no permanent wrapper, so a wrapped tooltip gets
    // its own question.
    if ((hdr->code == TTN_NEEDTEXTA || hdr->code == TTN_NEEDTEXTW) &&
        CWnd::FromHandlePermanent(from) == nullptr) {
        from = ::GetWindow(from, GW_OWNER); // a tooltip speaks for its toolbar
    }
    CWnd* control = CWnd::FromHandlePermanent(from);
    return control != nullptr && control->OnChildNotify(WM_NOTIFY, wParam, lParam, result);
}

BOOL AfxReflectToMap(CWnd* control, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    const AFX_MSGMAP_ENTRY* entry = control->FindMessageEntry(WM_REFLECT_BASE + msg);
    if (entry == nullptr) {
        return FALSE;
    }
    *result = (control->*(entry->message))(wParam, lParam);
    return TRUE;
}
