// Registers the updown class (not yet drawn).
#include "control_classes.h"

namespace tscomctl {
void RegisterUpDownClass() {}
} // namespace tscomctl
