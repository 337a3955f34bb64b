// The stock icons and cursors that LoadIcon and LoadCursor give for a NULL module.
#pragma once

#include "ts_resfile.h"

#include <optional>

namespace tsres {

// nullopt for an id that names no stock image.
std::optional<CursorImage> StockImage(bool cursor, const ResId& id);

} // namespace tsres
