// Band compression through the compression library, and the growth of the
// output buffer (pool first, then the mapped TSPVMXXX.RAW).
#pragma once

#include "pdev.h"

namespace tsgdi {

inline constexpr LONG kCompressNoMemory = -5;
// Headroom the M9 limit keeps, so that the compressor can always end a row.
inline constexpr ULONG kM9Headroom = 4096;

// 1 done, 0 no compressor (or it answered nonsense), -5 no memory. For M9,
// seedRow is the row before the first input row (NULL for a page's first).
LONG CompressData(PDEV* pdev, const BYTE* seedRow = nullptr);
LONG LZRW_Compress(PDEV* pdev);
LONG M9_Compress(PDEV* pdev, const BYTE* seedRow = nullptr);

// Moves the output buffer, head area and data, into a buffer of newSize
// bytes: 1, or -5 when neither the pool nor the file can hold it.
LONG GrowOutBuffer(PDEV* pdev, ULONG newSize);
// Maps TSPVMXXX.RAW with size bytes; the first keep bytes of an existing
// mapping survive, the rest of the view is zero. FALSE sets PDEV_ABORT.
BOOL OpenCompressFile(PDEV* pdev, ULONG size, ULONG keep = 0);
void CloseCompressFile(PDEV* pdev);

} // namespace tsgdi
