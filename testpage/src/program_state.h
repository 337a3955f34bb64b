// What the test-page program keeps for its whole run.
#pragma once

#include "info_texts.h"
#include "layout_table.h"
#include "text_format.h"
#include "window_sizes.h"

#include <windows.h>

namespace nqtest {

struct ProgramState {
    HINSTANCE resources = nullptr; // NqTestRc.dll, loaded as data
    char queueName[kTextLength] = {};
    char firmwareVersion[kTextLength] = {};
    char printQueue[kTextLength] = {}; // the copy of the queue name printed to
    NameTables names;
};

} // namespace nqtest
