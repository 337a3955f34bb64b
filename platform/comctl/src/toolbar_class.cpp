// Registers the toolbar and the tooltip window.
#include "commctrl.h"
#include "control_classes.h"
#include "toolbar.h"

namespace tscomctl {
void RegisterToolbarClasses() {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ToolbarProc;
    wc.lpszClassName = reinterpret_cast<LPCWSTR>(TOOLBARCLASSNAMEW);
    RegisterClassW(&wc);
    WNDCLASSW tip{};
    tip.lpfnWndProc = TooltipProc;
    tip.lpszClassName = reinterpret_cast<LPCWSTR>(TOOLTIPS_CLASSW);
    RegisterClassW(&tip);
}
} // namespace tscomctl
