// The control program's print loop for one job file: the job record, a window
// in the control program's slot for the library's notices, StartDoc, one
// page call per entry of the page order, close, EndDoc.
#pragma once

#include "library_binding.h"
#include "library_log.h"

#include <cstdint>
#include <string>
#include <vector>

namespace tsprint {

struct PrintReport {
    bool started = false;        // SPOOLER_StartDoc took the job
    int printed = 0;             // page-order entries the library printed (result 1)
    int notPrinted = 0;          // entries it passed over without printing them (result 3)
    int expected = 0;            // sheets the job file holds (SPOOLER_GetGDIPage)
    DWORD lastPageResult = 0;    // the page call's result that ended the loop
    DWORD endResult = 0;         // SPOOLER_EndDoc's result
    std::vector<uint32_t> pages; // the page numbers the library announced, in order
    std::string error;           // why not every page came out; empty when all did
    bool ok() const { return error.empty(); }
};

// fileName: a plain name in the library's spool directory; log: the
// library's log from before the library was loaded.
PrintReport PrintJobFile(Library& library, const std::string& fileName, const LibraryLog& log);

} // namespace tsprint
