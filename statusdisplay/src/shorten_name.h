// Shortening of a document name too wide for its field: a path keeps its
// last parts behind "...", a plain name its head before "...".
#pragma once

#include <functional>
#include <string>

using TextWidth = std::function<int(const std::string&)>;

// A name with a blank, or narrower than fieldWidth, is kept. A name without a
// backslash becomes the longest head followed by "..." that fits (at least
// "..."); a path is tried from the first backslash onwards as "..." + the rest,
// one backslash further each time, and the last try is kept when none fits.
std::string ShortenName(const std::string& name, int fieldWidth, const TextWidth& width);
