// Registers the list view and its header.
#include "commctrl.h"
#include "control_classes.h"
#include "control_state.h"
#include "header_control.h"
#include "list_view.h"

namespace tscomctl {
void RegisterListViewClasses() {
    RegisterControlClass(WC_LISTVIEWW, ListViewProc);
    RegisterControlClass(WC_HEADERW, HeaderProc);
}
} // namespace tscomctl
