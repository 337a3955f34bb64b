/*
 * Keeps one hive as a tree of keys and turns it into store text and back. Subkeys are found by
 * binary search, which works because AddSubkey inserts each name at its sorted place; values stay
 * in the order they were made and are searched one by one. SerializeHive walks the tree depth
 * first and escapes names, so that spaces and newlines can only be separators. ParseHive relies on
 * that to split the text, and rebuilds the tree through AddSubkey and FindValue. Pointers into the
 * tree hold only until the vector around them changes.
 */
#include "hive.h"

#include <algorithm>
#include <cctype>

namespace tsreg {
namespace {

// The cast matters for UTF-8 bytes above 0x7f: where char is signed they are negative, which
// std::toupper does not accept.
char Upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// Orders names as Windows lists subkeys: by their upper-case form.
bool NameLess(std::string_view a, std::string_view b) {
    // Folding to upper case decides where '_' (0x5f) goes: "ab" sorts before "a_" because 'B' is
    // 0x42, though 'b' (0x62) would come after it. SameName folds the same way, and the two must
    // stay in step for the searches to work.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(Upper(x)) < static_cast<unsigned char>(Upper(y));
    });
}

// Gives the match or, if there is none, the place where n belongs. Callers must therefore check
// for end() and then SameName before using the result as a hit.
auto LowerBound(std::vector<Key>& keys, std::string_view n) {
    return std::lower_bound(keys.begin(), keys.end(), n,
                            [](const Key& k, std::string_view v) { return NameLess(k.name, v); });
}

constexpr char kHex[] = "0123456789abcdef";

void Escape(std::string& out, std::string_view s) {
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        // A space becomes "%20" and '%' becomes "%25". The backslash passes through unchanged,
        // since it separates the components of a path.
        if (u < '!' || u > '~' || c == '%') {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else {
            out += c;
        }
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Strict inverse of Escape: a raw byte that Escape would have encoded is an error, as is a '%'
// without two hex digits. Digits are accepted in either case, though Escape writes lower case.
std::optional<std::string> Unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        auto u = static_cast<unsigned char>(s[i]);
        if (u < '!' || u > '~') {
            return std::nullopt;
        }
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must lie inside s: at i = 0, "%4" fails (2 >= 2) and "%41" passes (2 < 3).
        if (i + 2 >= s.size()) {
            return std::nullopt;
        }
        int hi = HexDigit(s[i + 1]);
        int lo = HexDigit(s[i + 2]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return out;
}

void SerializeKey(std::string& out, const Key& key, const std::string& path) {
    out += "key '";
    Escape(out, path);
    out += '\n';
    // Values go out before the subkeys because a value record carries no path: it belongs to the
    // nearest key line above it.
    for (const Value& v : key.values) {
        out += "value '";
        Escape(out, v.name);
        out += ' ';
        out += std::to_string(v.type);
        // The separating space is left out along with the data, because ParseHive rejects a fourth
        // field that is empty.
        if (!v.data.empty()) {
            out += ' ';
            for (uint8_t b : v.data) {
                out += kHex[b >> 4];
                out += kHex[b & 15];
            }
        }
        out += '\n';
    }
    for (const Key& sub : key.subkeys) {
        // The root has an empty path, so its children start without a leading backslash:
        // "Software", then "Software\Foo".
        SerializeKey(out, sub, path.empty() ? sub.name : path + "\\" + sub.name);
    }
}

// Splits a record into its space-separated fields.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t pos = 0;
    // The <= lets an empty line yield one empty field, so f[0] in ParseHive exists for every line.
    // Two spaces in a row yield an empty field between them, which keeps malformed records from
    // passing as good ones.
    while (pos <= line.size()) {
        size_t sp = line.find(' ', pos);
        if (sp == std::string_view::npos) {
            sp = line.size();
        }
        out.push_back(line.substr(pos, sp - pos));
        pos = sp + 1;
    }
    return out;
}

std::optional<std::string> QuotedName(std::string_view field) {
    if (field.empty() || field.front() != '\'') {
        return std::nullopt;
    }
    return Unescape(field.substr(1));
}

std::optional<DWORD> Decimal(std::string_view s) {
    // Ten digits are enough for 4294967295, the largest DWORD, and far too few to overflow the
    // 64-bit sum below.
    if (s.empty() || s.size() > 10) {
        return std::nullopt;
    }
    uint64_t n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    if (n > 0xFFFFFFFFull) {
        return std::nullopt;
    }
    return static_cast<DWORD>(n);
}

std::optional<std::vector<uint8_t>> HexBytes(std::string_view s) {
    if (s.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> out(s.size() / 2);
    for (size_t i = 0; i < out.size(); ++i) {
        int hi = HexDigit(s[2 * i]);
        int lo = HexDigit(s[2 * i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    return out;
}

} // namespace

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Upper(x) == Upper(y); });
}

Key* Key::Subkey(std::string_view n) {
    auto it = LowerBound(subkeys, n);
    return it != subkeys.end() && SameName(it->name, n) ? &*it : nullptr;
}

const Key* Key::Subkey(std::string_view n) const {
    // Casting const away is fine here because the other overload only searches and changes
    // nothing.
    return const_cast<Key*>(this)->Subkey(n);
}

// An existing key keeps the case it was created with, even if n is spelled differently. The
// reference returned is good until subkeys is next changed.
Key& Key::AddSubkey(std::string_view n) {
    auto it = LowerBound(subkeys, n);
    if (it != subkeys.end() && SameName(it->name, n)) {
        return *it;
    }
    Key key;
    key.name = std::string(n);
    return *subkeys.insert(it, std::move(key));
}

bool Key::RemoveSubkey(std::string_view n) {
    auto it = LowerBound(subkeys, n);
    if (it == subkeys.end() || !SameName(it->name, n)) {
        return false;
    }
    // The key owns its subkeys by value, so the whole subtree goes with it.
    subkeys.erase(it);
    return true;
}

Value* Key::FindValue(std::string_view n) {
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const Value& v) { return SameName(v.name, n); });
    return it == values.end() ? nullptr : &*it;
}

const Value* Key::FindValue(std::string_view n) const {
    return const_cast<Key*>(this)->FindValue(n);
}

bool Key::RemoveValue(std::string_view n) {
    auto it = std::find_if(values.begin(), values.end(),
                           [&](const Value& v) { return SameName(v.name, n); });
    if (it == values.end()) {
        return false;
    }
    values.erase(it);
    return true;
}

std::vector<std::string> SplitPath(std::string_view path) {
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t bs = path.find('\\', pos);
        if (bs == std::string_view::npos) {
            bs = path.size();
        }
        // Skips empty components, so "\a\\b\" gives "a" and "b", and an empty path gives no
        // components at all.
        if (bs > pos) {
            out.emplace_back(path.substr(pos, bs - pos));
        }
        pos = bs + 1;
    }
    return out;
}

// An empty path names root itself. Nothing is created on the way; the first missing component ends
// the search.
Key* FindKey(Key& root, std::span<const std::string> path) {
    Key* key = &root;
    for (const std::string& part : path) {
        key = key->Subkey(part);
        if (key == nullptr) {
            return nullptr;
        }
    }
    return key;
}

const Key* FindKey(const Key& root, std::span<const std::string> path) {
    return FindKey(const_cast<Key&>(root), path);
}

std::string SerializeHive(const Key& root) {
    std::string out = "tsreg 1\n";
    SerializeKey(out, root, "");
    out += "end\n";
    return out;
}

std::optional<Key> ParseHive(std::string_view text, std::string& error) {
    Key root;
    // Stays null until the first key line, which is how a value without a key is noticed.
    Key* current = nullptr;
    size_t lineNo = 0;
    size_t pos = 0;
    bool ended = false;
    auto fail = [&](const char* why) {
        error = "line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    while (pos < text.size()) {
        ++lineNo;
        size_t nl = text.find('\n', pos);
        if (nl == std::string_view::npos) {
            // Even the end line needs its newline, so a file cut off in the middle of a line is
            // caught here.
            return fail("the file ends inside a line");
        }
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (ended) {
            return fail("text after the end line");
        }
        if (lineNo == 1) {
            if (line != "tsreg 1") {
                return fail("not a registry store of format 1");
            }
            continue;
        }
        if (line == "end") {
            ended = true;
            continue;
        }
        std::vector<std::string_view> f = Fields(line);
        if (f[0] == "key" && f.size() == 2) {
            auto path = QuotedName(f[1]);
            if (!path) {
                return fail("bad key path");
            }
            // Each key line walks down from the root again, because inserting a subkey can move
            // its siblings and leave an older pointer dangling. Parents that are missing are
            // created on the way.
            current = &root;
            for (const std::string& part : SplitPath(*path)) {
                current = &current->AddSubkey(part);
            }
        } else if (f[0] == "value" && (f.size() == 3 || f.size() == 4)) {
            auto name = QuotedName(f[1]);
            auto type = Decimal(f[2]);
            auto data = f.size() == 4 ? HexBytes(f[3]) : std::make_optional(std::vector<uint8_t>());
            if (current == nullptr) {
                return fail("a value before any key");
            }
            if (!name || !type || !data || (f.size() == 4 && f[3].empty())) {
                return fail("bad value record");
            }
            // A name that occurs twice under a key, in whatever case, stays one value: the later
            // type and data win, while the first spelling and position are kept.
            if (Value* existing = current->FindValue(*name)) {
                existing->type = *type;
                existing->data = std::move(*data);
            } else {
                current->values.push_back(Value{std::move(*name), *type, std::move(*data)});
            }
        } else {
            return fail("unknown record");
        }
    }
    // Text of no length never enters the loop. It counts as damaged, unlike a store file that does
    // not exist.
    if (lineNo == 0) {
        return fail("empty file");
    }
    if (!ended) {
        return fail("no end line (the file is cut short)");
    }
    return root;
}

} // namespace tsreg
