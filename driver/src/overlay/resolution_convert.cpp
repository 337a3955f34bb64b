// Overlay lines converted to the page's resolution and ORed onto its lines.
#include "overlay_merge.h"

#include <algorithm>
#include <cstring>

namespace tsgdi {

const BYTE Bit1To2Map[16] = {0x00, 0x01, 0x04, 0x05, 0x10, 0x11, 0x14, 0x15,
                             0x40, 0x41, 0x44, 0x45, 0x50, 0x51, 0x54, 0x55};
const BYTE Bit1To4Map[4] = {0x00, 0x01, 0x10, 0x11};

namespace {

// Converts one decoded overlay line (ovBpl bytes) into out for a page line
// of cjLine bytes; returns the bytes to OR onto the page line.
using Convert = ULONG (*)(const BYTE* src, ULONG ovBpl, ULONG cjLine, BYTE* out);

ULONG SameLine(const BYTE* src, ULONG ovBpl, ULONG cjLine, BYTE* out) {
    const ULONG n = std::min(ovBpl, cjLine);
    std::memcpy(out, src, n);
    return n;
}

ULONG Double(const BYTE* src, ULONG ovBpl, ULONG cjLine, BYTE* out) {
    const ULONG n = std::min(ovBpl, cjLine / 2);
    for (ULONG i = 0; i < n; ++i) {
        out[2 * i] = Bit1To2Map[src[i] >> 4];
        out[2 * i + 1] = Bit1To2Map[src[i] & 0x0F];
    }
    return 2 * n;
}

ULONG Quadruple(const BYTE* src, ULONG ovBpl, ULONG cjLine, BYTE* out) {
    const ULONG n = std::min(ovBpl, cjLine / 4);
    for (ULONG i = 0; i < n; ++i) {
        for (ULONG g = 0; g < 4; ++g) {
            out[4 * i + g] = Bit1To4Map[(src[i] >> (6 - 2 * g)) & 0x3];
        }
    }
    return 4 * n;
}

// Four output pixels from the eight pixels of one source byte, each the OR
// of a pair.
BYTE Pairs(BYTE b) {
    BYTE v = 0;
    for (int i = 0; i < 4; ++i) {
        if (b & (0xC0 >> (2 * i))) {
            v |= static_cast<BYTE>(0x8 >> i);
        }
    }
    return v;
}

// Two output pixels from one source byte, each the OR of four pixels.
BYTE Quads(BYTE b) {
    return static_cast<BYTE>(((b & 0xF0) ? 0x2 : 0) | ((b & 0x0F) ? 0x1 : 0));
}

ULONG Halve(const BYTE* src, ULONG ovBpl, ULONG cjLine, BYTE* out) {
    const ULONG n = std::min(ovBpl / 2, cjLine);
    for (ULONG i = 0; i < n; ++i) {
        out[i] = static_cast<BYTE>(Pairs(src[2 * i]) << 4 | Pairs(src[2 * i + 1]));
    }
    return n;
}

ULONG Quarter(const BYTE* src, ULONG ovBpl, ULONG cjLine, BYTE* out) {
    const ULONG n = std::min(ovBpl / 4, cjLine);
    for (ULONG i = 0; i < n; ++i) {
        out[i] = static_cast<BYTE>(Quads(src[4 * i]) << 6 | Quads(src[4 * i + 1]) << 4 |
                                   Quads(src[4 * i + 2]) << 2 | Quads(src[4 * i + 3]));
    }
    return n;
}

// The common frame: output line d goes to pjPageBits + d * cjLine, for the
// cLines lines of the band or chunk; the vertical mode says how many overlay
// lines are decoded for each.
void Run(PDEV* pdev, OverlayLineFn getLine, ULONG mode, Convert convert) {
    auto* state = reinterpret_cast<SquzLineDecoder*>(pdev->ajOverlayDecoder);
    const ULONG ovBpl = pdev->overlayEntry.bytesPerLine;
    const ULONG cjLine = pdev->cjLine > 0 ? static_cast<ULONG>(pdev->cjLine) : 0;
    const ULONG lines = pdev->cLines > 0 ? static_cast<ULONG>(pdev->cLines) : 0;
    if (ovBpl == 0 || ovBpl > kOverlayLineMax || cjLine == 0) {
        return;
    }
    BYTE* first = pdev->ajOverlayLines[0];
    BYTE* second = pdev->ajOverlayLines[1];
    for (ULONG d = 0; d < lines; ++d) {
        const BYTE* src = first;
        if (mode == kModeHalve) {
            getLine(state, first, ovBpl);
            getLine(state, second, ovBpl);
            // Output lines 1, 3, 5, ... (from 1) take the second of their pair.
            src = d % 2 == 0 ? second : first;
        } else if (mode != kModeDouble || d % 2 == 0) {
            getLine(state, first, ovBpl);
        }
        const ULONG n = convert(src, ovBpl, cjLine, pdev->ajOverlayOut);
        BYTE* dst = pdev->pjPageBits + static_cast<size_t>(d) * cjLine;
        OverlayIt(dst, pdev->ajOverlayOut, n / 4);
        for (ULONG i = n & ~3u; i < n; ++i) {
            dst[i] |= pdev->ajOverlayOut[i];
        }
    }
}

} // namespace

void OverlayIt(BYTE* dst, const BYTE* src, ULONG n) {
    for (ULONG i = 0; i < n; ++i) {
        uint32_t a, b;
        std::memcpy(&a, dst + 4 * i, 4);
        std::memcpy(&b, src + 4 * i, 4);
        a |= b;
        std::memcpy(dst + 4 * i, &a, 4);
    }
}

void ProcSameRes(PDEV* pdev, OverlayLineFn getLine, ULONG mode) {
    Run(pdev, getLine, mode, SameLine);
}

void Proc300To600(PDEV* pdev, OverlayLineFn getLine, ULONG mode) {
    Run(pdev, getLine, mode, Double);
}

void Proc300To1200(PDEV* pdev, OverlayLineFn getLine, ULONG mode) {
    Run(pdev, getLine, mode, Quadruple);
}

void Proc1200To600(PDEV* pdev, OverlayLineFn getLine, ULONG mode) {
    Run(pdev, getLine, mode, Halve);
}

void Proc1200To300(PDEV* pdev, OverlayLineFn getLine, ULONG mode) {
    Run(pdev, getLine, mode, Quarter);
}

LONG PageResolutionCode(USHORT wResolution) {
    switch (wResolution) {
    case 300:
        return GDI_RES_300;
    case 600:
        return GDI_RES_600;
    case 1260:
        return GDI_RES_1260;
    case 630:
        return GDI_RES_630;
    default:
        return -1;
    }
}

BOOL TransferToFitResolution(PDEV* pdev, OverlayLineFn getLine) {
    using Proc = void (*)(PDEV*, OverlayLineFn, ULONG);
    struct Choice {
        Proc proc;
        ULONG mode;
    };
    // Rows: the overlay's code; columns: the page's code.
    static const Choice table[4][4] = {
        {{ProcSameRes, kModeOneToOne},
         {Proc300To600, kModeDouble},
         {Proc300To1200, kModeDouble},
         {Proc300To600, kModeOneToOne}},
        {{Proc600To300, kModeHalve},
         {ProcSameRes, kModeOneToOne},
         {Proc600To1200, kModeOneToOne},
         {ProcSameRes, kModeHalve}},
        {{Proc1200To300, kModeHalve},
         {Proc1200To600, kModeOneToOne},
         {ProcSameRes, kModeOneToOne},
         {Proc1200To600, kModeHalve}},
        {{Proc600To300, kModeOneToOne},
         {ProcSameRes, kModeDouble},
         {Proc600To1200, kModeDouble},
         {ProcSameRes, kModeOneToOne}},
    };
    const ULONG o = pdev->wOverlayResolution;
    const LONG p = PageResolutionCode(pdev->dmPrivate.wResolution);
    if (getLine == nullptr || o > 3 || p < 0 || pdev->overlayEntry.bytesPerLine == 0 ||
        pdev->overlayEntry.bytesPerLine > kOverlayLineMax) {
        return FALSE;
    }
    const Choice& c = table[o][p];
    c.proc(pdev, getLine, c.mode);
    return TRUE;
}

} // namespace tsgdi
