// Inside the print job session and the page transmission: the page engines,
// the data transfer and the kept page copy.
#pragma once

#include "job_record.h"
#include "nqtslib_session.h"
#include "page_hand_off.h"

#include <cstdint>
#include <optional>
#include <span>

namespace tslib {

// JobState and ActiveJobKind.
inline constexpr uint32_t JOB_IDLE = 0;
inline constexpr uint32_t JOB_PRINTING = 1;
inline constexpr uint32_t JOB_DELETING = 2;
inline constexpr uint32_t JOB_PAUSED = 3;
inline constexpr uint32_t KIND_NONE = 0;
inline constexpr uint32_t KIND_SPOOLED = 1;
inline constexpr uint32_t KIND_DIRECT = 2;

// Page kinds.
inline constexpr uint16_t PAGE_UNCOMPRESSED = 0;
inline constexpr uint16_t PAGE_FILE = 2;
inline constexpr uint16_t PAGE_KEPT_COPY = 5;

// Session results.
inline constexpr DWORD JOB_STARTED = 4;
inline constexpr DWORD JOB_NOT_STARTED = 2;
inline constexpr DWORD JOB_ENDED = 0;
inline constexpr DWORD JOB_NOT_FINISHED = 100;

inline constexpr uint32_t PAGE_COPY_CAPACITY = 0x80000;

DWORD StartPrintPage(const PageCall& page);
DWORD DirectStartDoc(DWORD port, const JobRecord* record);
DWORD DirectEndDoc(DWORD port);

DWORD PreparePageData(const PageCall& page);
DWORD PrintPageSingleJob(const PageCall& page);
DWORD MultiJobPrintPage(const PageCall& page);

// 0 sent, 1 the printer was not ready, 2 sent but the job is cancelled,
// 3 the data could not be started (or not written whole).
int SendPageData(std::span<const uint8_t> data);
// The transfer-speed request before a page's copies.
void RequestPortSpeed(bool singleJobEngine);

// The kept page: its block is this process's own.
bool AllocatePageCopyBlock();
int KeepPageCopy(const PageCall& page);
DWORD ReprintPageCopy();
void FreePageCopy();
void SavePageSetup();
void RestorePageSetup();

// How long failures may go on before a wait gives up: the time counts from
// the first failure after the last success.
class FailureBound {
  public:
    explicit FailureBound(DWORD ms) : ms_(ms) {}
    // Records a failure; true once failures have lasted the whole bound.
    bool Failed();
    void Succeeded() { since_.reset(); }

  private:
    DWORD ms_;
    std::optional<DWORD> since_;
};

// The pages the printer holds, -1 when it does not tell.
int PagesHeld();

// Pumps messages until ms have passed.
void PumpFor(uint32_t ms);

} // namespace tslib

// Power save of the identification (declared here until its own header has it).
extern "C" INT WINAPI QuerySetPowerSavR(INT operation, INT minutes);
