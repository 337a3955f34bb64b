// Tabs.
#pragma once

#include "winuser.h"
