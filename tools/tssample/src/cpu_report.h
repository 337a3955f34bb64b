// What each page of the sample costs in CPU time, and where it goes: the
// drawing calls (with the engine's own drawing among them), the end of the
// page in the driver (inversion, turn, compression) and the job output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace tssample {

// CPU time of the whole process (every thread) and of the calling thread,
// in nanoseconds.
uint64_t ProcessCpuNs();
uint64_t ThreadCpuNs();

struct PageCpu {
    uint64_t total;     // from the page's start to its end
    uint64_t drawing;   // the page's start and its drawing calls
    uint64_t engine;    // of the drawing, the engine's EngBitBlt and EngPaint
    uint64_t endOfPage; // the page's end less its output
    uint64_t output;    // writing the page's bytes to the printer
};

// One line a page and the mean, times in milliseconds, shares of the page.
void PrintCpuReport(std::FILE* out, const std::vector<PageCpu>& pages);

} // namespace tssample
