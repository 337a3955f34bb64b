/*
 * Matches file names against patterns with * and ?, ignoring case, by a loop that returns to the
 * latest star when a later character fails.
 */
#include "wildcard.h"

#include <cctype>
#include <string>

namespace tskernel {
namespace {

char Fold(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Iterative glob with one backtrack point: linear in practice, no recursion on hostile input.
bool Glob(std::string_view p, std::string_view s) {
    size_t pi = 0, si = 0, star = std::string_view::npos, mark = 0;
    while (si < s.size()) {
        if (pi < p.size() && (p[pi] == '?' || Fold(p[pi]) == Fold(s[si]))) {
            ++pi;
            ++si;
        } else if (pi < p.size() && p[pi] == '*') {
            // The star first stands for nothing; mark remembers where the text after it was tried.
            star = pi++;
            mark = si;
        } else if (star != std::string_view::npos) {
            // Lets the star swallow one more character and retries. For "*ab" on "aab", the try at
            // 0 fails on the second "a" and the try at 1 succeeds.
            pi = star + 1;
            si = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over can match the empty rest of the name.
    while (pi < p.size() && p[pi] == '*') {
        ++pi;
    }
    return pi == p.size();
}

} // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
    if (pattern == "*.*" || pattern == "*") {
        return true;
    }
    if (Glob(pattern, name)) {
        return true;
    }
    // For a name without a dot, "read*.*" is tried again as "read*", so it finds "readme".
    if (pattern.ends_with(".*") && name.find('.') == std::string_view::npos) {
        return Glob(pattern.substr(0, pattern.size() - 2), name);
    }
    return false;
}

} // namespace tskernel
