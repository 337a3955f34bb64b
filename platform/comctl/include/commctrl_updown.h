// The up-down control and its buddy.
#pragma once

#include "winuser.h"
