// WM_NOTIFY to a control's parent, and the parent's choice of text width.
#include "commctrl.h"
#include "control_state.h"

namespace tscomctl {

bool ParentWantsWide(HWND hwnd) {
    HWND parent = GetParent(hwnd);
    return parent != nullptr &&
           SendMessageW(parent, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(hwnd), NF_QUERY) ==
               NFR_UNICODE;
}

LRESULT NotifyParent(HWND hwnd, UINT code, void* record) {
    auto* hdr = static_cast<NMHDR*>(record);
    hdr->hwndFrom = hwnd;
    hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
    hdr->code = code;
    HWND parent = GetParent(hwnd);
    if (parent == nullptr) {
        return 0;
    }
    return SendMessageW(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(record));
}

} // namespace tscomctl
