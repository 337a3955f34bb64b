// The per-device record PDEV, its flag bits, and the driver-wide state.
#pragma once

#include "gdi_file.h"
#include "paper_tables.h"
#include "private_devmode.h"
#include "winddi.h"

#include <type_traits>

namespace tsgdi {

// Four characters read as one little-endian 32-bit value, in memory order.
constexpr ULONG FourCC(char a, char b, char c, char d) {
    return static_cast<ULONG>(static_cast<unsigned char>(a)) |
           static_cast<ULONG>(static_cast<unsigned char>(b)) << 8 |
           static_cast<ULONG>(static_cast<unsigned char>(c)) << 16 |
           static_cast<ULONG>(static_cast<unsigned char>(d)) << 24;
}

inline constexpr ULONG kPdevSignature = FourCC('S', 'I', 'D', 'G');
inline constexpr ULONG kPoolTag = FourCC('S', 'G', 'd', 'i');
inline constexpr size_t kPathChars = 128;

// ulFlags bits.
inline constexpr ULONG PDEV_DIRECT = 0x1;
inline constexpr ULONG PDEV_RESET = 0x2;
inline constexpr ULONG PDEV_INDOC = 0x4;
inline constexpr ULONG PDEV_ABORT = 0x8;
inline constexpr ULONG PDEV_ORPATTERN = 0x10;
inline constexpr ULONG PDEV_ENHANCED = 0x20;
inline constexpr ULONG PDEV_NUP_SINGLE = 0x40;
inline constexpr ULONG PDEV_NOJOBHEADER = 0x200;
inline constexpr ULONG PDEV_DUPLEX_BIN = 0x400;
inline constexpr ULONG PDEV_TEMPNAMES = 0x800;
inline constexpr ULONG PDEV_MONOINVERT = 0x1000;
inline constexpr ULONG PDEV_RAW = 0x2000;
inline constexpr ULONG PDEV_OVERLAY_PENDING = 0x4000;
inline constexpr ULONG PDEV_COMPRESS_FILE = 0x8000;
inline constexpr ULONG PDEV_ROTATE_FILE = 0x20000;
inline constexpr ULONG PDEV_PAGEFILE = 0x40000;
inline constexpr ULONG PDEV_CUSTOMPAPER = 0x80000;
inline constexpr ULONG PDEV_RESETDONE = 0x100000;
inline constexpr ULONG PDEV_BATCH = 0x2000000;
inline constexpr ULONG PDEV_INPAINT = 0x4000000;
inline constexpr ULONG PDEV_DASHPIXELS = 0x10000000;

// The record handed to the LZRW compressor.
struct SquzContext {
    ULONG cjCompressIn;
    ULONG ulSquzMode;
    ULONG cjCompressOut;
    ULONG cjCompressRoom;
};

inline constexpr size_t kBatchRects = 50;
struct BATCHRECTS {
    ULONG c;
    RECTL arcl[kBatchRects];
};

// The line attributes of one stroke (set by SetLineAttrs, released by
// LineAttrs_Release) and the stack of pending Bezier curves.
struct LINESTATE {
    LONG lWidth;        // a geometric pen's width, only tested for zero
    ULONG bStyled;      // a dash bitmap is active
    USHORT cjStyle;     // bytes of the dash bitmap
    USHORT cStyle;      // dash period in pixels
    USHORT iStyleStart; // the bit at which the pattern starts
    LONG xStyleOrigin, yStyleOrigin;
    BYTE* pjStyle; // one bit a pixel, most significant first; 1 draws
    LONG iStylePixel;
};
inline constexpr size_t kBezierPoints = 800;
struct BEZIERSTACK {
    USHORT usFlatness;
    USHORT cPoints;
    POINTL aptl[kBezierPoints];
};

struct CLIPLIST {
    BOOL bPresent;
    BOOL bPreClipped;
    RECTL* prcl;
    ULONG c;
};

inline constexpr size_t kSquzEntries = 7;

// The overlay merge: the size of the compression library's line decoder
// state, kept in the PDEV, and the longest overlay line merged.
inline constexpr size_t kOverlayDecoderBytes = 4096;
inline constexpr ULONG kOverlayLineMax = 1500;

// The temporary files a PDEV created and removes when it is disabled.
inline constexpr ULONG TEMP_SPOOL = 0x1;
inline constexpr ULONG TEMP_NUP = 0x2;
inline constexpr ULONG TEMP_ROTATE = 0x4;
inline constexpr ULONG TEMP_PAGE = 0x8;
inline constexpr ULONG TEMP_COMPRESS = 0x10;

struct PDEV {
    ULONG dwSignature;
    ULONG dwReserved;
    HANDLE hPrinter;
    HANDLE hModule; // the driver's own image, for its string table
    HDEV hdev;
    HSURF hsurf;
    SURFOBJ* psoCurrent;
    ULONG iPrinterInfo;
    WCHAR wchPort[kPathChars];
    WCHAR wchDocName[kPathChars];
    WCHAR wchSpoolDir[kPathChars];
    WCHAR wchDataDir[kPathChars];
    WCHAR wchTempDir[kPathChars];
    ULONG ulScaledQuality;
    ULONG cCopies;
    ULONG ulFlags;
    ULONG iPageNumber;
    ULONG cSheetsWritten;
    ULONG cPagesEmitted;
    DEVMODEW dmPublic;
    PrivateDevmode dmPrivate;
    ULONG iHalftone; // 0 enhanced, 1 standard
    LONG cxPage, cyPage;
    LONG cxSheet, cySheet;
    LONG cxBitmap, cyBitmap;
    ULONG iPaper;
    BOOL bCustomPaperSize;
    LONG cxBandSurface, cyBandSurface;
    ULONG cBands;
    ULONG cjPageBits;
    ULONG iBand;
    LONG cyBand;
    BYTE* pjPageBits;
    BYTE* pjRotateBits;
    ULONG bRotate270;
    BYTE* pjGrayBuf;
    ULONG cjGrayBuf;
    BYTE* pjWorkBits;
    ULONG cjWorkBits;
    BYTE* pjBand;
    LONG lDelta;
    HPALETTE hpal;
    ULONG iBitmapFormat;

    // Compression state.
    BYTE* pjCompressSrc;
    BYTE* pjCompressDst;
    SquzContext squz;
    ULONG cjPageData;
    BYTE* pjOutBuffer;
    BYTE* pjNewOutBuffer;
    ULONG cjOutBuffer;
    LONG cxLine;
    LONG cLines;
    LONG cjLine;
    BYTE* pjCompressFileView;
    HANDLE hCompressFile;
    WCHAR wchCompressFile[kPathChars];

    // The UI data file, the driver data file and the settings-file copy.
    HANDLE hUiDataFile;
    BYTE* pjUiDataView;
    ULONG cjUiData;
    HANDLE hBiDiFile;
    BYTE* pjBiDiView;
    ULONG cjBiDi;
    BYTE* pjIniCopy;
    BYTE* pjIniView;
    ULONG cjIni;
    HANDLE hIniModule;

    // The page bitmap file and the rotation file.
    BYTE* pjPageFileView;
    HANDLE hPageFile;
    WCHAR wchPageFile[kPathChars];
    BYTE* pjRotateFileView;
    HANDLE hRotateFile;
    WCHAR wchRotateFile[kPathChars];

    // The N-up sheet file.
    BYTE* pjNupView;
    HANDLE hNupFile;
    ULONG cjNupFile;
    ULONG ulNupOffset;
    ULONG flNupEdges;
    WCHAR wchNupFile[kPathChars];

    // The overlay file, its first page's records and the line decoder.
    HANDLE hOverlayFile;
    BYTE* pjOverlayView;
    ULONG cjOverlayView;
    BYTE overlayHeader[GDI_HEADER_SIZE];
    GdiPageDirEntry overlayEntry;
    USHORT wOverlayMethod;
    USHORT wOverlayResolution;
    alignas(8) BYTE ajOverlayDecoder[kOverlayDecoderBytes];
    BYTE ajOverlayLines[2][kOverlayLineMax]; // decoded overlay lines
    BYTE ajOverlayOut[4 * kOverlayLineMax];  // one converted line

    // The compression library and its entry points.
    HANDLE hSquz;
    PVOID pfnSquz[kSquzEntries];

    BYTE ajToneMap[256];
    BYTE ajGrayMap[256];
    ULONG iLayout; // wNup, plus 0x80 when landscape
    USHORT cBitsPerPel;
    ULONG bMonochrome;
    ULONG flHooks;

    // The spool file.
    BYTE* pjSpoolView;
    HANDLE hSpoolFile;
    ULONG cjSpoolMapped;
    ULONG cjSpoolUsed;
    BOOL bSpoolFailed;
    WCHAR wchSpoolFile[kPathChars];
    ULONG aulCoverTrailer[3];

    BATCHRECTS batch;
    LINESTATE line;
    BEZIERSTACK bezier;
    CLIPLIST clip;
    ULONG iCaptureMode;
    GdiPageHeader pageHeader;
    GdiPageIndex pageIndex;
    GdiPageDirBlock pageDir;
    ULONG aulAttachedPage[5];
    ULONG flTempFiles; // TEMP_* files this PDEV created
    // Page road: whether the printer is remote (no job header in any of its
    // documents), decided at the first document start.
    BOOL bJobRoadKnown;
    BOOL bRemotePrinter;
    ULONG dwSignatureEnd;
};
static_assert(std::is_trivially_copyable_v<PDEV>);

// One row of the printer table.
struct TsPrinterRow {
    ULONG ulPrinterId;
    ULONG ulCompression; // 2 LZRW, 3 M9
    ULONG bRotate270;
    USHORT usFirstOffset;
    USHORT usSecondOffset;
    ULONG ulReserved;
};
inline constexpr size_t kPrinterRows = 10;
extern const TsPrinterRow TsPrinterInfo[kPrinterRows];

// The paper table: rows from the resource library, and the static table of
// placement values at 300 dpi.
inline constexpr size_t kPaperRows = 20;
inline constexpr size_t kPaper95Columns = 13;
using Paper95Row = SHORT[kPaper95Columns];
extern const Paper95Row Paper95RLQ[kPaperRows];

struct PAPERINFO {
    BOOL bLoaded;
    ULONG cPapers;
    PaperRecord aPapers[kPaperRows];
    const Paper95Row* pPaper95;
};

// State shared by every PDEV of one loaded driver.
struct DriverState {
    HSEMAPHORE hDatSemaphore;     // NQGDIUI.DAT and NQTSGDI.DAT
    HSEMAPHORE hSpoolSemaphore;   // TSXXX.SPL
    HSEMAPHORE hnUpSemaphore;     // created, never taken
    HSEMAPHORE hOverlaySemaphore; // the overlay file
    PAPERINFO PaperInfo;
};
DriverState& Driver();

BOOL bValidatePDEV(const PDEV* pdev);

} // namespace tsgdi
