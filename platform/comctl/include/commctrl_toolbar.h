// The toolbar: bitmap buttons and their tooltips.
#pragma once

#include "winuser.h"
