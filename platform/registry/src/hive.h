// One hive in memory: a tree of keys with their values, and its store file format.
//
// The store file of a hive is text, one record a line, every line ending in "\n":
//
//   tsreg 1                       the format and its version; always the first line
//   key '<path>                   a key: its path from the hive's root, components
//                                 joined by '\' ("key '" alone is the root itself)
//   value '<name> <type> <data>   a value of the key above it: the type in decimal,
//                                 the data as hex pairs (nothing after the type
//                                 when there is no data)
//   end                           always the last line; a file without it is damaged
//
// In paths and names every byte outside '!'..'~', and '%' itself, is written as
// %XX; the quote only marks where a name starts, so that an empty name shows.
// Keys come parents first, subkeys in name order, values in the order they were
// made. String data is stored as Windows stores it, UTF-16 little-endian. Any
// line that does not read as one of these makes the whole file damaged.
#pragma once

#include "wintypes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tsreg {

struct Value {
    std::string name; // UTF-8, as first written
    DWORD type = 0;
    std::vector<uint8_t> data;
};

struct Key {
    std::string name; // UTF-8, as created
    std::vector<Value> values;
    std::vector<Key> subkeys; // kept in order of their names without regard to case

    Key* Subkey(std::string_view n);
    const Key* Subkey(std::string_view n) const;
    Key& AddSubkey(std::string_view n); // the existing one when there is one
    bool RemoveSubkey(std::string_view n);
    Value* FindValue(std::string_view n);
    const Value* FindValue(std::string_view n) const;
    bool RemoveValue(std::string_view n);
};

// Names compare without regard to (ASCII) case.
bool SameName(std::string_view a, std::string_view b);

// The components of a path, split at '\'; empty components are dropped.
std::vector<std::string> SplitPath(std::string_view path);

// The key at path below root, or nullptr.
const Key* FindKey(const Key& root, std::span<const std::string> path);
Key* FindKey(Key& root, std::span<const std::string> path);

std::string SerializeHive(const Key& root);
// nullopt when the text is damaged; error says where and why.
std::optional<Key> ParseHive(std::string_view text, std::string& error);

} // namespace tsreg
