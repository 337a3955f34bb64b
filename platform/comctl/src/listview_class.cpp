// Registers the listview class (not yet drawn).
#include "control_classes.h"

namespace tscomctl {
void RegisterListViewClasses() {}
} // namespace tscomctl
