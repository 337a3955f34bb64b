// Registers the tab class (not yet drawn).
#include "control_classes.h"

namespace tscomctl {
void RegisterTabClass() {}
} // namespace tscomctl
