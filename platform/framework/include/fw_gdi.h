// Device contexts and drawing objects.
#pragma once

#include "fw_wnd.h"
