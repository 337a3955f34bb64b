// The library's state common to every process that loads it: 17,292 bytes
// mapped from "MapFile.tmp" in the system directory. Plain little-endian
// integers and fixed character arrays only; a field that names a block or an
// address holds a 32-bit value, and what only one process can use (a locked
// address, a file handle, bound entry points) lives in the per-process
// companion (process_context.h).
#pragma once

#include "gdi_file.h"
#include "job_record.h"
// Program coordination: notice queues and flag owners (at the end of the reserved tail).
#include "coordination_state.h"

#include <cstddef>
#include <cstdint>

namespace tslib {

inline constexpr size_t SHARED_CONTEXT_SIZE = 17292;
inline constexpr size_t PORT_REQUEST_SIZE = 412;
inline constexpr size_t PORT_REPLY_SIZE = 1444;
inline constexpr size_t CONTEXT_PATH_CHARS = 144;
inline constexpr size_t SLOT_OWNER_NAME_CHARS = 32;
inline constexpr size_t PJL_REPLY_SIZE = 1024;

// The record handed to every port-library operation.
struct PortChannel {
    uint8_t portId; // 0x21 once the first process has attached
    uint8_t reserved1[3];
    uint32_t handle;   // channel handle from mfplGetHandle, 0 when none
    int32_t lastCount; // result of the last read
};
static_assert(sizeof(PortChannel) == 12);

// Page arguments of the kept page copy.
struct ReprintPage {
    int16_t placementA;
    int16_t placementB;
    uint16_t bytesPerLine;
    uint16_t lines;
    uint32_t size;
    uint16_t resolutionCode;
    uint16_t paperCode;
    uint16_t sourceCode;
    uint16_t spare;
};
static_assert(sizeof(ReprintPage) == 20);

struct SharedContext {
    uint8_t portRequest[PORT_REQUEST_SIZE];
    uint8_t portReply[PORT_REPLY_SIZE];
    uint32_t inStartPrint;
    uint32_t callerPort;
    uint16_t configuredModel;
    uint16_t enginePacket[8];
    JobRecord currentJob;
    JobRecord spoolRequest;
    ReprintPage reprintPage;
    uint32_t reprintData; // the address itself lives in the process that locked the block
    uint32_t reprintBlock;
    uint32_t reprintCapacity;
    uint32_t reprintPending;
    uint32_t reprintInProgress;
    PortChannel portChannel;
    uint32_t portBusy;
    LibMessage mailbox[2];
    uint32_t mailboxBusy[2];
    char iniPath[CONTEXT_PATH_CHARS];
    char targetDir[CONTEXT_PATH_CHARS];
    char spoolDir[CONTEXT_PATH_CHARS];
    uint32_t spoolDirLength;
    uint32_t libraryModule;
    uint32_t slotWindow[PROGRAM_SLOT_COUNT]; // window ids
    uint32_t slotLaunching[PROGRAM_SLOT_COUNT];
    uint32_t slotFailureText[PROGRAM_SLOT_COUNT];
    char slotOwnerName[PROGRAM_SLOT_COUNT][SLOT_OWNER_NAME_CHARS];
    uint16_t portRegister[3];
    uint32_t printerCap;
    uint32_t paperSourceCap;
    char firmwareVersion[10];
    char notificationText[7];
    uint32_t pageProtect;
    uint32_t pageProtectDefault;
    uint32_t lastJobId;
    uint32_t ubtOption;
    uint32_t paperInfoWord;
    uint32_t protocolMode;
    uint32_t detectedModel;
    uint16_t identifyMark;
    uint16_t pageSource;
    uint16_t previousPageSource;
    uint16_t pagePaperCode;
    uint16_t statusNumber;
    uint16_t notifiedStatus;
    uint32_t statusNeedsNotice;
    uint32_t statusPausesJob;
    uint32_t statusSpare1;
    uint32_t statusIsFault;
    uint32_t statusMayClear;
    uint32_t statusFourSeen;
    uint32_t statusFourHandled;
    uint32_t statusSpare2;
    uint32_t resumeRequested;
    uint32_t resumeAcknowledge;
    uint32_t prtJobAckSettings;
    uint32_t jobLock;
    uint32_t waitingForPrinter;
    uint32_t spareA[3]; // initial 1, 0, 0
    uint32_t idleInterval;
    uint32_t spareB[2]; // initial 1, 0
    uint32_t jobState;
    uint32_t activeJobKind;
    uint32_t deleteWhileIdle;
    uint32_t deleteRequested;
    uint32_t deleteFromDisplay;
    uint32_t spareC;
    uint32_t clearUnitErrorRequested;
    uint32_t printingSheetFile;
    uint32_t printerMemoryClass;
    uint32_t spareD; // initial 1
    uint16_t printerJobType;
    uint16_t copiesDone;
    uint16_t currentSheet;
    uint16_t lastSheet;
    uint32_t engineReprintDue;
    uint32_t pageRetryDue;
    uint32_t directJobOpen;
    GdiPageHeader jobHeader;
    uint32_t currentEntry;             // page number - 1 of the entry in force
    uint32_t dirBlock[GDI_MAX_BLOCKS]; // tagged blocks of the loaded directory
    uint32_t pageIndexCopy[GDI_INDEX_ENTRIES];
    uint32_t jobPageCount;
    uint32_t largestPage;
    uint32_t pageLength;
    uint32_t pageOrder; // tagged block of the page order
    uint32_t pageBufferBlock;
    uint32_t pageBuffer; // the address itself lives in the process that locked the block
    uint32_t turnPosition;
    uint32_t orderPosition;
    uint16_t lastPaperCode;
    uint16_t readerSpare16;
    uint32_t readerSpare;
    uint16_t gdiJobSettings;
    uint32_t blankPageFlag;
    uint32_t spareE;
    uint32_t jobPortHandle;
    uint32_t spareF;
    uint32_t pjlRetryCount;
    char pjlReply[PJL_REPLY_SIZE];
    uint16_t lastPjlCode;
    uint32_t statusWord; // the model the printer answered at the last identification, 0 none
    uint32_t identifiedByPjl;
    uint16_t ioSpeed;
    uint16_t ioSpeedSecond;
    uint32_t statusWordA;
    uint32_t statusWordB;
    uint32_t warningArmed;
    uint32_t warningOncePerJob;
    uint32_t lzrwWindowPos;
    uint16_t lzrwCopyLeft;
    uint16_t lzrwItemsLeft;
    uint32_t compressBlock;
    uint32_t spareG;
    uint8_t reserved[SHARED_CONTEXT_SIZE - 7276 - sizeof(CoordinationState)];
    // Program coordination: notice queues and flag owners.
    CoordinationState coordination;
};

static_assert(sizeof(SharedContext) == SHARED_CONTEXT_SIZE);
static_assert(offsetof(SharedContext, portRequest) == 0);
static_assert(offsetof(SharedContext, portReply) == PORT_REQUEST_SIZE);
static_assert(offsetof(SharedContext, inStartPrint) == PORT_REQUEST_SIZE + PORT_REPLY_SIZE);
static_assert(offsetof(SharedContext, spareG) + 4 == offsetof(SharedContext, reserved));

// Port ids and initial values of the shared record.
inline constexpr uint8_t LIBRARY_PORT_ID = 0x21;
inline constexpr uint16_t INITIAL_PJL_CODE = 10001;
inline constexpr uint16_t INITIAL_IO_SPEED = 2;
inline constexpr uint16_t INITIAL_IO_SPEED_SECOND = 3;

} // namespace tslib
