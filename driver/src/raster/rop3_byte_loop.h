// The byte loop of a raster operation over one destination row.
#pragma once

#include "rop3.h"

namespace tsgdi {

// The ROP3 of a call, chosen once: the operator and whether its result is
// complemented (codes below 0x80).
struct Rop3Code {
    Rop3Operator op;
    bool complement;
    explicit Rop3Code(BYTE code)
        : op(code >= 0x80 ? RopFunctions[code - 0x80] : RopFunctions[0x7F - code]),
          complement(code < 0x80) {}
    BYTE operator()(BYTE d, BYTE s, BYTE p) const {
        BYTE r = op(d, s, p);
        return complement ? static_cast<BYTE>(~r) : r;
    }
};

// Pixels [left, right) of the destination row take ROP3(D, S, P), where the
// source pixel at bit position `bit` of srcRow (cjSrc bytes) lands on pixel
// left & ~7, and P is the row's pattern byte. invert: the source is used
// inverted.
void Rop3Row(BYTE* dst, LONG left, LONG right, const Rop3Code& rop, BYTE pattern,
             const BYTE* srcRow, LONG cjSrc, LONG bit, bool invert);

// The pattern byte of page row y for a rectangle starting at x.
BYTE RowPattern(const PatternCell* cell, LONG x, LONG y);

} // namespace tsgdi
