// Where the GDI file reader hands a page to the page transmission: the page
// arguments of StartPrint, in its order.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

namespace tslib {

struct PageCall {
    uint16_t placementA;
    uint16_t placementB;
    const uint8_t* data; // the reader's page buffer; the transmission leaves it as it is
    uint16_t bytesPerLine;
    uint16_t lines;
    uint32_t size;
    uint16_t resolutionCode;
    uint16_t kind; // 2: a page of a GDI file
    uint16_t paperCode;
    uint16_t sourceCode;
    uint16_t copies;
    uint16_t method;
    uint32_t port;
    uint32_t reserved;
};

// StartPrint's results as the reader sees them, and the one for a page that
// nobody took (no page transmission in this process).
inline constexpr DWORD PAGE_DONE = 1;
inline constexpr DWORD PAGE_JOB_DELETED = 2;
inline constexpr DWORD PAGE_OFFER_AGAIN = 100;
inline constexpr DWORD PAGE_NOT_SENT = 0;

// Hands the page on: the result of the transmission bound in this process,
// PAGE_NOT_SENT while none is bound.
DWORD HandPageToTransmission(const PageCall& page);

// Binds the page transmission of this process (empty unbinds it).
using PageTransmission = std::function<DWORD(const PageCall&)>;
void BindPageTransmission(PageTransmission transmission);

} // namespace tslib
