// Registers the list view and its header.
#include "commctrl.h"
#include "control_classes.h"
#include "header_control.h"
#include "list_view.h"

namespace tscomctl {
void RegisterListViewClasses() {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ListViewProc;
    wc.lpszClassName = reinterpret_cast<LPCWSTR>(WC_LISTVIEWW);
    RegisterClassW(&wc);
    WNDCLASSW header{};
    header.style = CS_DBLCLKS;
    header.lpfnWndProc = HeaderProc;
    header.lpszClassName = reinterpret_cast<LPCWSTR>(WC_HEADERW);
    RegisterClassW(&header);
}
} // namespace tscomctl
