// A program that loads NQTSLIB.DLL as the system's programs do (by name or
// by path, through LoadLibrary) and calls its exports on command, one line
// in, one line out: "load NAME", "acquire", "setprotect N", "getprotect",
// "setack N", "getack", "jobsettings", "dir KIND", "free", "quit".
#include "nqtslib.h"

#include <windows.h>

#include <iostream>
#include <sstream>
#include <string>

namespace {

// Null as long as no library is loaded. Each command that calls an export then answers "?" instead
// of calling through a null pointer.
HMODULE g_library = nullptr;

// Gives null both when nothing is loaded and when the library has no export of that name, so
// callers need one check for the two cases. Callers take the type with decltype from the header,
// which does not link the program to the library.
template <typename Fn> Fn Export(const char* name) {
    return g_library != nullptr ? reinterpret_cast<Fn>(GetProcAddress(g_library, name)) : nullptr;
}

std::string Run(const std::string& line) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    // A missing or non-numeric argument leaves 0 here. For "load NAME" the extraction fails as
    // well, which does no harm because that command reads the line again.
    unsigned long argument = 0;
    in >> argument;
    auto value = static_cast<DWORD>(argument);
    if (command == "load") {
        std::string name;
        // Skips the five characters of "load ", so "load NQTSLIB.DLL" gives "NQTSLIB.DLL". The
        // name ends at the first blank.
        std::istringstream again(line.substr(5));
        again >> name;
        g_library = LoadLibraryA(name.c_str());
        return g_library != nullptr ? "ok" : "fail " + std::to_string(GetLastError());
    }
    if (command == "free") {
        BOOL freed = g_library != nullptr && FreeLibrary(g_library);
        // The handle is dropped whatever FreeLibrary returned, so later commands answer "?" until
        // the next load.
        g_library = nullptr;
        return freed ? "ok" : "fail";
    }
    if (command == "acquire") {
        auto fn = Export<decltype(&AcquireAJobID)>("AcquireAJobID");
        return fn ? std::to_string(fn()) : "?";
    }
    if (command == "setprotect") {
        auto fn = Export<decltype(&SetPageProtect)>("SetPageProtect");
        return fn ? std::to_string(fn(value)) : "?";
    }
    if (command == "getprotect") {
        auto fn = Export<decltype(&GetPageProtect)>("GetPageProtect");
        return fn ? std::to_string(fn()) : "?";
    }
    if (command == "setack") {
        auto fn = Export<decltype(&SetPrtJobAckSettings)>("SetPrtJobAckSettings");
        return fn ? std::to_string(fn(value)) : "?";
    }
    if (command == "getack") {
        auto fn = Export<decltype(&GetPrtJobAckSettings)>("GetPrtJobAckSettings");
        return fn ? std::to_string(fn()) : "?";
    }
    if (command == "jobsettings") {
        auto fn = Export<decltype(&QueryJobSettings)>("QueryJobSettings");
        return fn ? std::to_string(fn(JOB_SETTINGS_KIND_GDI)) : "?";
    }
    if (command == "dir") {
        auto fn = Export<decltype(&GetTSFWDirPath)>("GetTSFWDirPath");
        // Filled with zeros so that the answer is a plain "[]" if the export writes nothing. The
        // brackets also make blanks at the ends of a path visible.
        char path[150] = {};
        if (fn == nullptr) {
            return "?";
        }
        fn(static_cast<WORD>(value), path);
        return std::string("[") + path + "]";
    }
    return "?";
}

} // namespace

// Each answer ends with std::endl because its flush lets a program at the other end of a pipe read
// the answer before it sends the next command. End of input ends the loop like "quit" does, but
// without the "bye" and without freeing the library.
int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "quit") {
            if (g_library != nullptr) {
                FreeLibrary(g_library);
            }
            std::cout << "bye" << std::endl;
            return 0;
        }
        std::cout << Run(line) << std::endl;
    }
    return 0;
}
