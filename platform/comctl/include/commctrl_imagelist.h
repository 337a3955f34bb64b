// Image lists: pictures with masks and overlays.
#pragma once

#include "winuser.h"
