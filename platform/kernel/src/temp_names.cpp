// GetTempFileName: "<path>\<prefix, 3 chars><hex>.TMP".
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <system_error>

#include "file_object.h"
#include "paths.h"
#include "ts_clock.h"

using namespace tskernel;

// Builds a temporary file name in an existing folder and returns the number used in it, or 0 with
// the last error set. A nonzero number from the caller is only formatted. With zero, candidates
// are tried until one can be created, and the empty file stays behind to reserve the name.
UINT WINAPI GetTempFileNameA(LPCSTR path, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
    if (path == nullptr || tempFileName == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto dir = ToHost(path);
    std::error_code ec;
    if (!dir || !std::filesystem::is_directory(*dir, ec)) {
        SetLastError(ERROR_DIRECTORY);
        return 0;
    }
    std::string base(path);
    if (!base.empty() && base.back() != '\\' && base.back() != '/') {
        base += '\\';
    }
    std::string pre = prefix != nullptr ? std::string(prefix).substr(0, 3) : std::string();
    auto nameFor = [&](UINT n) {
        char hex[16];
        // Only the low 16 bits count, without leading zeros: 0x1A2B with prefix "ab" gives
        // "ab1A2B.TMP".
        std::snprintf(hex, sizeof hex, "%X", n & 0xFFFF);
        return base + pre + hex + ".TMP";
    };
    auto answer = [&](const std::string& name) -> bool {
        if (name.size() >= MAX_PATH) {
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
            return false;
        }
        std::memcpy(tempFileName, name.c_str(), name.size() + 1);
        return true;
    };
    if (unique != 0) {
        // The caller's number: nothing is created, as on Windows.
        return answer(nameFor(unique)) ? (unique & 0xFFFF) : 0;
    }
    // Mixing in the process id makes processes that ask at the same tick start from different
    // numbers.
    UINT start = (tsclock::TickCount() ^ static_cast<UINT>(::getpid() * 2654435761u)) & 0xFFFF;
    for (UINT i = 0; i < 0x10000; ++i) {
        UINT n = ((start + i) & 0xFFFF);
        // Zero is the failure result, so it cannot be used as a file's number.
        if (n == 0) {
            continue;
        }
        std::string name = nameFor(n);
        // CREATE_NEW tests and creates in one step, so two callers cannot both get the same name.
        auto file = OpenHostFile(name, GENERIC_WRITE, 0, CREATE_NEW, nullptr);
        if (file) {
            return answer(name) ? n : 0;
        }
        // Only a taken name is worth another try; any other error would repeat for every number.
        if (GetLastError() != ERROR_FILE_EXISTS) {
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}
