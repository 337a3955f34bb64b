// What the other families of the library use of the GDI file reader: the open
// job file, the page check, the page hand-off and the LZRW routines.
#pragma once

#include "gdi_reader.h"
#include "lzrw_codec.h"
#include "page_check.h"
