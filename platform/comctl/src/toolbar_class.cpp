// Registers the toolbar class (not yet drawn).
#include "control_classes.h"

namespace tscomctl {
void RegisterToolbarClasses() {}
} // namespace tscomctl
