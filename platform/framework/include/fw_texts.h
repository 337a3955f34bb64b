// The framework's own texts: what it says when a document cannot be opened,
// read or saved, or a dialog field holds what it cannot take. They are built
// in, so no resource module needs them.
#pragma once

namespace fwtext {

inline constexpr char kOpenFailed[] = "The document could not be opened.";
inline constexpr char kLoadFailed[] = "The document could not be read: the file is damaged or "
                                      "not a document of this program.";
inline constexpr char kSaveFailed[] = "The document could not be saved.";
// What a dialog's data exchange says of a field it cannot take.
inline constexpr char kParseInt[] = "Please enter an integer.";
inline constexpr char kParseUInt[] = "Please enter a positive integer.";
inline constexpr char kMaxChars[] = "Please enter no more than %d characters.";
inline constexpr char kRangeInt[] = "Please enter an integer between %ld and %ld.";
inline constexpr char kRangeUInt[] = "Please enter an integer between %lu and %lu.";

} // namespace fwtext
