// A small code module for the loader tests: logs its attach and detach calls to the file
// named by KERNEL_TEST_DLL_LOG and refuses the attach when built with ATTACH_RESULT FALSE.
#include <cstdio>
#include <cstdlib>

#include "wintypes.h"

#ifndef ATTACH_RESULT
#define ATTACH_RESULT TRUE
#endif

namespace {
void Log(const char* what) {
    const char* path = std::getenv("KERNEL_TEST_DLL_LOG");
    if (path == nullptr) {
        return;
    }
    if (FILE* f = std::fopen(path, "a")) {
        std::fputs(what, f);
        std::fclose(f);
    }
}
} // namespace

extern "C" BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
    if (reason == 1) {
        Log("attach\n");
        return ATTACH_RESULT;
    }
    if (reason == 0) {
        Log("detach\n");
    }
    return TRUE;
}

extern "C" int TestAdd(int a, int b) {
    return a + b;
}

extern "C" int TestTwice(int a) {
    return 2 * a;
}

extern "C" const struct {
    WORD ordinal;
    const char* name;
} TsOrdinalTable[] = {{17, "TestTwice"}, {18, "TestAdd"}, {0, nullptr}};
