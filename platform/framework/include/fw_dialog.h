// Dialogs and their data exchange.
#pragma once

#include "fw_wnd.h"
