// The reader's print call driven entry by entry, as the control program's
// print loop drives it, and the result lists the tests expect of it.
#pragma once

#include "nqtslib.h"

#include <cstddef>
#include <vector>

namespace tstest {

// Results up to the first that ends the job. 1 (printed) always goes on; 3
// (not printed) goes on too when the caller says so. `limit` bounds a loop
// that would otherwise never end on a reader that keeps answering 1.
inline std::vector<DWORD> PrintEntries(const char* name, bool notPrintedGoesOn, int limit) {
    std::vector<DWORD> results;
    for (int i = 0; i < limit; ++i) {
        results.push_back(SPOOLER_GDIPrintAPage(name, 1));
        const DWORD r = results.back();
        if (r != 1 && !(notPrintedGoesOn && r == 3)) {
            break;
        }
    }
    return results;
}

// n results of 1 and then `last`.
inline std::vector<DWORD> Ones(size_t n, DWORD last) {
    std::vector<DWORD> r(n, 1);
    r.push_back(last);
    return r;
}

} // namespace tstest
