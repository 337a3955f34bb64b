// The job the status display shows: where it came from, its document name as
// displayed, and the last page number received.
#pragma once

#include <cstdint>
#include <string>

struct JobInfo {
    int sourceText = 0;  // string id of the source text
    std::string docName; // possibly shortened; empty when no document is shown
    uint16_t pageNumber = 0;

    // 2 -> 9301, 130 -> 9302, 9303 -> 9303, anything else (the GDI-file job
    // among them) -> 9300.
    void SetSourceText(uint16_t jobSource);
    void SetDocName(std::string name) { docName = std::move(name); }
    bool DocumentShown() const { return !docName.empty(); }
};
