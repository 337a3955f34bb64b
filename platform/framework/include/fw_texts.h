// The framework's own texts: what it says when a document cannot be opened,
// read or saved. They are built in, so no resource module needs them.
#pragma once

namespace fwtext {

inline constexpr char kOpenFailed[] = "The document could not be opened.";
inline constexpr char kLoadFailed[] = "The document could not be read: the file is damaged or "
                                      "not a document of this program.";
inline constexpr char kSaveFailed[] = "The document could not be saved.";

} // namespace fwtext
