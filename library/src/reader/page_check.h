// The check of a job file's page before it is sent: the entry lies in the
// file with data of its own, the method is one the printer takes, the
// geometry fits the printer, and the data decodes to exactly bytes per line
// times lines. A page that fails is never sent.
#pragma once

#include "gdi_file.h"
#include "job_file.h"

#include <cstdint>
#include <span>
#include <string>

namespace tslib {

// The largest page geometry the printers take: wider than the widest sheet
// and longer than the longest at 600 dpi.
inline constexpr uint16_t PAGE_MAX_BYTES_PER_LINE = 1024;
inline constexpr uint16_t PAGE_MAX_LINES = 16384;

enum class PageFault {
    None,
    NoDirectory, // the page's directory block is not in the file: the file ends before it
    OutsideFile, // its data reaches past the end of the file
    NoData,      // dataLength 0
    InHeader,    // its data lies in the header, the index or the first directory block
    Method,      // a compression method the printer does not take
    Geometry,    // bytes per line or lines 0, or more than the printer takes
    Undecodable, // the data does not decode to exactly bytes per line x lines
    NoMemory,    // no room to decode it
};

struct PageCheck {
    PageFault fault = PageFault::None;
    std::string why; // for the library's log, empty when the page is sound

    bool ok() const { return fault == PageFault::None; }
    // The job cannot go on past this page: the file holds no more of it.
    bool endsJob() const {
        return fault == PageFault::NoDirectory || fault == PageFault::OutsideFile ||
               fault == PageFault::NoMemory;
    }
};

// Whether the printer takes page data of this method (stored, LZRW or M9).
bool MethodTaken(uint16_t method);

// Checks the page of entry e of file and reads its data into buffer (which
// holds at least dataLength bytes when the entry lies in the file).
PageCheck CheckPage(const JobFile& file, const GdiPageDirEntry& e, uint16_t method,
                    std::span<uint8_t> buffer);

// The decoding part of the check over data in hand.
PageCheck CheckPageData(const GdiPageDirEntry& e, uint16_t method, std::span<const uint8_t> data);

} // namespace tslib
