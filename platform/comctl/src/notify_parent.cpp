// WM_NOTIFY to a control's parent, the parent's choice of text width, and
// the registration of a control class.
#include "commctrl.h"
#include "control_state.h"

namespace tscomctl {

void RegisterControlClass(const char16_t* name, WNDPROC proc) {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = reinterpret_cast<LPCWSTR>(name);
    RegisterClassW(&wc);
}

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
