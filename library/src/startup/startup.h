// What the other families of the library use of the start-up: load and unload,
// the process companion, the log, the settings texts and the shared flags.
#pragma once

#include "library_entry.h"
#include "library_log.h"
#include "process_context.h"
#include "settings_text.h"
#include "shared_flags.h"
