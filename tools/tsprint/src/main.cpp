// tsprint JOBFILE: prints a job file of the library's spool directory (of the
// root in TS_ROOT) through the installed NQTSLIB.DLL, the way the control
// program's print loop does, and tells what was printed. JOBFILE is the plain
// name the port monitor stored ("GDI1.TMP") or its Windows path in the spool
// directory. Exit status 0 when every page of the job came out and the printer
// finished the job; otherwise 1 with one line on stderr that says why.
#include "library_binding.h"
#include "library_log.h"
#include "print_loop.h"

#include <cstdio>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: tsprint JOBFILE\n");
    return 2;
}

// The plain name of a job file given by name or by its path in the spool directory.
std::string JobName(tsprint::Library& library, const std::string& given, std::string* error) {
    const size_t slash = given.find_last_of('\\');
    if (slash == std::string::npos) {
        return given;
    }
    const std::string dir = library.SpoolDirectory();
    const std::string parent = given.substr(0, slash);
    if (lstrcmpiA(parent.c_str(), dir.c_str()) != 0) {
        *error = given + " is not in the spool directory " + dir;
        return {};
    }
    return given.substr(slash + 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        return Usage();
    }
    tsprint::Library library;
    std::string error;
    const tsprint::LibraryLog log;
    if (!library.Load(&error)) {
        error = tsprint::WithReason(error, log.LinesAbout("MapFile.tmp"));
        std::fprintf(stderr, "tsprint: %s\n", error.c_str());
        return 1;
    }
    const std::string name = JobName(library, argv[1], &error);
    if (name.empty()) {
        std::fprintf(stderr, "tsprint: %s\n", error.c_str());
        return 1;
    }
    const tsprint::PrintReport report = tsprint::PrintJobFile(library, name, log);
    for (uint32_t page : report.pages) {
        std::printf("page %u\n", page);
    }
    if (!report.ok()) {
        std::fprintf(stderr, "tsprint: %s: %s\n", name.c_str(), report.error.c_str());
        return 1;
    }
    std::printf("%s: %d page%s printed\n", name.c_str(), report.printed,
                report.printed == 1 ? "" : "s");
    return 0;
}
