// Control classes: statics, buttons, bitmap buttons, edits and combo boxes.
#pragma once

#include "fw_wnd.h"
