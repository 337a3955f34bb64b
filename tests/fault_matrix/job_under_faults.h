// One print job through the library to the in-process printer emulator on
// the virtual clock, with a scripted printer condition, the way the control
// program prints a queued job file: SPOOLER_StartDoc, one print call per
// entry of the page order, SPOOLER_EndDoc.
#pragma once

#include "emulator.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace faultmatrix {

using Bytes = std::vector<uint8_t>;

struct JobPlan {
    int model = 68;
    int pages = 3;
    int copies = 1;
    uint32_t pageMs = 200; // the printer's pacing
    int pageMemory = 0;    // 0: the model's own
    std::vector<emulator::ScriptStep> script;
};

struct JobOutcome {
    std::vector<uint32_t> pageResults;  // SPOOLER_GDIPrintAPage, up to the first that is not 1
    uint32_t endResult = 0;             // SPOOLER_EndDoc
    uint32_t startResult = 0;           // SPOOLER_StartDoc
    int entries = 0;                    // entries of the job's page order
    uint32_t copiesReportedPrinted = 0; // what the library says came out
    uint32_t copiesReportedUnsure = 0;  // in the printer when it went silent for good
    std::vector<Bytes> expected;        // the driver's pages, copy by copy, as bitmaps
    std::vector<Bytes> printed;         // the printer's PNG files, as bitmaps
    size_t rasterBytesInPjl = 0;        // raster bytes the printer ignored in PJL
    size_t pagesRefused = 0;            // page data the printer refused
    std::vector<std::string> boxes;     // "caption | text" of every message box
    std::string debugLog;               // the library's debug lines
    std::string printerLog;             // the printer's conversation, to show a failing cell

    // Every print call said printed and the job ended without an error.
    bool ReportedWhole() const;
};

// A root of its own under dir; the clock is virtual for the run.
JobOutcome RunJob(const JobPlan& plan, const std::filesystem::path& dir);

} // namespace faultmatrix
