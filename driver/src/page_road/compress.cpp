/*
 * Packs the page's bitmap into the output buffer behind the room kept for the page head, and
 * enlarges that buffer whenever a compressor runs out of space. CompressData picks the compressor;
 * both run the library in a loop, keep the running length in pdev->squz.cjCompressOut and call
 * GrowOutBuffer between rounds. The buffer is either pool memory or a mapped file, and
 * PDEV_COMPRESS_FILE tells which, so it decides how the buffer is released. Growing moves the
 * buffer, so pjCompressDst and cjCompressRoom must be worked out again afterwards.
 */
#include "compress.h"

#include "file_layer.h"
#include "page_road.h"

#include <cstring>

namespace tsgdi {

namespace {

// The library's entry points as the driver calls them.
using PfnM9Compress = ULONG(WINAPI*)(BYTE*, const BYTE*, const BYTE*, const BYTE*, WORD, WORD*,
                                     WORD);
using PfnFastSquz = ULONG(WINAPI*)(const BYTE*, BYTE*, SquzContext*, ULONG);
inline constexpr size_t kM9CompressEntry = 0;
inline constexpr size_t kFastSquzEntry = 2;
// Output room in which the LZRW compressor always takes some input.
inline constexpr ULONG kStuckRoom = 128;

// The next size of the buffer: base with its low 8 bits cleared plus one
// step; 0 when that no longer fits in 32 bits.
ULONG NextSize(ULONG base) {
    // The sum is made in 64 bits so that an overflow shows instead of wrapping: 0x80000 gives
    // 0xC0000, while 0xFFFC0000 reaches 0x100000000 and is answered with 0.
    ULONGLONG next = static_cast<ULONGLONG>(base & ~0xFFu) + kOutBufferStep;
    return next > 0xFFFFFFFFull ? 0 : static_cast<ULONG>(next);
}

} // namespace

BOOL OpenCompressFile(PDEV* pdev, ULONG size, ULONG keep) {
    // Pointers into an earlier view are dead from here on; bytes to be kept survive in the file,
    // not in memory.
    CloseCompressFile(pdev);
    ULONG mapped = size;
    ULONG offset = 0;
    if (size == 0 || !MapFileForWrite(&pdev->hCompressFile, &pdev->pjCompressFileView, &mapped,
                                      &offset, pdev->wchCompressFile)) {
        pdev->ulFlags |= PDEV_ABORT;
        return FALSE;
    }
    // A view shorter than asked counts as a failure, since callers go on to use all size bytes.
    if (mapped < size) {
        CloseCompressFile(pdev);
        pdev->ulFlags |= PDEV_ABORT;
        return FALSE;
    }
    // Growing from 0x80000 to 0xC0000 with keep at 0x80000 clears just the last 0x40000 bytes.
    if (keep < size) {
        std::memset(pdev->pjCompressFileView + keep, 0, size - keep);
    }
    pdev->ulFlags |= PDEV_COMPRESS_FILE;
    return TRUE;
}

// Does not touch pjOutBuffer, so a caller whose buffer is this view must point it elsewhere.
void CloseCompressFile(PDEV* pdev) {
    CloseModule(&pdev->hCompressFile, &pdev->pjCompressFileView);
    pdev->ulFlags &= ~PDEV_COMPRESS_FILE;
}

// The pool is tried first even when the buffer is now the file, so the data can move back into
// memory. pjCompressDst is not updated here; the compressors do that after a result of 1.
LONG GrowOutBuffer(PDEV* pdev, ULONG newSize) {
    const ULONG oldSize = pdev->cjOutBuffer;
    if (pdev->pjOutBuffer == nullptr || newSize <= oldSize) {
        return kCompressNoMemory;
    }
    pdev->pjNewOutBuffer = static_cast<BYTE*>(EngAllocMem(FL_ZERO_MEMORY, newSize, kPoolTag));
    if (pdev->pjNewOutBuffer != nullptr) {
        // The copy must come before the old buffer is released, whichever kind it is.
        std::memcpy(pdev->pjNewOutBuffer, pdev->pjOutBuffer, oldSize);
        if (pdev->ulFlags & PDEV_COMPRESS_FILE) {
            CloseCompressFile(pdev);
        } else {
            EngFreeMem(pdev->pjOutBuffer);
        }
        pdev->pjOutBuffer = pdev->pjNewOutBuffer;
    } else if (pdev->ulFlags & PDEV_COMPRESS_FILE) {
        // The buffer is the file itself: it keeps its bytes through the remap.
        pdev->pjOutBuffer = nullptr;
        // The remap closes the old view, so pjOutBuffer was set to null first. After a failure the
        // null pointer and the zero size keep later calls off the dead view.
        if (!OpenCompressFile(pdev, newSize, oldSize)) {
            pdev->cjOutBuffer = 0;
            return kCompressNoMemory;
        }
        pdev->pjOutBuffer = pdev->pjCompressFileView;
    } else {
        if (!OpenCompressFile(pdev, newSize)) {
            return kCompressNoMemory; // the pool buffer stays as it was
        }
        std::memcpy(pdev->pjCompressFileView, pdev->pjOutBuffer, oldSize);
        EngFreeMem(pdev->pjOutBuffer);
        pdev->pjOutBuffer = pdev->pjCompressFileView;
    }
    pdev->pjNewOutBuffer = nullptr;
    pdev->cjOutBuffer = newSize;
    return 1;
}

LONG LZRW_Compress(PDEV* pdev) {
    auto squz = reinterpret_cast<PfnFastSquz>(pdev->pfnSquz[kFastSquzEntry]);
    if (squz == nullptr) {
        return 0;
    }
    SquzContext& ctx = pdev->squz;
    // The destination passed is the start of the data area in each round; the position reached
    // travels in ctx. With 1000 bytes to pack and 600 taken, the next round gets input + 600 and
    // cjCompressIn 400.
    const BYTE* input = pdev->pjCompressSrc;
    ULONG left = ctx.cjCompressIn;
    ctx.cjCompressRoom = pdev->cjOutBuffer - kHeadArea;
    ULONG consumed = squz(input, pdev->pjCompressDst, &ctx, 0);
    while (true) {
        // A library that claims more than it was given or more room than it
        // had has written nonsense: the page fails.
        if (consumed > left || ctx.cjCompressOut > ctx.cjCompressRoom) {
            return 0;
        }
        pdev->cjPageData = ctx.cjCompressOut;
        if (consumed == left) {
            return 1;
        }
        // Without this test a library that takes nothing would make the buffer grow until memory
        // ran out. With less than kStuckRoom left, taking nothing is normal and leads to growth.
        if (consumed == 0 && ctx.cjCompressRoom - ctx.cjCompressOut >= kStuckRoom) {
            return 0; // room enough for a group, yet nothing taken
        }
        ULONG next = NextSize(pdev->cjOutBuffer);
        if (next == 0 || GrowOutBuffer(pdev, next) != 1) {
            return kCompressNoMemory;
        }
        pdev->pjCompressDst = pdev->pjOutBuffer + kHeadArea;
        ctx.cjCompressRoom = pdev->cjOutBuffer - kHeadArea;
        input += consumed;
        left -= consumed;
        ctx.cjCompressIn = left;
        consumed = squz(input, pdev->pjCompressDst, &ctx, 0);
    }
}

LONG M9_Compress(PDEV* pdev, const BYTE* seedRow) {
    auto m9 = reinterpret_cast<PfnM9Compress>(pdev->pfnSquz[kM9CompressEntry]);
    if (m9 == nullptr) {
        return 0;
    }
    SquzContext& ctx = pdev->squz;
    const ULONG bytesPerRow = static_cast<ULONG>(pdev->cjLine);
    // The library takes the row length as a WORD, so a longer row would be cut by the cast.
    if (bytesPerRow == 0 || bytesPerRow > 0xFFFF || pdev->cLines < 0) {
        return 0;
    }
    const BYTE* input = pdev->pjBand;
    ULONG rowsLeft = static_cast<ULONG>(pdev->cLines);
    const BYTE* seed = seedRow;
    ctx.cjCompressRoom = pdev->cjOutBuffer - kHeadArea;
    while (rowsLeft > 0) {
        if (ctx.cjCompressRoom <= kM9Headroom || ctx.cjCompressOut > ctx.cjCompressRoom) {
            return 0;
        }
        // The library gets an end pointer kM9Headroom short of the real end, while the check after
        // the call allows writing up to the full room.
        const BYTE* limit = pdev->pjCompressDst + ctx.cjCompressRoom - kM9Headroom;
        const ULONG usable = ctx.cjCompressRoom - kM9Headroom;
        const ULONG free = ctx.cjCompressOut < usable ? usable - ctx.cjCompressOut : 0;
        // Rows are also counted in a WORD, so 70000 rows go as 65535 and then 4465.
        const WORD asked = static_cast<WORD>(rowsLeft > 0xFFFF ? 0xFFFF : rowsLeft);
        WORD left = asked;
        ULONG written = m9(pdev->pjCompressDst + ctx.cjCompressOut, limit, input, seed,
                           static_cast<WORD>(bytesPerRow), &left, 0);
        if (left > asked || written > ctx.cjCompressRoom - ctx.cjCompressOut) {
            return 0;
        }
        ctx.cjCompressOut += written;
        const ULONG done = static_cast<ULONG>(asked - left);
        rowsLeft -= done;
        if (done > 0) {
            input += static_cast<size_t>(done) * bytesPerRow;
            // The next call codes its first row against the last row already packed, so the seed
            // has to follow the input.
            seed = input - bytesPerRow;
        }
        if (left == 0) {
            continue; // a chunk of 0xFFFF rows is done; the next goes on
        }
        // The bound is one row plus a small margin: for 600 bytes it is 600 + 9 + 2 = 611. If that
        // much was free and no row was finished, growing would not help.
        if (done == 0 && free >= bytesPerRow + bytesPerRow / 64 + 2) {
            return 0; // room enough for the row, yet nothing written
        }
        // Out of room: grow and go on from the first row not written.
        ULONG next = NextSize(ctx.cjCompressRoom);
        // Room is smaller than the buffer by kHeadArea, so its next size is checked against the
        // buffer's own. From 0x80000 the room is 0x7F480 and the new size 0xBF400.
        if (next <= pdev->cjOutBuffer) {
            next = NextSize(pdev->cjOutBuffer);
        }
        if (next == 0 || GrowOutBuffer(pdev, next) != 1) {
            return kCompressNoMemory;
        }
        pdev->pjCompressDst = pdev->pjOutBuffer + kHeadArea;
        ctx.cjCompressRoom = pdev->cjOutBuffer - kHeadArea;
    }
    pdev->cjPageData = ctx.cjCompressOut;
    return 1;
}

LONG CompressData(PDEV* pdev, const BYTE* seedRow) {
    if (pdev->pjCompressDst == nullptr || pdev->pjOutBuffer == nullptr) {
        return kCompressNoMemory;
    }
    switch (pdev->dmPrivate.wCompression) {
    case 2:
        return LZRW_Compress(pdev);
    case 3:
        return M9_Compress(pdev, seedRow);
    default:
        return 0;
    }
}

} // namespace tsgdi
