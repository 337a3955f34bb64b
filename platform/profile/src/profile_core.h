// The profile calls on UTF-8 strings; the A and W entry points wrap these.
#pragma once

#include "wintypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace tsprofile {

using OptText = std::optional<std::string>; // nullopt stands for a NULL pointer

// What a string query found: one value, or a list whose every item ends in a NUL.
struct Found {
    std::string text;
    bool isList;
};

Found QueryString(const OptText& section, const OptText& key, const OptText& def,
                  const OptText& file);
UINT QueryInt(const OptText& section, const OptText& key, INT def, const OptText& file);
bool WriteString(const OptText& section, const OptText& key, const OptText& value,
                 const OptText& file);
Found QuerySection(const OptText& section, const OptText& file);
Found QuerySectionNames(const OptText& file);
// lines: the NUL-separated list as given, nullopt for NULL.
bool WriteSection(const OptText& section, const std::optional<std::string_view>& lines,
                  const OptText& file);

// The value of a profile integer: a leading signed decimal number, wrapping at 32 bits.
UINT ParseProfileInt(std::string_view value);

// Copies a value or list into a caller's buffer with the profile calls' bounds:
// always NUL-terminated (lists doubly), a truncated value gives size - 1, a
// truncated list size - 2.
template <class Ch>
DWORD CopyOut(std::basic_string_view<Ch> text, bool isList, Ch* out, DWORD size) {
    if (out == nullptr || size == 0) {
        return 0;
    }
    if (!isList) {
        size_t n = text.size() < size ? text.size() : size - 1;
        text.copy(out, n);
        out[n] = 0;
        return static_cast<DWORD>(n);
    }
    if (text.size() + 1 <= size) {
        text.copy(out, text.size());
        out[text.size()] = 0;
        if (text.empty() && size >= 2) {
            out[1] = 0;
        }
        return static_cast<DWORD>(text.size());
    }
    if (size < 2) {
        out[0] = 0;
        return 0;
    }
    text.copy(out, size - 2);
    out[size - 2] = 0;
    out[size - 1] = 0;
    return size - 2;
}

} // namespace tsprofile
