/*
 * Splits a command line into a program token and arguments, and quotes a single argument for the
 * way back. ProgramEnd finds the token under simpler rules, in which a backslash is an ordinary
 * character; ProgramToken cuts it out and ArgumentsAfterProgram starts where it stops.
 * QuoteArgument mirrors the splitter's backslash counting, so the two must change together.
 */
#include "command_line.h"

namespace tskernel {
namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t';
}

// Sets begin and end to the token without its quotes and returns where the rest starts: "C:\a
// b\x.exe" -v gives 1, 13 and 14. An unclosed quote runs to the end.
size_t ProgramEnd(std::string_view s, size_t& begin, size_t& end) {
    size_t i = 0;
    while (i < s.size() && Blank(s[i])) {
        ++i;
    }
    if (i < s.size() && s[i] == '"') {
        begin = i + 1;
        size_t close = s.find('"', begin);
        end = close == std::string_view::npos ? s.size() : close;
        return close == std::string_view::npos ? s.size() : close + 1;
    }
    begin = i;
    while (i < s.size() && !Blank(s[i])) {
        ++i;
    }
    end = i;
    return i;
}

} // namespace

std::string ProgramToken(std::string_view commandLine) {
    size_t begin = 0, end = 0;
    ProgramEnd(commandLine, begin, end);
    return std::string(commandLine.substr(begin, end - begin));
}

std::vector<std::string> ArgumentsAfterProgram(std::string_view commandLine) {
    size_t begin = 0, end = 0;
    size_t i = ProgramEnd(commandLine, begin, end);
    std::vector<std::string> args;
    std::string_view s = commandLine;
    for (;;) {
        while (i < s.size() && Blank(s[i])) {
            ++i;
        }
        if (i >= s.size()) {
            break;
        }
        std::string arg;
        bool quoted = false;
        while (i < s.size() && (quoted || !Blank(s[i]))) {
            if (s[i] == '\\') {
                size_t n = 0;
                while (i < s.size() && s[i] == '\\') {
                    ++n;
                    ++i;
                }
                if (i < s.size() && s[i] == '"') {
                    arg.append(n / 2, '\\');
                    // An even run leaves the quote for the next round to open or close a group; an
                    // odd one uses it up as text.
                    if (n % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    arg.append(n, '\\');
                }
            } else if (s[i] == '"') {
                if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
                    arg += '"'; // "" inside quotes is a literal quote
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
            } else {
                arg += s[i++];
            }
        }
        // Pushed even when empty, so "" passes an empty argument.
        args.push_back(std::move(arg));
    }
    return args;
}

std::string QuoteArgument(std::string_view argument) {
    // An empty argument needs quotes or it would vanish on splitting.
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string_view::npos) {
        return std::string(argument);
    }
    std::string out = "\"";
    size_t backslashes = 0;
    for (char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            out.append(backslashes * 2 + 1, '\\');
        } else {
            out.append(backslashes, '\\');
        }
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, '\\');
    out += '"';
    return out;
}

} // namespace tskernel
