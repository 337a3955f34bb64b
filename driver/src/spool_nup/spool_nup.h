// What the other families of the driver use of the spool file and the N-up
// sheets.
#pragma once

#include "nup_sheet.h"
#include "spool_file.h"
