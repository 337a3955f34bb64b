// The records that travel between the library, the port monitor, the control
// program and the status display: program slots, the job record, the notice
// in a mailbox with its codes, and the two private window messages.
// No record holds a window or any other handle.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little);

// The number (0 to 15) under which a program is known to the library.
enum ProgramSlot : int32_t {
    PROGRAM_SLOT_CONTROL = 0,        // the control program
    PROGRAM_SLOT_STATUS_DISPLAY = 3, // the status display
    PROGRAM_SLOT_DIRECT_CALLER = 5,  // the port monitor, as a direct-job caller of DeletePrintJob
    PROGRAM_SLOT_CAPABILITY = 6,     // listener for LIBMSG_CAPABILITY; no program registers it
    PROGRAM_SLOT_LIBRARY = 9,        // the library itself
};
inline constexpr int32_t PROGRAM_SLOT_COUNT = 16;

inline constexpr size_t JOB_FILE_NAME_CHARS = 14;
inline constexpr size_t JOB_TITLE_CHARS = 64;

// One print job, 360 bytes. The control program stores it byte for byte in
// its queue file.
struct JobRecord {
    uint16_t recordMark;                // 0: 1
    uint16_t jobId;                     // 2: job number
    uint16_t recordVersion;             // 4: 1
    uint16_t jobSource;                 // 6: JOB_SOURCE_GDI_FILE, 0 when the job has ended
    uint16_t printerCap;                // 8: capability code of the job's printer
    uint8_t noticeReserved[4];          // 10: 0 in every status notice
    uint16_t pageDataKind;              // 14: paper code of the page being printed
    char fileName[JOB_FILE_NAME_CHARS]; // 16: job file name without directory
    char title[JOB_TITLE_CHARS];        // 30: document title
    uint16_t dosTime;                   // 94: job file write time, MS-DOS format
    uint16_t dosDate;                   // 96: job file write date, MS-DOS format
    uint8_t reserved98[2];              // 98
    uint32_t fileSize;                  // 100: job file size in bytes
    uint16_t status;                    // 104: current status number
    uint8_t paused;                     // 106: 1 while the job is paused
    uint8_t raiseWindow;                // 107: 1 brings the status display to the top
    uint16_t pageNumber;                // 108: pages sent so far
    uint16_t startMark;                 // 110: JOB_START_MARK once the job has started
    uint16_t resolutionCode;            // 112
    uint16_t jobOption2;                // 114: job-settings bits 2-3
    uint16_t jobOption1;                // 116: job-settings bits 0-1
    uint16_t densityLevel;              // 118: job-settings bits 4-6
    uint16_t method;                    // 120: compression method of the job file
    uint16_t duplexLayout;              // 122: 1 for the file's two-sided layouts 2 and 6
    uint8_t reserved124[236];           // 124
};

inline constexpr uint16_t JOB_RECORD_MARK = 1;
inline constexpr uint16_t JOB_RECORD_VERSION = 1;
inline constexpr uint16_t JOB_SOURCE_GDI_FILE = 3;
inline constexpr uint16_t JOB_START_MARK = 3;

static_assert(sizeof(JobRecord) == 360);
static_assert(offsetof(JobRecord, recordMark) == 0);
static_assert(offsetof(JobRecord, jobId) == 2);
static_assert(offsetof(JobRecord, recordVersion) == 4);
static_assert(offsetof(JobRecord, jobSource) == 6);
static_assert(offsetof(JobRecord, printerCap) == 8);
static_assert(offsetof(JobRecord, noticeReserved) == 10);
static_assert(offsetof(JobRecord, pageDataKind) == 14);
static_assert(offsetof(JobRecord, fileName) == 16);
static_assert(offsetof(JobRecord, title) == 30);
static_assert(offsetof(JobRecord, dosTime) == 94);
static_assert(offsetof(JobRecord, dosDate) == 96);
static_assert(offsetof(JobRecord, reserved98) == 98);
static_assert(offsetof(JobRecord, fileSize) == 100);
static_assert(offsetof(JobRecord, status) == 104);
static_assert(offsetof(JobRecord, paused) == 106);
static_assert(offsetof(JobRecord, raiseWindow) == 107);
static_assert(offsetof(JobRecord, pageNumber) == 108);
static_assert(offsetof(JobRecord, startMark) == 110);
static_assert(offsetof(JobRecord, resolutionCode) == 112);
static_assert(offsetof(JobRecord, jobOption2) == 114);
static_assert(offsetof(JobRecord, jobOption1) == 116);
static_assert(offsetof(JobRecord, densityLevel) == 118);
static_assert(offsetof(JobRecord, method) == 120);
static_assert(offsetof(JobRecord, duplexLayout) == 122);
static_assert(offsetof(JobRecord, reserved124) == 124);

// A notice in a mailbox, 384 bytes.
struct LibMessage {
    char magic[4];          // 0: LIBMSG_MAGIC
    uint16_t version;       // 4: LIBMSG_VERSION
    uint16_t code;          // 6: LIBMSG_* code
    uint32_t value;         // 8: LIBMSG_VALUE_RECORD when a JobRecord follows
    JobRecord record;       // 12: valid when value is LIBMSG_VALUE_RECORD
    uint32_t sender;        // 372: PROGRAM_SLOT_LIBRARY
    uint32_t extraLength;   // 376: 0
    uint16_t noticeSize;    // 380: LIBMSG_SIZE
    uint8_t reserved382[2]; // 382
};

inline constexpr char LIBMSG_MAGIC[4] = {'T', 'S', 'N', 'T'};
inline constexpr uint16_t LIBMSG_VERSION = 2;
inline constexpr uint32_t LIBMSG_VALUE_RECORD = 0xFFFFFFFF;
inline constexpr uint16_t LIBMSG_SIZE = 384;

static_assert(sizeof(LibMessage) == LIBMSG_SIZE);
static_assert(offsetof(LibMessage, magic) == 0);
static_assert(offsetof(LibMessage, version) == 4);
static_assert(offsetof(LibMessage, code) == 6);
static_assert(offsetof(LibMessage, value) == 8);
static_assert(offsetof(LibMessage, record) == 12);
static_assert(offsetof(LibMessage, sender) == 372);
static_assert(offsetof(LibMessage, extraLength) == 376);
static_assert(offsetof(LibMessage, noticeSize) == 380);
static_assert(offsetof(LibMessage, reserved382) == 382);

// Notice codes.
inline constexpr uint16_t LIBMSG_PRINTERSTATE = 500; // value: LIBMSG_STATE_*; sent
inline constexpr uint16_t LIBMSG_NEWJOB = 501;       // record: the job to queue; sent
inline constexpr uint16_t LIBMSG_JOBSTATUS = 502;    // record: the current job; posted
inline constexpr uint16_t LIBMSG_PAGENUMBER = 504;   // value: the current page number; sent
inline constexpr uint16_t LIBMSG_CAPABILITY = 507;   // value: the capability word; posted
inline constexpr uint16_t LIBMSG_DIRECTSTART = 512;  // value 0: a direct job started; posted
inline constexpr uint16_t LIBMSG_DIRECTEND = 513;    // value 0: a direct job ended; posted

// Values of a LIBMSG_PRINTERSTATE notice.
inline constexpr uint32_t LIBMSG_STATE_PAUSED = 0;
inline constexpr uint32_t LIBMSG_STATE_RESUMED = 1;
inline constexpr uint32_t LIBMSG_STATE_DELETED = 2;

// Private window messages. WM_TSJOBNOTIFY (both parameters 0) says that a
// notice waits in the receiver's mailbox; WM_TSCLOSEIFIDLE asks the control
// program or the status display to close when idle.
inline constexpr uint32_t WM_TSJOBNOTIFY = 0x3788;
inline constexpr uint32_t WM_TSCLOSEIFIDLE = 0x221F;
