// tswinshot CAPTION|#ID OUT.PNG: writes the top-level window of the root in
// TS_ROOT whose caption is CAPTION (or whose window id is ID) as a PNG file,
// after the window's pending paint. The window's own thread must be running
// its message loop. Exit status 0 when the file was written.
#include "ts_user.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: tswinshot CAPTION|#ID OUT.PNG\n");
    return 2;
}

HWND Find(const std::string& which) {
    if (which.size() > 1 && which[0] == '#') {
        char* end = nullptr;
        unsigned long id = std::strtoul(which.c_str() + 1, &end, 0);
        if (end == nullptr || *end != '\0' || id == 0 || id > 0xFFFFFFFFul) {
            return nullptr;
        }
        HWND hwnd = tsuser::FromId(static_cast<uint32_t>(id));
        return IsWindow(hwnd) ? hwnd : nullptr;
    }
    return FindWindowA(nullptr, which.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 || argv[1][0] == '\0' || argv[2][0] == '\0') {
        return Usage();
    }
    HWND hwnd = Find(argv[1]);
    if (hwnd == nullptr) {
        std::fprintf(stderr, "tswinshot: no window %s\n", argv[1]);
        return 1;
    }
    std::string error;
    if (!tsuser::SaveWindowPng(hwnd, argv[2], &error)) {
        std::fprintf(stderr, "tswinshot: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
