// Every page exactly once: jobs of the three engine models under each printer
// condition, raised at each point of the job, at each pacing of the printer.
// Each cell ends with every page printed once and in order, or with an error
// and the library's word of how many pages came out, which is what came out;
// a page the printer printed is never printed again.
#include "job_under_faults.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;
using emulator::FaultKind;
using emulator::ScriptStep;
using faultmatrix::JobOutcome;
using faultmatrix::JobPlan;

// The conditions, with how long each lasts.
struct Condition {
    const char* name;
    FaultKind kind;
    uint32_t arg;
    uint32_t forMs;
};
const Condition kConditions[] = {
    {"PaperOut", FaultKind::PaperOut, 0, 4000},
    {"Jam", FaultKind::PaperJam, 0, 4000},
    {"CoverOpen", FaultKind::CoverOpen, 0, 4000},
    {"Offline", FaultKind::Offline, 0, 4000},
    {"NoReplyAWhile", FaultKind::NoReply, 100000, 6000},
    {"PowerCutShort", FaultKind::PowerOff, 0, 5000},
    {"PowerCutLong", FaultKind::PowerOff, 0, 150000},
};

enum class When { BeforeFirstPage, AtPageK, DuringLastPage, AfterLastPage };
const When kWhens[] = {When::BeforeFirstPage, When::AtPageK, When::DuringLastPage,
                       When::AfterLastPage};
const char* Name(When w) {
    switch (w) {
    case When::BeforeFirstPage:
        return "BeforeFirstPage";
    case When::AtPageK:
        return "AtPageK";
    case When::DuringLastPage:
        return "DuringLastPage";
    case When::AfterLastPage:
        return "AfterLastPage";
    }
    return "?";
}

struct Cell {
    int model;
    const Condition* condition;
    When when;
    int pages;
    int copies;
    uint32_t pageMs;

    std::string Name() const {
        return std::to_string(model) + "_" + condition->name + "_" + ::Name(when) + "_" +
               std::to_string(pages) + "p" + (copies > 1 ? "x" + std::to_string(copies) : "") +
               "_" + std::to_string(pageMs) + "ms";
    }

    JobPlan Plan() const {
        JobPlan plan;
        plan.model = model;
        plan.pages = pages;
        plan.copies = copies;
        plan.pageMs = pageMs;
        ScriptStep step;
        step.fault = emulator::Fault{condition->kind, condition->arg};
        step.forMs = condition->forMs;
        const uint32_t copiesSent = static_cast<uint32_t>(pages * copies);
        switch (when) {
        case When::BeforeFirstPage:
            step.when = ScriptStep::When::AtMs;
            step.at = 0;
            break;
        case When::AtPageK:
            step.when = ScriptStep::When::AtPage;
            step.at = (copiesSent + 1) / 2;
            break;
        case When::DuringLastPage:
            step.when = ScriptStep::When::AtPage;
            step.at = copiesSent;
            step.afterMs = pageMs / 2 + 1;
            break;
        case When::AfterLastPage:
            step.when = ScriptStep::When::AtPage;
            step.at = copiesSent;
            step.afterMs = pageMs * 4 + 100;
            break;
        }
        plan.script.push_back(step);
        return plan;
    }
};

fs::path CellDir(const std::string& name) {
    return fs::temp_directory_path() / ("faultmatrix_" + std::to_string(::getpid()) + "_" + name);
}

// What every cell must show; empty when it does, else what went wrong.
std::string EveryPageOnce(const JobOutcome& out) {
    if (out.rasterBytesInPjl != 0) {
        return "raster bytes went to a printer speaking PJL";
    }
    if (out.pagesRefused != 0) {
        return "the printer refused page data";
    }
    if (out.printed.size() > out.expected.size()) {
        return "a page came out twice (" + std::to_string(out.printed.size()) + " of " +
               std::to_string(out.expected.size()) + ")";
    }
    for (size_t i = 0; i < out.printed.size(); ++i) {
        if (out.printed[i] != out.expected[i]) {
            return "printed page " + std::to_string(i + 1) + " is not the job's page " +
                   std::to_string(i + 1) + " (a page twice or out of order)";
        }
    }
    const bool missingReported =
        out.debugLog.find("ended with pages not printed") != std::string::npos;
    if (out.startResult != 4) {
        return out.printed.empty() ? "" : "a job that did not start printed pages";
    }
    if (out.ReportedWhole() || !missingReported) {
        // No word of pages not printed: every page came out (a page call that
        // gave up on a silent printer is made good at the job's end).
        if (out.printed.size() != out.expected.size()) {
            return "reported printed, but " + std::to_string(out.printed.size()) + " of " +
                   std::to_string(out.expected.size()) + " pages came out";
        }
        return {};
    }
    // A printer that went silent for good holding pages leaves those unsure:
    // the library says so, and no more.
    if (out.printed.size() < out.copiesReportedPrinted ||
        out.printed.size() > out.copiesReportedPrinted + out.copiesReportedUnsure) {
        return "the library says " + std::to_string(out.copiesReportedPrinted) + " (and " +
               std::to_string(out.copiesReportedUnsure) +
               " unsure) pages came out, the printer put out " + std::to_string(out.printed.size());
    }
    return {};
}

void ExpectEveryPageOnce(const JobOutcome& out, const std::string& cell) {
    const std::string wrong = EveryPageOnce(out);
    EXPECT_EQ(wrong, "") << cell;
    if (!wrong.empty() && std::getenv("FAULT_MATRIX_LOG") != nullptr) {
        std::fprintf(stderr, "%s\n", out.printerLog.c_str());
    }
}

// The cell's failure, or empty.
std::string RunCell(const Cell& cell) {
    const std::string name = cell.Name();
    const fs::path dir = CellDir(name);
    const JobOutcome out = faultmatrix::RunJob(cell.Plan(), dir);
    std::error_code ec;
    fs::remove_all(dir, ec);
    const std::string wrong = EveryPageOnce(out);
    if (std::getenv("FAULT_MATRIX_DEBUG") != nullptr && !out.debugLog.empty()) {
        std::fprintf(stderr, "%s: %s", name.c_str(), out.debugLog.c_str());
    }
    if (!wrong.empty() && std::getenv("FAULT_MATRIX_LOG") != nullptr &&
        name == std::getenv("FAULT_MATRIX_LOG")) {
        std::fprintf(stderr, "%s\n", out.printerLog.c_str());
    }
    return wrong.empty() ? wrong : name + ": " + wrong;
}

// The cells of one model and condition: every point, job and pacing.
std::vector<Cell> CellsOf(int model, const Condition& c) {
    const int jobs[][2] = {{1, 1}, {3, 1}, {10, 1}, {3, 2}};
    const uint32_t pacings[] = {0, 50, 200, 1000};
    std::vector<Cell> cells;
    for (size_t w = 0; w < std::size(kWhens); ++w) {
        for (size_t j = 0; j < std::size(jobs); ++j) {
            for (size_t p = 0; p < std::size(pacings); ++p) {
                cells.push_back({model, &c, kWhens[w], jobs[j][0], jobs[j][1], pacings[p]});
            }
        }
    }
    return cells;
}

// One test per model and condition.
class FaultMatrix : public ::testing::TestWithParam<std::tuple<int, size_t>> {};

INSTANTIATE_TEST_SUITE_P(Models, FaultMatrix,
                         ::testing::Combine(::testing::Values(68, 69, 70),
                                            ::testing::Range(size_t{0}, std::size(kConditions))),
                         [](const auto& info) {
                             return std::to_string(std::get<0>(info.param)) + "_" +
                                    kConditions[std::get<1>(info.param)].name;
                         });

TEST_P(FaultMatrix, EveryPageExactlyOnceOrAnErrorThatSaysWhatCameOut) {
    std::string failures;
    const auto [model, condition] = GetParam();
    for (const Cell& cell : CellsOf(model, kConditions[condition])) {
        if (std::string wrong = RunCell(cell); !wrong.empty()) {
            failures += wrong + "\n";
        }
    }
    EXPECT_EQ(failures, "");
}

// The three faults found by trying the road as a user would.

// A job of model on a printer of the pacing, with a condition raised when
// page `at` comes in, for forMs (no condition when forMs is 0).
JobPlan Job(int model, int pages, uint32_t pageMs, FaultKind kind = FaultKind::PaperOut,
            uint32_t at = 0, uint32_t forMs = 0) {
    JobPlan plan;
    plan.model = model;
    plan.pages = pages;
    plan.pageMs = pageMs;
    if (forMs != 0) {
        ScriptStep step;
        step.when = ScriptStep::When::AtPage;
        step.at = at;
        step.fault = emulator::Fault{kind, 0};
        step.forMs = forMs;
        plan.script.push_back(step);
    }
    return plan;
}

void ExpectWholeJob(const JobPlan& plan, const std::string& what) {
    const fs::path dir = CellDir("named");
    const JobOutcome out = faultmatrix::RunJob(plan, dir);
    std::error_code ec;
    fs::remove_all(dir, ec);
    ExpectEveryPageOnce(out, what);
    EXPECT_TRUE(out.ReportedWhole()) << what;
    EXPECT_EQ(out.printed.size(), static_cast<size_t>(plan.pages)) << what;
}

TEST(FaultMatrixNamed, Model68TenPagesAtPageMs200PrintTheLastPageOnce) {
    // Also on a printer that holds more than the three pages the page-end
    // wait allows: its wait then fails without any page lost.
    for (int memory : {0, 10}) {
        for (int pages : {5, 8, 10}) {
            JobPlan plan = Job(68, pages, 200);
            plan.pageMemory = memory;
            ExpectWholeJob(plan, std::to_string(pages) + " pages at 200 ms, memory " +
                                     std::to_string(memory));
        }
        JobPlan slow = Job(68, 4, 1000);
        slow.pageMemory = memory;
        ExpectWholeJob(slow, "4 pages at 1000 ms, memory " + std::to_string(memory));
    }
}

TEST(FaultMatrixNamed, Model68PaperOutAfterSixPagesSendsEveryDroppedPageAgain) {
    ExpectWholeJob(Job(68, 6, 1000, FaultKind::PaperOut, 6, 5000), "paper out after six pages");
}

TEST(FaultMatrixNamed, Model68PowerCutComesBackToTheRasterLanguage) {
    for (int model : {68, 69}) {
        ExpectWholeJob(Job(model, 3, 1000, FaultKind::PowerOff, 2, 12000),
                       "12 s power cut on model " + std::to_string(model));
    }
}

} // namespace

namespace {

TEST(FaultMatrixNamed, AJamWhileLostPagesGoAgainKeepsTheirOrder) {
    for (uint32_t pageMs : {200u, 1000u}) {
        // Paper out with pages 4 to 6 in the printer, then a jam as the first
        // of them comes in again.
        JobPlan plan = Job(68, 6, pageMs, FaultKind::PaperOut, 6, 3000);
        ScriptStep jam;
        jam.when = ScriptStep::When::AtPage;
        jam.at = 7;
        jam.afterMs = 1;
        jam.fault = emulator::Fault{FaultKind::PaperJam, 0};
        jam.forMs = 3000;
        plan.script.push_back(jam);
        ExpectWholeJob(plan, "jam at " + std::to_string(pageMs) + " ms");
    }
}

} // namespace
