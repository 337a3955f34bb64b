// Logical palettes. Surfaces hold colours, so a palette only keeps its entries.
#pragma once

#include "objects.h"

#include <vector>

namespace tsgdi {

struct Palette : GdiObject {
    static constexpr Kind kKind = Kind::Palette;
    Kind kind() const override { return kKind; }
    std::vector<PALETTEENTRY> entries;
};

// The 20 colours of the default palette.
std::vector<PALETTEENTRY> DefaultPaletteEntries();

} // namespace tsgdi
