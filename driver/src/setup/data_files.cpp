/*
 * Moves driver state between the PDEV and files mapped into memory. The private settings come in
 * from the UI data file, go out to the driver data file, and the same driver data file brings back
 * the capture mode and a cancel request. Page bits can also be written out as a 1-bit bitmap.
 * Readers load a view, check its size, copy what they need and close it, while writers map the
 * file for writing and finish with an empty WriteModuleData call.
 */
#include "data_files.h"

#include "file_layer.h"
#include "string_utils.h"

#include <cstring>

namespace tsgdi {

namespace {

ULONG ReadU32(const BYTE* p) {
    // Assembled bytewise, so p needs no alignment. The top byte is widened to ULONG first, since
    // shifting an int of 0x80 or more by 24 would reach the sign bit.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<ULONG>(p[3]) << 24;
}

void WriteU32(BYTE* p, ULONG v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<BYTE>(v >> (8 * i));
    }
}

void BiDiPath(const PDEV* pdev, WCHAR* out) {
    DataFilePath(pdev, pdev->wchDataDir, IDS_BIDI_DATA_FILE, out, kPathChars);
}

// A field with no terminator is emptied whole, not cut at its last character; N comes from the
// array type, so a pointer cannot be passed by mistake.
template <size_t N> void Terminate(char (&field)[N]) {
    if (std::memchr(field, 0, N) == nullptr) {
        std::memset(field, 0, N);
    }
}

} // namespace

void TerminatePrivateStrings(PrivateDevmode* pdm) {
    Terminate(pdm->szJobText);
    Terminate(pdm->szCoverFile);
    Terminate(pdm->szTrailerFile);
    Terminate(pdm->szOverlayFile);
    Terminate(pdm->szReserved1158);
    Terminate(pdm->szDocName);
}

// On success the view stays mapped, and the caller must release it with CloseGDIDataFile.
BOOL OpenGDIDataFile(PDEV* pdev) {
    WCHAR path[kPathChars];
    if (pdev->wchDataDir[0] != 0) {
        DataFilePath(pdev, pdev->wchDataDir, IDS_UI_DATA_FILE, path, kPathChars);
    } else {
        CopyStringW(path, EngGetPrinterDataFileName(pdev->hdev), kPathChars);
    }
    return LoadResourceFile(&pdev->hUiDataFile, &pdev->pjUiDataView, &pdev->cjUiData, path);
}

void CloseGDIDataFile(PDEV* pdev) {
    CloseModule(&pdev->hUiDataFile, &pdev->pjUiDataView);
    pdev->cjUiData = 0;
}

BOOL GetUIDataFile(PDEV* pdev) {
    if (!OpenGDIDataFile(pdev)) {
        return FALSE;
    }
    // A file shorter than the structure overwrites only its leading bytes; the rest of dmPrivate
    // keeps its earlier values.
    ULONG cb = pdev->cjUiData < sizeof(PrivateDevmode) ? pdev->cjUiData : sizeof(PrivateDevmode);
    std::memcpy(&pdev->dmPrivate, pdev->pjUiDataView, cb);
    TerminatePrivateStrings(&pdev->dmPrivate);
    CloseGDIDataFile(pdev);
    return TRUE;
}

BOOL OpenBiDirDataFile(PDEV* pdev, ULONG) {
    WCHAR path[kPathChars];
    BiDiPath(pdev, path);
    return LoadResourceFile(&pdev->hBiDiFile, &pdev->pjBiDiView, &pdev->cjBiDi, path);
}

void CloseBiDirDataFile(PDEV* pdev) {
    CloseModule(&pdev->hBiDiFile, &pdev->pjBiDiView);
    pdev->cjBiDi = 0;
}

void SetPrivateDataFile(PDEV* pdev) {
    WCHAR path[kPathChars];
    BiDiPath(pdev, path);
    HANDLE h = nullptr;
    BYTE* view = nullptr;
    ULONG size = 0; // as it stands: the driver never creates nor grows it
    ULONG offset = 0;
    if (!MapFileForWrite(&h, &view, &size, &offset, path)) {
        return;
    }
    // The size test must precede the access at fixed offsets: the furthest, the capture word at
    // 1328, ends at 1332, inside the 1336-byte record.
    if (size >= kBiDiRecordSize) {
        pdev->iCaptureMode = ReadU32(view + kBiDiCaptureOffset);
        ULONG& flags = pdev->dmPrivate.dwFlags;
        // Bit 0 follows PDEV_DIRECT both ways, while 0x40 is only ever set here: flags of 0x41
        // without PDEV_DIRECT become 0x40.
        flags = (flags & ~0x1u) | (pdev->ulFlags & PDEV_DIRECT ? 0x1u : 0u);
        if (pdev->ulFlags & PDEV_NUP_SINGLE) {
            flags |= 0x40;
        }
        WriteModuleData(&view, reinterpret_cast<const BYTE*>(&pdev->dmPrivate), &h,
                        sizeof(PrivateDevmode), offset, size);
        // Replacing the whole word is what drops a pending cancel bit: 0x12 becomes 0x10 in direct
        // mode and 0 otherwise.
        WriteU32(view + kBiDiControlOffset, pdev->ulFlags & PDEV_DIRECT ? kBiDiDirect : 0);
    }
    WriteModuleData(&view, nullptr, &h, 0, 0, size);
}

void CheckCancelRequest(PDEV* pdev) {
    HSEMAPHORE sem = Driver().hDatSemaphore;
    EngAcquireSemaphore(sem);
    // The request must be read before SetPrivateDataFile runs, because that call erases it. The
    // semaphore spans both steps, and the settings are published even if this open fails.
    if (OpenBiDirDataFile(pdev, 2)) {
        if (pdev->cjBiDi >= kBiDiRecordSize &&
            (ReadU32(pdev->pjBiDiView + kBiDiControlOffset) & kBiDiCancel)) {
            pdev->ulFlags |= PDEV_ABORT;
        }
        CloseBiDirDataFile(pdev);
    }
    SetPrivateDataFile(pdev);
    EngReleaseSemaphore(sem);
}

void FillBitmapHeader(BITMAPFILEHEADER* pbf, BITMAPINFOHEADER* pbi, ULONG cjBits, ULONG cbLine,
                      ULONG cLines) {
    std::memset(pbf, 0, sizeof *pbf);
    std::memset(pbi, 0, sizeof *pbi);
    pbf->bfType = 'B' | 'M' << 8;
    // The 62 header bytes are 14 for the file header, 40 for the info header and 8 for the two
    // palette entries.
    pbf->bfSize = kCaptureHeaderSize + cjBits;
    pbf->bfOffBits = kCaptureHeaderSize;
    pbi->biSize = sizeof(BITMAPINFOHEADER);
    pbi->biWidth = static_cast<LONG>(cbLine * 8);
    pbi->biHeight = static_cast<LONG>(cLines);
    pbi->biPlanes = 1;
    pbi->biBitCount = 1;
}

void WriteRawDataToFile(HANDLE hModule, const WCHAR* dir, ULONG cjBits, const BYTE* pBits,
                        ULONG cbLine, ULONG cLines, ULONG mode) {
    // Rejects a total size that would wrap and, for mode 2, lines that reach past the buffer. The
    // product is 64-bit; once it passes, the 32-bit file offsets in the line loop cannot overflow
    // either.
    if (pBits == nullptr || cjBits > 0xFFFFFFFFu - kCaptureHeaderSize ||
        (mode == 2 && static_cast<ULONGLONG>(cbLine) * cLines > cjBits)) {
        return;
    }
    // A blank PDEV that serves only to pass hModule to DataFilePath.
    PDEV names{};
    names.hModule = hModule;
    WCHAR path[kPathChars];
    DataFilePath(&names, dir, IDS_CAPTURE_FILE, path, kPathChars);
    HANDLE h = nullptr;
    BYTE* view = nullptr;
    ULONG size = kCaptureHeaderSize + cjBits;
    ULONG offset = 0;
    if (!MapFileForWrite(&h, &view, &size, &offset, path)) {
        return;
    }
    BITMAPFILEHEADER bf;
    BITMAPINFOHEADER bi;
    FillBitmapHeader(&bf, &bi, cjBits, cbLine, cLines);
    const BYTE palette[8] = {0, 0, 0, 0, 255, 255, 255, 0};
    WriteModuleData(&view, reinterpret_cast<const BYTE*>(&bf), &h, sizeof bf, 0, size);
    WriteModuleData(&view, reinterpret_cast<const BYTE*>(&bi), &h, sizeof bi, 14, size);
    WriteModuleData(&view, palette, &h, sizeof palette, 54, size);
    if (mode == 2) {
        for (ULONG line = 0; line < cLines; ++line) {
            WriteModuleData(&view, pBits + static_cast<size_t>(cLines - 1 - line) * cbLine, &h,
                            cbLine, kCaptureHeaderSize + line * cbLine, size);
        }
    } else {
        WriteModuleData(&view, pBits, &h, cjBits, kCaptureHeaderSize, size);
    }
    WriteModuleData(&view, nullptr, &h, 0, 0, size);
}

} // namespace tsgdi
