// The files that carry state between the driver and the rest of the system:
// the UI data file NQGDIUI.DAT, the driver data file NQTSGDI.DAT and the
// capture file TSIMAGE.BMP.
#pragma once

#include "pdev.h"

namespace tsgdi {

// BiDirDataRecord: the layout of NQTSGDI.DAT.
inline constexpr ULONG kBiDiControlOffset = 1196;
inline constexpr ULONG kBiDiCaptureOffset = 1328;
inline constexpr ULONG kBiDiRecordSize = 1336;
inline constexpr ULONG kBiDiCancel = 0x2;
inline constexpr ULONG kBiDiDirect = 0x10;

BOOL OpenGDIDataFile(PDEV* pdev);
void CloseGDIDataFile(PDEV* pdev);
// Fills dmPrivate from the UI data file; callers hold hDatSemaphore.
BOOL GetUIDataFile(PDEV* pdev);

BOOL OpenBiDirDataFile(PDEV* pdev, ULONG mode);
void CloseBiDirDataFile(PDEV* pdev);
// Publishes dmPrivate into NQTSGDI.DAT and reads the capture mode; callers
// hold hDatSemaphore. A missing or short file is left alone.
void SetPrivateDataFile(PDEV* pdev);
// The cancel request of the page start: sets PDEV_ABORT when the control word
// asks for it, then publishes the settings again (which clears the request).
void CheckCancelRequest(PDEV* pdev);

// Empties every text field of the private part that does not end inside it.
void TerminatePrivateStrings(PrivateDevmode* pdm);

#pragma pack(push, 1)
struct BITMAPFILEHEADER {
    USHORT bfType;
    ULONG bfSize;
    USHORT bfReserved1;
    USHORT bfReserved2;
    ULONG bfOffBits;
};
#pragma pack(pop)
static_assert(sizeof(BITMAPFILEHEADER) == 14);

struct BITMAPINFOHEADER {
    ULONG biSize;
    LONG biWidth;
    LONG biHeight;
    USHORT biPlanes;
    USHORT biBitCount;
    ULONG biCompression;
    ULONG biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    ULONG biClrUsed;
    ULONG biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40);

inline constexpr ULONG kCaptureHeaderSize = 62;

void FillBitmapHeader(BITMAPFILEHEADER* pbf, BITMAPINFOHEADER* pbi, ULONG cjBits, ULONG cbLine,
                      ULONG cLines);
// Writes the capture file in dir: mode 2 stores the lines last first, any
// other mode the bytes in memory order.
void WriteRawDataToFile(HANDLE hModule, const WCHAR* dir, ULONG cjBits, const BYTE* pBits,
                        ULONG cbLine, ULONG cLines, ULONG mode);

} // namespace tsgdi
