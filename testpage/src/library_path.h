// The printer library's path: string 303 names it, and only a plain file
// name in the system directory is taken.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace nqtest {

// The system directory + "\" + fileName; nullopt when fileName is empty, ".",
// "..", holds a separator, a drive colon or a character Windows forbids in
// file names, or the path would not fit MAX_PATH.
std::optional<std::string> LibraryPath(std::string_view fileName);

} // namespace nqtest
