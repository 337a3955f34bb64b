// What the test-page program keeps for its whole run.
#pragma once

#include "info_texts.h"
#include "layout_table.h"
#include "text_format.h"
#include "window_sizes.h"

#include <windows.h>

#include <cstdint>

namespace nqtest {

struct ProgramState {
    HINSTANCE resources = nullptr; // NqTestRc.dll, loaded as data
    char queueName[kTextLength] = {};
    char firmwareVersion[kTextLength] = {};
    char printQueue[kTextLength] = {}; // the copy of the queue name printed to
    NameTables names;

    // The window.
    int screenWidth = 0;
    int screenHeight = 0;
    WindowSizes sizes;
    uint16_t currentWidth = 0;
    uint16_t currentHeight = 0;
    HWND mainWindow = nullptr;
    HWND printingNotice = nullptr;
    bool pageDrawn = false;

    // The page.
    LayoutTable layout;
    char title[kTextLength] = {};
};

// The one state of the running program.
ProgramState& Program();

} // namespace nqtest
