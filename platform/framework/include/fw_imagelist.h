// Image lists.
#pragma once

#include "fw_wnd.h"
