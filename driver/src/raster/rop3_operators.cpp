// The 128 ROP3 byte operators of codes 0x80 to 0xFF, named by the reverse
// Polish form of their code, and the table RopFunctions; codes below 0x80
// are the complements of these.
#include "rop3.h"

namespace tsgdi {

namespace {

// Computes each ternary raster operation as a pure bitwise function of a destination, a source and
// a pattern byte, so eight pixels are handled at once without any state. In the names, D, S and P
// push operands, and a, o, x and n stand for AND, OR, XOR and NOT. Callers reach the functions
// through RopFunctions, indexed by code, so a function and its table position must agree. To check
// one, pass D = 0xAA, S = 0xCC and P = 0xF0: the result is the code itself.
BYTE Rop3_DPSaa(BYTE d, BYTE s, BYTE p) { // 0x80
    return static_cast<BYTE>(d & (p & s));
}

BYTE Rop3_SPxDSxon(BYTE d, BYTE s, BYTE p) { // 0x81
    // Sets a pixel only where D, S and P are all equal. The operands are promoted to int, so ~
    // also sets the upper bits, and the cast drops them again.
    return static_cast<BYTE>(~((s ^ p) | (d ^ s)));
}

BYTE Rop3_DPSxna(BYTE d, BYTE s, BYTE p) { // 0x82
    // Reading DPSxna from the left: push D, P and S, XOR the top two, invert, then AND with D.
    // With the check values this is 0xAA & ~0x3C = 0x82.
    return static_cast<BYTE>(d & ~(p ^ s));
}

BYTE Rop3_SPDSnoaxn(BYTE d, BYTE s, BYTE p) { // 0x83
    return static_cast<BYTE>(~(s ^ (p & (d | ~s))));
}

BYTE Rop3_SDPxna(BYTE d, BYTE s, BYTE p) { // 0x84
    return static_cast<BYTE>(s & ~(d ^ p));
}

BYTE Rop3_PDSPnoaxn(BYTE d, BYTE s, BYTE p) { // 0x85
    return static_cast<BYTE>(~(p ^ (d & (s | ~p))));
}

BYTE Rop3_DSPDSoaxx(BYTE d, BYTE s, BYTE p) { // 0x86
    // Where P is 0 this is D ^ S; where P is 1 it is D & S.
    return static_cast<BYTE>(d ^ (s ^ (p & (d | s))));
}

BYTE Rop3_PDSaxn(BYTE d, BYTE s, BYTE p) { // 0x87
    return static_cast<BYTE>(~(p ^ (d & s)));
}

// The pattern parameter stays, unnamed, because every table entry must have the Rop3Operator
// signature. This is the operation GDI calls SRCAND.
BYTE Rop3_DSa(BYTE d, BYTE s, BYTE) { // 0x88
    return static_cast<BYTE>(d & s);
}

BYTE Rop3_SDPSnaoxn(BYTE d, BYTE s, BYTE p) { // 0x89
    return static_cast<BYTE>(~(s ^ (d | (p & ~s))));
}

BYTE Rop3_DSPnoa(BYTE d, BYTE s, BYTE p) { // 0x8A
    return static_cast<BYTE>(d & (s | ~p));
}

BYTE Rop3_DSPDxoxn(BYTE d, BYTE s, BYTE p) { // 0x8B
    // Selects by source: D where S is 1, ~P where S is 0.
    return static_cast<BYTE>(~(d ^ (s | (p ^ d))));
}

BYTE Rop3_SDPnoa(BYTE d, BYTE s, BYTE p) { // 0x8C
    return static_cast<BYTE>(s & (d | ~p));
}

BYTE Rop3_SDPSxoxn(BYTE d, BYTE s, BYTE p) { // 0x8D
    // Selects by destination: S where D is 1, ~P where D is 0.
    return static_cast<BYTE>(~(s ^ (d | (p ^ s))));
}

BYTE Rop3_SSDxPDxax(BYTE d, BYTE s, BYTE p) { // 0x8E
    // Majority vote of D, S and ~P: a pixel is set when at least two of those three are 1.
    return static_cast<BYTE>(s ^ ((s ^ d) & (p ^ d)));
}

BYTE Rop3_PDSanan(BYTE d, BYTE s, BYTE p) { // 0x8F
    return static_cast<BYTE>(~(p & ~(d & s)));
}

BYTE Rop3_PDSxna(BYTE d, BYTE s, BYTE p) { // 0x90
    return static_cast<BYTE>(p & ~(d ^ s));
}

BYTE Rop3_SDPSnoaxn(BYTE d, BYTE s, BYTE p) { // 0x91
    return static_cast<BYTE>(~(s ^ (d & (p | ~s))));
}

BYTE Rop3_DPSDPoaxx(BYTE d, BYTE s, BYTE p) { // 0x92
    return static_cast<BYTE>(d ^ (p ^ (s & (d | p))));
}

BYTE Rop3_SPDaxn(BYTE d, BYTE s, BYTE p) { // 0x93
    return static_cast<BYTE>(~(s ^ (p & d)));
}

BYTE Rop3_PSDPSoaxx(BYTE d, BYTE s, BYTE p) { // 0x94
    return static_cast<BYTE>(p ^ (s ^ (d & (p | s))));
}

BYTE Rop3_DPSaxn(BYTE d, BYTE s, BYTE p) { // 0x95
    return static_cast<BYTE>(~(d ^ (p & s)));
}

BYTE Rop3_DPSxx(BYTE d, BYTE s, BYTE p) { // 0x96
    // Parity of the three inputs: a pixel is set when one or all three of them are 1. The order of
    // the operands does not matter.
    return static_cast<BYTE>(d ^ (p ^ s));
}

BYTE Rop3_PSDPSonoxx(BYTE d, BYTE s, BYTE p) { // 0x97
    // Clears a pixel only where exactly two of the three inputs are 1.
    return static_cast<BYTE>(p ^ (s ^ (d | ~(p | s))));
}

BYTE Rop3_SDPSonoxn(BYTE d, BYTE s, BYTE p) { // 0x98
    return static_cast<BYTE>(~(s ^ (d | ~(p | s))));
}

BYTE Rop3_DSxn(BYTE d, BYTE s, BYTE) { // 0x99
    // Also serves code 0x66, GDI's SRCINVERT: 0x7F - 0x66 is entry 0x19, this function, and
    // complementing ~(D ^ S) gives D ^ S.
    return static_cast<BYTE>(~(d ^ s));
}

BYTE Rop3_DPSnax(BYTE d, BYTE s, BYTE p) { // 0x9A
    return static_cast<BYTE>(d ^ (p & ~s));
}

BYTE Rop3_SDPSoaxn(BYTE d, BYTE s, BYTE p) { // 0x9B
    return static_cast<BYTE>(~(s ^ (d & (p | s))));
}

BYTE Rop3_SPDnax(BYTE d, BYTE s, BYTE p) { // 0x9C
    return static_cast<BYTE>(s ^ (p & ~d));
}

BYTE Rop3_DSPDoaxn(BYTE d, BYTE s, BYTE p) { // 0x9D
    return static_cast<BYTE>(~(d ^ (s & (p | d))));
}

BYTE Rop3_DSPDSaoxx(BYTE d, BYTE s, BYTE p) { // 0x9E
    // Where P is 0 this is D | S; where P is 1 it is ~(D ^ S).
    return static_cast<BYTE>(d ^ (s ^ (p | (d & s))));
}

BYTE Rop3_PDSxan(BYTE d, BYTE s, BYTE p) { // 0x9F
    return static_cast<BYTE>(~(p & (d ^ s)));
}

BYTE Rop3_DPa(BYTE d, BYTE, BYTE p) { // 0xA0
    return static_cast<BYTE>(d & p);
}

BYTE Rop3_PDSPnaoxn(BYTE d, BYTE s, BYTE p) { // 0xA1
    return static_cast<BYTE>(~(p ^ (d | (s & ~p))));
}

BYTE Rop3_DPSnoa(BYTE d, BYTE s, BYTE p) { // 0xA2
    return static_cast<BYTE>(d & (p | ~s));
}

BYTE Rop3_DPSDxoxn(BYTE d, BYTE s, BYTE p) { // 0xA3
    // Selects by pattern: D where P is 1, ~S where P is 0.
    return static_cast<BYTE>(~(d ^ (p | (s ^ d))));
}

BYTE Rop3_PDSPonoxn(BYTE d, BYTE s, BYTE p) { // 0xA4
    return static_cast<BYTE>(~(p ^ (d | ~(s | p))));
}

BYTE Rop3_PDxn(BYTE d, BYTE, BYTE p) { // 0xA5
    // Its complement is D ^ P, code 0x5A, known in GDI as PATINVERT.
    return static_cast<BYTE>(~(p ^ d));
}

BYTE Rop3_DSPnax(BYTE d, BYTE s, BYTE p) { // 0xA6
    return static_cast<BYTE>(d ^ (s & ~p));
}

BYTE Rop3_PDSPoaxn(BYTE d, BYTE s, BYTE p) { // 0xA7
    return static_cast<BYTE>(~(p ^ (d & (s | p))));
}

BYTE Rop3_DPSoa(BYTE d, BYTE s, BYTE p) { // 0xA8
    return static_cast<BYTE>(d & (p | s));
}

BYTE Rop3_DPSoxn(BYTE d, BYTE s, BYTE p) { // 0xA9
    return static_cast<BYTE>(~(d ^ (p | s)));
}

BYTE Rop3_D(BYTE d, BYTE, BYTE) { // 0xAA
    // Leaves the destination as it is. Code 0x55 also lands here, at entry 0x2A, and the
    // complement then inverts the page.
    return d;
}

BYTE Rop3_DPSono(BYTE d, BYTE s, BYTE p) { // 0xAB
    return static_cast<BYTE>(d | ~(p | s));
}

BYTE Rop3_SPDSxax(BYTE d, BYTE s, BYTE p) { // 0xAC
    // Selects by pattern: P = 1 keeps D and P = 0 takes S. The XOR form does this without a
    // branch: S ^ (D ^ S) is D where the mask bit is set, and S ^ 0 is S elsewhere.
    return static_cast<BYTE>(s ^ (p & (d ^ s)));
}

BYTE Rop3_DPSDaoxn(BYTE d, BYTE s, BYTE p) { // 0xAD
    return static_cast<BYTE>(~(d ^ (p | (s & d))));
}

BYTE Rop3_DSPnao(BYTE d, BYTE s, BYTE p) { // 0xAE
    return static_cast<BYTE>(d | (s & ~p));
}

BYTE Rop3_DPno(BYTE d, BYTE, BYTE p) { // 0xAF
    return static_cast<BYTE>(d | ~p);
}

BYTE Rop3_PDSnoa(BYTE d, BYTE s, BYTE p) { // 0xB0
    return static_cast<BYTE>(p & (d | ~s));
}

BYTE Rop3_PDSPxoxn(BYTE d, BYTE s, BYTE p) { // 0xB1
    // Selects by destination: P where D is 1, ~S where D is 0.
    return static_cast<BYTE>(~(p ^ (d | (s ^ p))));
}

BYTE Rop3_SSPxDSxox(BYTE d, BYTE s, BYTE p) { // 0xB2
    // Majority vote of D, P and ~S.
    return static_cast<BYTE>(s ^ ((s ^ p) | (d ^ s)));
}

BYTE Rop3_SDPanan(BYTE d, BYTE s, BYTE p) { // 0xB3
    return static_cast<BYTE>(~(s & ~(d & p)));
}

BYTE Rop3_PSDnax(BYTE d, BYTE s, BYTE p) { // 0xB4
    return static_cast<BYTE>(p ^ (s & ~d));
}

BYTE Rop3_DPSDoaxn(BYTE d, BYTE s, BYTE p) { // 0xB5
    return static_cast<BYTE>(~(d ^ (p & (s | d))));
}

BYTE Rop3_DPSDPaoxx(BYTE d, BYTE s, BYTE p) { // 0xB6
    return static_cast<BYTE>(d ^ (p ^ (s | (d & p))));
}

BYTE Rop3_SDPxan(BYTE d, BYTE s, BYTE p) { // 0xB7
    return static_cast<BYTE>(~(s & (d ^ p)));
}

BYTE Rop3_PSDPxax(BYTE d, BYTE s, BYTE p) { // 0xB8
    // Selects by source: D where S is 1, P where S is 0. A source of 0xF0 therefore keeps the left
    // four pixels and paints the pattern into the right four.
    return static_cast<BYTE>(p ^ (s & (d ^ p)));
}

BYTE Rop3_DSPDaoxn(BYTE d, BYTE s, BYTE p) { // 0xB9
    return static_cast<BYTE>(~(d ^ (s | (p & d))));
}

BYTE Rop3_DPSnao(BYTE d, BYTE s, BYTE p) { // 0xBA
    return static_cast<BYTE>(d | (p & ~s));
}

BYTE Rop3_DSno(BYTE d, BYTE s, BYTE) { // 0xBB
    // GDI's MERGEPAINT. Complemented it becomes S & ~D, code 0x44, which is SRCERASE.
    return static_cast<BYTE>(d | ~s);
}

BYTE Rop3_SPDSanax(BYTE d, BYTE s, BYTE p) { // 0xBC
    return static_cast<BYTE>(s ^ (p & ~(d & s)));
}

BYTE Rop3_SDxPDxan(BYTE d, BYTE s, BYTE p) { // 0xBD
    // Clears a pixel only where S and P both differ from D.
    return static_cast<BYTE>(~((s ^ d) & (p ^ d)));
}

BYTE Rop3_DPSxo(BYTE d, BYTE s, BYTE p) { // 0xBE
    return static_cast<BYTE>(d | (p ^ s));
}

BYTE Rop3_DPSano(BYTE d, BYTE s, BYTE p) { // 0xBF
    return static_cast<BYTE>(d | ~(p & s));
}

BYTE Rop3_PSa(BYTE, BYTE s, BYTE p) { // 0xC0
    return static_cast<BYTE>(p & s);
}

BYTE Rop3_SPDSnaoxn(BYTE d, BYTE s, BYTE p) { // 0xC1
    return static_cast<BYTE>(~(s ^ (p | (d & ~s))));
}

BYTE Rop3_SPDSonoxn(BYTE d, BYTE s, BYTE p) { // 0xC2
    return static_cast<BYTE>(~(s ^ (p | ~(d | s))));
}

BYTE Rop3_PSxn(BYTE, BYTE s, BYTE p) { // 0xC3
    return static_cast<BYTE>(~(p ^ s));
}

BYTE Rop3_SPDnoa(BYTE d, BYTE s, BYTE p) { // 0xC4
    return static_cast<BYTE>(s & (p | ~d));
}

BYTE Rop3_SPDSxoxn(BYTE d, BYTE s, BYTE p) { // 0xC5
    // Selects by pattern: S where P is 1, ~D where P is 0.
    return static_cast<BYTE>(~(s ^ (p | (d ^ s))));
}

BYTE Rop3_SDPnax(BYTE d, BYTE s, BYTE p) { // 0xC6
    return static_cast<BYTE>(s ^ (d & ~p));
}

BYTE Rop3_PSDPoaxn(BYTE d, BYTE s, BYTE p) { // 0xC7
    return static_cast<BYTE>(~(p ^ (s & (d | p))));
}

BYTE Rop3_SDPoa(BYTE d, BYTE s, BYTE p) { // 0xC8
    return static_cast<BYTE>(s & (d | p));
}

BYTE Rop3_SPDoxn(BYTE d, BYTE s, BYTE p) { // 0xC9
    return static_cast<BYTE>(~(s ^ (p | d)));
}

BYTE Rop3_DPSDxax(BYTE d, BYTE s, BYTE p) { // 0xCA
    // The counterpart of 0xAC with the roles of D and S exchanged: the source shows where P is 1,
    // the destination stays where P is 0.
    return static_cast<BYTE>(d ^ (p & (s ^ d)));
}

BYTE Rop3_SPDSaoxn(BYTE d, BYTE s, BYTE p) { // 0xCB
    return static_cast<BYTE>(~(s ^ (p | (d & s))));
}

BYTE Rop3_S(BYTE, BYTE s, BYTE) { // 0xCC
    // A plain copy of the source, GDI's SRCCOPY; code 0x33 complements it into an inverted copy.
    return s;
}

BYTE Rop3_SDPono(BYTE d, BYTE s, BYTE p) { // 0xCD
    return static_cast<BYTE>(s | ~(d | p));
}

BYTE Rop3_SDPnao(BYTE d, BYTE s, BYTE p) { // 0xCE
    return static_cast<BYTE>(s | (d & ~p));
}

BYTE Rop3_SPno(BYTE, BYTE s, BYTE p) { // 0xCF
    return static_cast<BYTE>(s | ~p);
}

BYTE Rop3_PSDnoa(BYTE d, BYTE s, BYTE p) { // 0xD0
    return static_cast<BYTE>(p & (s | ~d));
}

BYTE Rop3_PSDPxoxn(BYTE d, BYTE s, BYTE p) { // 0xD1
    // Selects by source: P where S is 1, ~D where S is 0.
    return static_cast<BYTE>(~(p ^ (s | (d ^ p))));
}

BYTE Rop3_PDSnax(BYTE d, BYTE s, BYTE p) { // 0xD2
    return static_cast<BYTE>(p ^ (d & ~s));
}

BYTE Rop3_SPDSoaxn(BYTE d, BYTE s, BYTE p) { // 0xD3
    return static_cast<BYTE>(~(s ^ (p & (d | s))));
}

BYTE Rop3_SSPxPDxax(BYTE d, BYTE s, BYTE p) { // 0xD4
    // Majority vote of S, P and ~D.
    return static_cast<BYTE>(s ^ ((s ^ p) & (p ^ d)));
}

BYTE Rop3_DPSanan(BYTE d, BYTE s, BYTE p) { // 0xD5
    return static_cast<BYTE>(~(d & ~(p & s)));
}

BYTE Rop3_PSDPSaoxx(BYTE d, BYTE s, BYTE p) { // 0xD6
    return static_cast<BYTE>(p ^ (s ^ (d | (p & s))));
}

BYTE Rop3_DPSxan(BYTE d, BYTE s, BYTE p) { // 0xD7
    return static_cast<BYTE>(~(d & (p ^ s)));
}

BYTE Rop3_PDSPxax(BYTE d, BYTE s, BYTE p) { // 0xD8
    // Selects by destination: S where D is 1, P where D is 0.
    return static_cast<BYTE>(p ^ (d & (s ^ p)));
}

BYTE Rop3_SDPSaoxn(BYTE d, BYTE s, BYTE p) { // 0xD9
    return static_cast<BYTE>(~(s ^ (d | (p & s))));
}

BYTE Rop3_DPSDanax(BYTE d, BYTE s, BYTE p) { // 0xDA
    return static_cast<BYTE>(d ^ (p & ~(s & d)));
}

BYTE Rop3_SPxDSxan(BYTE d, BYTE s, BYTE p) { // 0xDB
    // Clears a pixel only where S differs from both P and D.
    return static_cast<BYTE>(~((s ^ p) & (d ^ s)));
}

BYTE Rop3_SPDnao(BYTE d, BYTE s, BYTE p) { // 0xDC
    return static_cast<BYTE>(s | (p & ~d));
}

BYTE Rop3_SDno(BYTE d, BYTE s, BYTE) { // 0xDD
    return static_cast<BYTE>(s | ~d);
}

BYTE Rop3_SDPxo(BYTE d, BYTE s, BYTE p) { // 0xDE
    return static_cast<BYTE>(s | (d ^ p));
}

BYTE Rop3_SDPano(BYTE d, BYTE s, BYTE p) { // 0xDF
    return static_cast<BYTE>(s | ~(d & p));
}

BYTE Rop3_PDSoa(BYTE d, BYTE s, BYTE p) { // 0xE0
    return static_cast<BYTE>(p & (d | s));
}

BYTE Rop3_PDSoxn(BYTE d, BYTE s, BYTE p) { // 0xE1
    return static_cast<BYTE>(~(p ^ (d | s)));
}

BYTE Rop3_DSPDxax(BYTE d, BYTE s, BYTE p) { // 0xE2
    // The counterpart of 0xB8 with D and P exchanged: the pattern is painted where S is 1 and the
    // page is kept where S is 0.
    return static_cast<BYTE>(d ^ (s & (p ^ d)));
}

BYTE Rop3_PSDPaoxn(BYTE d, BYTE s, BYTE p) { // 0xE3
    return static_cast<BYTE>(~(p ^ (s | (d & p))));
}

BYTE Rop3_SDPSxax(BYTE d, BYTE s, BYTE p) { // 0xE4
    // Selects by destination: P where D is 1, S where D is 0.
    return static_cast<BYTE>(s ^ (d & (p ^ s)));
}

BYTE Rop3_PDSPaoxn(BYTE d, BYTE s, BYTE p) { // 0xE5
    return static_cast<BYTE>(~(p ^ (d | (s & p))));
}

BYTE Rop3_SDPSanax(BYTE d, BYTE s, BYTE p) { // 0xE6
    return static_cast<BYTE>(s ^ (d & ~(p & s)));
}

BYTE Rop3_SPxPDxan(BYTE d, BYTE s, BYTE p) { // 0xE7
    // Clears a pixel only where P differs from both S and D.
    return static_cast<BYTE>(~((s ^ p) & (p ^ d)));
}

BYTE Rop3_SSPxDSxax(BYTE d, BYTE s, BYTE p) { // 0xE8
    // Majority vote of the three inputs: where S differs from both P and D it is flipped to their
    // common value, otherwise S already holds the majority.
    return static_cast<BYTE>(s ^ ((s ^ p) & (d ^ s)));
}

BYTE Rop3_DSPDSanaxxn(BYTE d, BYTE s, BYTE p) { // 0xE9
    // Clears a pixel only where exactly one of the three inputs is 1.
    return static_cast<BYTE>(~(d ^ (s ^ (p & ~(d & s)))));
}

BYTE Rop3_DPSao(BYTE d, BYTE s, BYTE p) { // 0xEA
    return static_cast<BYTE>(d | (p & s));
}

BYTE Rop3_DPSxno(BYTE d, BYTE s, BYTE p) { // 0xEB
    return static_cast<BYTE>(d | ~(p ^ s));
}

BYTE Rop3_SDPao(BYTE d, BYTE s, BYTE p) { // 0xEC
    return static_cast<BYTE>(s | (d & p));
}

BYTE Rop3_SDPxno(BYTE d, BYTE s, BYTE p) { // 0xED
    return static_cast<BYTE>(s | ~(d ^ p));
}

BYTE Rop3_DSo(BYTE d, BYTE s, BYTE) { // 0xEE
    return static_cast<BYTE>(d | s);
}

BYTE Rop3_SDPnoo(BYTE d, BYTE s, BYTE p) { // 0xEF
    return static_cast<BYTE>(s | (d | ~p));
}

BYTE Rop3_P(BYTE, BYTE, BYTE p) { // 0xF0
    // Takes the pattern alone, GDI's PATCOPY, so the destination and source bytes have no
    // influence.
    return p;
}

BYTE Rop3_PDSono(BYTE d, BYTE s, BYTE p) { // 0xF1
    return static_cast<BYTE>(p | ~(d | s));
}

BYTE Rop3_PDSnao(BYTE d, BYTE s, BYTE p) { // 0xF2
    return static_cast<BYTE>(p | (d & ~s));
}

BYTE Rop3_PSno(BYTE, BYTE s, BYTE p) { // 0xF3
    return static_cast<BYTE>(p | ~s);
}

BYTE Rop3_PSDnao(BYTE d, BYTE s, BYTE p) { // 0xF4
    return static_cast<BYTE>(p | (s & ~d));
}

BYTE Rop3_PDno(BYTE d, BYTE, BYTE p) { // 0xF5
    return static_cast<BYTE>(p | ~d);
}

BYTE Rop3_PDSxo(BYTE d, BYTE s, BYTE p) { // 0xF6
    return static_cast<BYTE>(p | (d ^ s));
}

BYTE Rop3_PDSano(BYTE d, BYTE s, BYTE p) { // 0xF7
    return static_cast<BYTE>(p | ~(d & s));
}

BYTE Rop3_PDSao(BYTE d, BYTE s, BYTE p) { // 0xF8
    return static_cast<BYTE>(p | (d & s));
}

BYTE Rop3_PDSxno(BYTE d, BYTE s, BYTE p) { // 0xF9
    return static_cast<BYTE>(p | ~(d ^ s));
}

BYTE Rop3_DPo(BYTE d, BYTE, BYTE p) { // 0xFA
    return static_cast<BYTE>(d | p);
}

BYTE Rop3_DPSnoo(BYTE d, BYTE s, BYTE p) { // 0xFB
    // GDI's PATPAINT: a pixel ends up 0 only where D and P are 0 and S is 1.
    return static_cast<BYTE>(d | (p | ~s));
}

BYTE Rop3_PSo(BYTE, BYTE s, BYTE p) { // 0xFC
    return static_cast<BYTE>(p | s);
}

BYTE Rop3_PSDnoo(BYTE d, BYTE s, BYTE p) { // 0xFD
    return static_cast<BYTE>(p | (s | ~d));
}

BYTE Rop3_DPSoo(BYTE d, BYTE s, BYTE p) { // 0xFE
    return static_cast<BYTE>(d | (p | s));
}

BYTE Rop3_1(BYTE, BYTE, BYTE) { // 0xFF
    // Ignores its inputs and sets all eight pixels. Code 0x00 uses this entry as well, at 0x7F,
    // and its complement clears them.
    return 0xFF;
}

} // namespace

// The position is the only link between code and function, so entries must not be reordered. Codes
// below 0x80 read the table mirrored, at 0x7F - code, because a code and its bitwise complement
// add up to 0xFF: 0x11 uses entry 0x6E, the function for 0xEE, and ~(D | S) results.
const Rop3Operator RopFunctions[128] = {
    Rop3_DPSaa,     Rop3_SPxDSxon, Rop3_DPSxna,    Rop3_SPDSnoaxn,   Rop3_SDPxna,  Rop3_PDSPnoaxn,
    Rop3_DSPDSoaxx, Rop3_PDSaxn,   Rop3_DSa,       Rop3_SDPSnaoxn,   Rop3_DSPnoa,  Rop3_DSPDxoxn,
    Rop3_SDPnoa,    Rop3_SDPSxoxn, Rop3_SSDxPDxax, Rop3_PDSanan,     Rop3_PDSxna,  Rop3_SDPSnoaxn,
    Rop3_DPSDPoaxx, Rop3_SPDaxn,   Rop3_PSDPSoaxx, Rop3_DPSaxn,      Rop3_DPSxx,   Rop3_PSDPSonoxx,
    Rop3_SDPSonoxn, Rop3_DSxn,     Rop3_DPSnax,    Rop3_SDPSoaxn,    Rop3_SPDnax,  Rop3_DSPDoaxn,
    Rop3_DSPDSaoxx, Rop3_PDSxan,   Rop3_DPa,       Rop3_PDSPnaoxn,   Rop3_DPSnoa,  Rop3_DPSDxoxn,
    Rop3_PDSPonoxn, Rop3_PDxn,     Rop3_DSPnax,    Rop3_PDSPoaxn,    Rop3_DPSoa,   Rop3_DPSoxn,
    Rop3_D,         Rop3_DPSono,   Rop3_SPDSxax,   Rop3_DPSDaoxn,    Rop3_DSPnao,  Rop3_DPno,
    Rop3_PDSnoa,    Rop3_PDSPxoxn, Rop3_SSPxDSxox, Rop3_SDPanan,     Rop3_PSDnax,  Rop3_DPSDoaxn,
    Rop3_DPSDPaoxx, Rop3_SDPxan,   Rop3_PSDPxax,   Rop3_DSPDaoxn,    Rop3_DPSnao,  Rop3_DSno,
    Rop3_SPDSanax,  Rop3_SDxPDxan, Rop3_DPSxo,     Rop3_DPSano,      Rop3_PSa,     Rop3_SPDSnaoxn,
    Rop3_SPDSonoxn, Rop3_PSxn,     Rop3_SPDnoa,    Rop3_SPDSxoxn,    Rop3_SDPnax,  Rop3_PSDPoaxn,
    Rop3_SDPoa,     Rop3_SPDoxn,   Rop3_DPSDxax,   Rop3_SPDSaoxn,    Rop3_S,       Rop3_SDPono,
    Rop3_SDPnao,    Rop3_SPno,     Rop3_PSDnoa,    Rop3_PSDPxoxn,    Rop3_PDSnax,  Rop3_SPDSoaxn,
    Rop3_SSPxPDxax, Rop3_DPSanan,  Rop3_PSDPSaoxx, Rop3_DPSxan,      Rop3_PDSPxax, Rop3_SDPSaoxn,
    Rop3_DPSDanax,  Rop3_SPxDSxan, Rop3_SPDnao,    Rop3_SDno,        Rop3_SDPxo,   Rop3_SDPano,
    Rop3_PDSoa,     Rop3_PDSoxn,   Rop3_DSPDxax,   Rop3_PSDPaoxn,    Rop3_SDPSxax, Rop3_PDSPaoxn,
    Rop3_SDPSanax,  Rop3_SPxPDxan, Rop3_SSPxDSxax, Rop3_DSPDSanaxxn, Rop3_DPSao,   Rop3_DPSxno,
    Rop3_SDPao,     Rop3_SDPxno,   Rop3_DSo,       Rop3_SDPnoo,      Rop3_P,       Rop3_PDSono,
    Rop3_PDSnao,    Rop3_PSno,     Rop3_PSDnao,    Rop3_PDno,        Rop3_PDSxo,   Rop3_PDSano,
    Rop3_PDSao,     Rop3_PDSxno,   Rop3_DPo,       Rop3_DPSnoo,      Rop3_PSo,     Rop3_PSDnoo,
    Rop3_DPSoo,     Rop3_1,
};

} // namespace tsgdi
