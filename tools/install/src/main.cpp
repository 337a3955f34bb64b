/*
 * Reads the root and build directories from the command line and passes them to Install, whose
 * result becomes the exit code; bad or missing arguments exit with 2.
 */
#include "install.h"

#include <cstdio>
#include <cstring>

namespace {

void Usage() {
    std::fprintf(stderr, "usage: tsinstall --root DIR --build BUILD_DIR\n");
}

} // namespace

int main(int argc, char** argv) {
    tsinstall::Options options;
    for (int i = 1; i < argc; ++i) {
        // A flag in last place has no value and falls through to the usage.
        if (std::strcmp(argv[i], "--root") == 0 && i + 1 < argc) {
            options.root = argv[++i];
        } else if (std::strcmp(argv[i], "--build") == 0 && i + 1 < argc) {
            options.build = argv[++i];
        } else {
            Usage();
            return 2;
        }
    }
    if (options.root.empty() || options.build.empty()) {
        Usage();
        return 2;
    }
    return tsinstall::Install(options);
}
