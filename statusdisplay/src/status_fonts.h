// The status display's three fonts, made from strings 8100 to 8106 of the
// resource module (face, heights, widths and weights as decimal texts):
// F1 labels and status and help texts, F2 job values and the large buttons,
// F3 the slide buttons. They live as long as the window.
#pragma once

#include "wingdi.h"

class StatusFonts {
  public:
    StatusFonts() = default;
    ~StatusFonts();
    StatusFonts(const StatusFonts&) = delete;
    StatusFonts& operator=(const StatusFonts&) = delete;

    // False only when neither F1 nor F2 could be made.
    bool Create(HMODULE resources);
    HFONT f1 = nullptr;
    HFONT f2 = nullptr;
    HFONT f3 = nullptr;
};

// The caption top of BACK, NEXT, PLAY, PLAY2S and QUIT for string 8105 read
// as a number: 4 for 13, 5 for 11 and 12, else 3.
int SlideCaptionTop(int f3Height);
