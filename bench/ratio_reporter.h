// A console reporter that keeps each run's throughput and time (the median
// of repeated runs), so a benchmark can print its ratios after the runs.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace benchpages {

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.iterations == 0) {
                continue;
            }
            // Of repeated runs, the median speaks for the benchmark.
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") {
                continue;
            }
            const std::string name = aggregate ? run.run_name.function_name : run.benchmark_name();
            seconds_[name] = run.GetAdjustedRealTime();
            cpuSeconds_[name] = run.GetAdjustedCPUTime();
            const auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end()) {
                rates_[name] = it->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Bytes a second of the run, 0 when unknown.
    double Rate(const std::string& name) const { return Find(rates_, name); }
    // Time of one iteration in the run's time unit, 0 when unknown.
    double Time(const std::string& name) const { return Find(seconds_, name); }

    // CPU time of one iteration in the run's time unit, 0 when unknown.
    double CpuTime(const std::string& name) const { return Find(cpuSeconds_, name); }

  private:
    static double Find(const std::map<std::string, double>& m, const std::string& name) {
        const auto it = m.find(name);
        return it == m.end() ? 0.0 : it->second;
    }
    std::map<std::string, double> rates_;
    std::map<std::string, double> seconds_;
    std::map<std::string, double> cpuSeconds_;
};

// benchmark::Initialize with the repetitions of all the benchmarks run in a
// random interleaved order unless the command line says otherwise, so that a
// ratio of two rows is not skewed by the machine's load drifting between them.
inline void InitializeInterleaved(int* argc, char** argv) {
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args(argv, argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), interleave);
    int count = static_cast<int>(args.size());
    args.push_back(nullptr);
    benchmark::Initialize(&count, args.data());
}

} // namespace benchpages
