// Registers the toolbar and the tooltip window.
#include "commctrl.h"
#include "control_classes.h"
#include "control_state.h"
#include "toolbar.h"

namespace tscomctl {
void RegisterToolbarClasses() {
    RegisterControlClass(TOOLBARCLASSNAMEW, ToolbarProc);
    RegisterControlClass(TOOLTIPS_CLASSW, TooltipProc);
}
} // namespace tscomctl
