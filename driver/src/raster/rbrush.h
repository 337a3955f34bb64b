// The realized brush record, the ROP2 mixes and the mix-to-ROP3 table.
#pragma once

#include "pdev.h"

namespace tsgdi {

// ROP2 mixes.
inline constexpr USHORT R2_BLACK = 1;
inline constexpr USHORT R2_NOTMERGEPEN = 2;
inline constexpr USHORT R2_MASKNOTPEN = 3;
inline constexpr USHORT R2_NOTCOPYPEN = 4;
inline constexpr USHORT R2_MASKPENNOT = 5;
inline constexpr USHORT R2_NOT = 6;
inline constexpr USHORT R2_XORPEN = 7;
inline constexpr USHORT R2_NOTMASKPEN = 8;
inline constexpr USHORT R2_MASKPEN = 9;
inline constexpr USHORT R2_NOTXORPEN = 10;
inline constexpr USHORT R2_NOP = 11;
inline constexpr USHORT R2_MERGENOTPEN = 12;
inline constexpr USHORT R2_COPYPEN = 13;
inline constexpr USHORT R2_MERGEPENNOT = 14;
inline constexpr USHORT R2_MERGEPEN = 15;
inline constexpr USHORT R2_WHITE = 16;

// ROP3 of each ROP2 mix; index 0 also gives white, so that R2_WHITE masked
// to four bits stays white.
extern const BYTE gaRop3FromMix[17];
// The rop4 of a mix word: background mix in bits 8-11, foreground in 0-3.
ULONG Rop4FromMix(ULONG mix);

// A brush realized by DrvRealizeBrush, or the pattern record of a pen. The
// bits follow the fixed header, the colour table follows the bits.
struct RBRUSH {
    ULONG type; // 2: the brush carries a pattern bitmap
    LONG cx;
    LONG cy;
    ULONG format; // BMF_1BPP, BMF_4BPP, BMF_8BPP or BMF_24BPP
    ULONG flags;  // fjBitmap of the pattern, BMF_TOPDOWN added when converted
    ULONG cColors;
    ULONG offColors; // from the start of the record
    ULONG iHatch;
    ULONG cjScan; // bytes of one stored row
    ULONG gray;
    BYTE pattern[32]; // 16 x 16 fill pattern of a solid colour
};
static_assert(sizeof(RBRUSH) == 72);

inline constexpr ULONG kRbrushPatternBitmap = 2;
// flags: the stored 24-bit pixels lie red first (16- and 32-bit patterns
// converted to device colours), beside the pattern's own fjBitmap bits.
inline constexpr ULONG kRbrushRedFirst = 0x10000;

inline BYTE* RbrushBits(RBRUSH* rb) {
    return reinterpret_cast<BYTE*>(rb) + sizeof(RBRUSH);
}
inline const ULONG* RbrushColors(const RBRUSH* rb) {
    return reinterpret_cast<const ULONG*>(reinterpret_cast<const BYTE*>(rb) + rb->offColors);
}
// Bytes of one stored row of a cx-pixel pattern of this format.
ULONG RbrushRowBytes(ULONG iFormat, LONG cx);

} // namespace tsgdi
