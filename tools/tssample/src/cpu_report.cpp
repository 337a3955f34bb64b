/*
 * Reads CPU clocks as plain nanosecond counts, which callers subtract in pairs from the same
 * clock, and prints the collected page costs as a table with a closing mean row.
 */
#include "cpu_report.h"

#include <time.h>

namespace tssample {

namespace {

uint64_t Now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<uint64_t>(t.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(t.tv_nsec);
}

void PrintLine(std::FILE* out, const char* label, const PageCpu& c) {
    auto share = [&](uint64_t part) {
        // A page that cost 4,000,000 ns with 1,000,000 in drawing shows 4.00 ms and 25.0%. A zero
        // total gives 0.0 instead of a division by zero.
        return c.total > 0 ? 100.0 * static_cast<double>(part) / static_cast<double>(c.total) : 0.0;
    };
    std::fprintf(out, "%6s %10.2f %10.1f%% %10.1f%% %12.1f%% %10.1f%%\n", label,
                 static_cast<double>(c.total) / 1e6, share(c.drawing), share(c.engine),
                 share(c.endOfPage), share(c.output));
}

} // namespace

uint64_t ProcessCpuNs() {
    return Now(CLOCK_PROCESS_CPUTIME_ID);
}

uint64_t ThreadCpuNs() {
    return Now(CLOCK_THREAD_CPUTIME_ID);
}

void PrintCpuReport(std::FILE* out, const std::vector<PageCpu>& pages) {
    std::fprintf(out, "%6s %10s %11s %11s %13s %11s\n", "page", "cpu ms", "drawing", "engine",
                 "end of page", "output");
    PageCpu sum{};
    for (size_t i = 0; i < pages.size(); ++i) {
        const PageCpu& c = pages[i];
        char label[24];
        std::snprintf(label, sizeof label, "%zu", i + 1);
        PrintLine(out, label, c);
        sum.total += c.total;
        sum.drawing += c.drawing;
        sum.engine += c.engine;
        sum.endOfPage += c.endOfPage;
        sum.output += c.output;
    }
    if (!pages.empty()) {
        const uint64_t n = pages.size();
        // Shares are taken from the averaged times, so costly pages weigh more: totals of 1 and 3
        // ms with drawing of 1 and 0 ms give 25.0%, not 50%.
        PrintLine(
            out, "mean",
            {sum.total / n, sum.drawing / n, sum.engine / n, sum.endOfPage / n, sum.output / n});
    }
}

} // namespace tssample
