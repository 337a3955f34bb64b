// The artwork of the shipped sheets: the instruction sheets show the stack of
// printed paper and how to turn it for its second side; the blank pages are
// empty.
#pragma once

#include "winddi.h"

#include "ts_engine.h"

namespace tssheets {

// How the stack is turned: around its long edge (a book) or its short edge
// (a report), and whether it goes back printed side up or down.
struct Turn {
    bool longEdge = true;
    bool faceUp = true;
};

// Draws the instruction picture on the page surface with the driver's
// DrvBitBlt. False when the driver refused a drawing call.
bool DrawTurnPicture(const tsengine::Driver& driver, SURFOBJ* pso, Turn turn);

} // namespace tssheets
