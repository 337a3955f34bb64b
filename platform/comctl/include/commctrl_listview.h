// The report list view and its header.
#pragma once

#include "winuser.h"
