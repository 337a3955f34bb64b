// What the other families of the driver use of the overlay merge.
#pragma once

#include "overlay_merge.h"
