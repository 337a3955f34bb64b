// The printer's status inside the library: the code map and the status-byte
// table, the readers that ask the printer, the status steps and waits of a
// job, the language switch of model 68, and identification.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace tslib {

// ---- StatusNumber and its condition flags ----

inline constexpr uint16_t STATUS_READY = 0;
inline constexpr uint16_t STATUS_FOUR = 4;
inline constexpr uint16_t STATUS_NO_REPLY = 209;
inline constexpr uint16_t STATUS_UNKNOWN_CODE = 210;
inline constexpr uint16_t PJL_NO_REPLY = 0xFFFF;
inline constexpr uint16_t PJL_ASK_AGAIN = 0xFFFE;

// One derived status with the flags that go with it.
struct StatusRow {
    uint16_t status = 0;
    bool notice = false;  // statusNeedsNotice
    bool pauses = false;  // statusPausesJob
    bool fault = false;   // statusIsFault
    bool mayClear = true; // statusMayClear
    bool four = false;    // statusFourSeen
    bool deletes = false; // the printer deleted the job (jobState becomes 2)
};

// The code map for one PJL code other than 0xFFFF and 0xFFFE.
StatusRow PjlCodeRow(uint16_t code);
// The status-byte table; the last row for a byte that no row names.
StatusRow BinaryStatusRow(uint16_t statusByte);
// Maps a PJL code into the shared status flags (0xFFFF no reply, 0xFFFE the
// last code again) and keeps the code in lastPjlCode.
uint16_t MapPjlStatusCode(uint16_t code);
// The warnings 185, 197, 198 and 217: once per job, and every time outside one.
uint16_t ApplyWarningRule(uint16_t status);
bool IsWarning(uint16_t status);

// ---- PJL replies (outside input: every read is bounded) ----

inline constexpr uint32_t PJL_JOB_START = 1;
inline constexpr uint32_t PJL_JOB_END = 2;
inline constexpr uint32_t PJL_PAGE_FOUND = 4;
inline constexpr uint32_t PJL_CODE_FOUND = 8;

struct PjlReplyInfo {
    uint32_t flags = 0;
    uint16_t page = 0;
    uint16_t code = 0;
};
// The messages of a reply, each ended by a form feed; text after the last
// form feed is not a message.
PjlReplyInfo ParsePjlReply(std::string_view text);
// A decimal number at the start of text, ended by CR, a blank or the end:
// -1 for any other character or a value above max; empty gives emptyValue.
int32_t ParseReplyNumber(std::string_view text, int32_t max, int32_t emptyValue);
// The reply held in pjlReply, bounded by its buffer.
std::string_view PjlReplyText();
void ClearPjlReply();

// ---- Readers (the port is held by the caller) ----

uint16_t QueryPjlStatus();
uint16_t QueryBinaryStatus();
// Asks again the usual way for detectedModel; the result goes to statusNumber.
uint16_t RequeryStatus();
// 1 sent or nothing to send, 0 not accepted.
int ClearUnitError();

// ---- Waits during a job (2.140 of the library's design) ----

uint16_t PrinterStatusStep(uint32_t unused);
uint16_t StatusStepPjl();
uint16_t StatusStepGeneric();
// 0 ready, 1 not ready, 3 fault or time-out.
int WaitPrinterReady(uint8_t mask);
// 0 done, 1 a status needs attention, 2 the job was cancelled, 3 fault or time-out.
int WaitPageEnd(int maximumPages);
// The number of a TSINFO reply, or -1.
int QueryTsInfo(uint8_t command);

// ---- Language of model 68 and the port reset ----

inline constexpr uint32_t MODE_PJL = 1;
inline constexpr uint32_t MODE_RASTER = 2;
int SwitchProtocolMode(uint32_t mode);
int ProbeProtocolMode();
int ResetPort();

// ---- Identification ----

// Whether the model in detectedModel was answered by the printer itself
// (not filled in from the configured model).
bool PrinterIdentified();
uint32_t IdentifyPrinter();
int QueryPjlInfoId(std::span<char, 5> out);
int ReadFirmwareVersionBinary(std::span<char, 10> out);
uint32_t DetectPrinterModel();
uint32_t IdentifyOnce();
uint32_t IdentifyWithIoSpeed();
int IdentifyAtJobStart();
uint32_t CapabilityWord();
// out: at least 144 bytes.
void FindPrinterQueue(uint32_t model, char* out);
// The printer driver's name of 68, 69 or 70; empty for any other model.
std::string_view DriverNameOf(uint32_t model);

// ---- Small waits ----

// A tick-count wait that dispatches one message of this thread each time round.
void WaitPumping(uint32_t ms);
// A tick-count wait that does not pump.
void WaitQuiet(uint32_t ms);

} // namespace tslib
