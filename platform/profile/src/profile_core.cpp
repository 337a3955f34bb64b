/*
 * Carries out profile queries and writes on optional strings, leaving caller buffers to others. A
 * query loads the file with ReadProfile and returns the text together with a mark for lists. A
 * write first refuses names and values that would break the line format, then passes UpdateProfile
 * an edit that reports whether the document changed. An absent argument differs from an empty one,
 * since it can select a listing or a deletion.
 */
#include "profile_core.h"

#include "profile_file.h"

#include <vector>

namespace tsprofile {
namespace {

// Each item gets its own NUL, the last one too: a and b give four characters. The extra NUL that
// closes a list is not part of the result.
std::string JoinList(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) {
        out += item;
        out += '\0';
    }
    return out;
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Names and values that would read back as something else once written
// (a line break starts a new line, a key that opens with '[' or ';' reads as a
// section or a comment) are refused rather than written.
bool WritableSection(std::string_view s) {
    return !HasLineBreak(s) && s.find(']') == std::string_view::npos;
}

bool WritableKey(std::string_view k) {
    size_t first = k.find_first_not_of(" \t");
    // A key of blanks only is refused, and that test has to come before k[first] is read.
    return !HasLineBreak(k) && k.find('=') == std::string_view::npos &&
           first != std::string_view::npos && k[first] != '[' && k[first] != ';';
}

} // namespace

UINT ParseProfileInt(std::string_view value) {
    size_t i = value.find_first_not_of(" \t");
    if (i == std::string_view::npos) {
        return 0;
    }
    bool negative = false;
    if (value[i] == '-' || value[i] == '+') {
        negative = value[i] == '-';
        ++i;
    }
    UINT n = 0;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        // Unsigned arithmetic makes an overlong number wrap around, where a signed overflow would
        // be undefined.
        n = n * 10u + static_cast<UINT>(value[i] - '0');
    }
    return negative ? 0u - n : n;
}

Found QueryString(const OptText& section, const OptText& key, const OptText& def,
                  const OptText& file) {
    auto doc = ReadProfile(file);
    // The section is tested first, so a NULL section lists sections even when a key is given.
    // Lists ignore the default: a missing file gives an empty one.
    if (!section) {
        return {doc ? JoinList(doc->SectionNames()) : std::string(), true};
    }
    if (!key) {
        return {doc ? JoinList(doc->KeyNames(*section)) : std::string(), true};
    }
    if (doc) {
        // A key that is present with an empty value returns that empty text, not the default;
        // QueryInt treats the same case as absent.
        if (auto value = doc->Value(*section, *key)) {
            return {*value, false};
        }
    }
    // As on Windows, trailing blanks of the default are dropped.
    std::string d = def.value_or("");
    // "ab  " is cut from index 2. If there is nothing but spaces, npos + 1 wraps to 0 and the
    // whole string goes.
    d.erase(d.find_last_not_of(' ') + 1);
    return {d, false};
}

UINT QueryInt(const OptText& section, const OptText& key, INT def, const OptText& file) {
    if (!section || !key) {
        return static_cast<UINT>(def);
    }
    auto doc = ReadProfile(file);
    auto value = doc ? doc->Value(*section, *key) : std::nullopt;
    if (!value || value->empty()) {
        return static_cast<UINT>(def);
    }
    return ParseProfileInt(*value);
}

bool WriteString(const OptText& section, const OptText& key, const OptText& value,
                 const OptText& file) {
    if (!section) {
        // All three NULL asks Windows to flush its cache; there is none here.
        return !key && !value;
    }
    // Checked before UpdateProfile, so a refused write never reaches the file.
    if (!WritableSection(*section) || (key && !WritableKey(*key)) ||
        (value && HasLineBreak(*value))) {
        return false;
    }
    return UpdateProfile(file, [&](IniDocument& doc) {
        if (!key) {
            return doc.DeleteSection(*section);
        }
        if (!value) {
            return doc.DeleteKey(*section, *key);
        }
        return doc.SetValue(*section, *key, *value);
    });
}

Found QuerySection(const OptText& section, const OptText& file) {
    auto doc = ReadProfile(file);
    if (!doc || !section) {
        return {std::string(), true};
    }
    return {JoinList(doc->SectionLines(*section)), true};
}

Found QuerySectionNames(const OptText& file) {
    auto doc = ReadProfile(file);
    return {doc ? JoinList(doc->SectionNames()) : std::string(), true};
}

bool WriteSection(const OptText& section, const std::optional<std::string_view>& lines,
                  const OptText& file) {
    if (!section || !WritableSection(*section)) {
        return false;
    }
    std::vector<std::string> items;
    if (lines) {
        for (size_t pos = 0; pos < lines->size();) {
            size_t end = lines->find('\0', pos);
            // Without a closing NUL, end is npos and substr clips the oversized count to what is
            // left. An empty item has an empty name and refuses the whole list.
            std::string_view item = lines->substr(pos, end - pos);
            std::string_view name = item.substr(0, item.find('='));
            if (HasLineBreak(item) || !WritableKey(name)) {
                return false;
            }
            items.emplace_back(item);
            pos = end == std::string_view::npos ? lines->size() : end + 1;
        }
    }
    return UpdateProfile(file, [&](IniDocument& doc) {
        // An empty list still keeps or creates the section header, while an absent one removes the
        // section.
        return lines ? doc.ReplaceSection(*section, items) : doc.DeleteSection(*section);
    });
}

} // namespace tsprofile
