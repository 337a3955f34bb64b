// fwdemo: the framework demo as a program. Arguments: the demo's resource
// module and optionally a document (both Windows paths of the root), and
// --png <host file> to save the window's picture instead of running it.
#include "demo_app.h"
#include "ts_user.h"

#include <cstring>
#include <iostream>

namespace {
CDemoApp theApp;
}

int main(int argc, char** argv) {
    const char* resources = nullptr;
    const char* document = "";
    const char* png = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            png = argv[++i];
        } else if (resources == nullptr) {
            resources = argv[i];
        } else {
            document = argv[i];
        }
    }
    if (resources == nullptr) {
        std::cerr << "usage: fwdemo <resource module> [document] [--png <file>]\n";
        return 2;
    }
    HMODULE module = LoadLibraryA(resources);
    if (module == nullptr) {
        std::cerr << "fwdemo: cannot load " << resources << "\n";
        return 1;
    }
    AfxSetResourceHandle(module);
    theApp.SetCommandLine(document);
    if (!theApp.InitInstance()) {
        theApp.ExitInstance();
        return 1;
    }
    if (png != nullptr) {
        theApp.OnIdle(0); // the buttons as their update rules have them
        std::string error;
        const bool saved = tsuser::SaveWindowPng(theApp.m_pMainWnd->m_hWnd, png, &error);
        if (!saved) {
            std::cerr << "fwdemo: " << error << "\n";
        }
        theApp.m_pMainWnd->DestroyWindow();
        return saved ? 0 : 1;
    }
    return theApp.Run();
}
