// Test helper: profile_test_writer <root> <windows file> <section> <key prefix> <count>
// writes the keys <prefix>0 .. <prefix>(count-1), each with its number as value.
#include "winprofile.h"
#include "ts_root.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s root file section prefix count\n", argv[0]);
        return 2;
    }
    tsroot::SetRootDir(argv[1]);
    int count = std::atoi(argv[5]);
    for (int i = 0; i < count; ++i) {
        std::string key = argv[4] + std::to_string(i);
        if (!WritePrivateProfileStringA(argv[3], key.c_str(), std::to_string(i).c_str(), argv[2])) {
            std::fprintf(stderr, "write %s failed\n", key.c_str());
            return 1;
        }
    }
    return 0;
}
