// Windows command lines: splitting into arguments and building one back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tskernel {

// The program token: quoted ("C:\a b\x.exe" rest) or up to the first blank, unquoted.
std::string ProgramToken(std::string_view commandLine);

// The arguments after the program token, split by Windows' rules (quotes group, 2n
// backslashes before a quote give n, 2n+1 give n and a literal quote).
std::vector<std::string> ArgumentsAfterProgram(std::string_view commandLine);

// One argument quoted so that the rules above give it back.
std::string QuoteArgument(std::string_view argument);

} // namespace tskernel
