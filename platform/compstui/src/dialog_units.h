// Dialog units as the dialog manager reckons them: a template font's base
// units (the average letter width and the line height).
#pragma once

#include "winuser.h"

#include <string>

namespace tscompstui {

struct BaseUnits {
    int x = 8; // a template without a font
    int y = 16;
};

// The font a template names (points, face; an empty face is MS Sans Serif).
HFONT TemplateFont(int points, const std::u16string& face);
BaseUnits FontBaseUnits(HFONT font);

inline int UnitsToX(int units, const BaseUnits& base) {
    return units * base.x / 4;
}
inline int UnitsToY(int units, const BaseUnits& base) {
    return units * base.y / 8;
}

} // namespace tscompstui
