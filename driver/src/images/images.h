// What the other families of the driver use of the images: the pastes of 8- and
// 24-bit sources.
#pragma once

#include "bitmap_paste.h"
