// An INI file held as its lines, so that an edit keeps everything it does not touch.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tsprofile {

class IniDocument {
  public:
    // Any bytes parse: lines that are neither sections, keys nor comments are
    // kept as they are and read as keys without a value when inside a section.
    static IniDocument Parse(std::string_view content);
    std::string Serialize() const;

    // Lookups take the first section of the name and its first key of the
    // name, both without regard to case. Values are trimmed, and one pair of
    // surrounding quotes is removed.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;
    std::vector<std::string> SectionNames() const;
    std::vector<std::string> KeyNames(std::string_view section) const;
    // The section's keys as "key=value" lines (value trimmed, quotes kept).
    std::vector<std::string> SectionLines(std::string_view section) const;

    // Edits; each returns whether the document changed.
    bool SetValue(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    bool DeleteSection(std::string_view section);
    bool ReplaceSection(std::string_view section, std::span<const std::string> lines);

  private:
    enum class Kind { Blank, Comment, Section, Key };
    struct Line {
        Kind kind;
        std::string text;  // as read, without the line ending
        std::string eol;   // "\r\n", "\n", or "" for a last line without one
        std::string name;  // section or key name, trimmed
        std::string value; // key value, trimmed
    };
    static Line MakeLine(std::string text, std::string eol);
    // Index of the first header of the section, or npos.
    size_t FindSection(std::string_view section) const;
    // One past the last line of the section that starts at header.
    size_t SectionEnd(size_t header) const;
    void Insert(size_t at, std::string text);
    void Append(std::string text);

    std::vector<Line> lines_;
    std::string eol_ = "\r\n"; // what new lines end with: the file's own style
};

} // namespace tsprofile
