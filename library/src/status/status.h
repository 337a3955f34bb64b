// What the other families of the library use of the printer status.
#pragma once

#include "printer_status.h"
