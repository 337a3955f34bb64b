/*
 * Holds an INI text as a list of classified lines and runs lookups and edits on that list. Parse
 * cuts the input into lines and MakeLine classifies them; Serialize joins the stored texts and
 * endings again, so an unedited document comes back byte for byte. Lookups and edits of a section
 * find its header with FindSection and its limit with SectionEnd. Positions shift when lines are
 * inserted or erased, so they are worked out anew after such a step.
 */
#include "ini_document.h"

#include <algorithm>
#include <cctype>

namespace tsprofile {
namespace {

constexpr size_t npos = std::string::npos;

bool IsBlank(char c) {
    // A carriage return counts as blank because Parse moves only the one directly before a line
    // feed into the line ending; others stay in the text.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter for bytes above 127: a negative char passed to tolower is
               // undefined behaviour.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string Unquote(std::string_view v) {
    // The size test keeps a lone quote, which is both first and last character, from counting as a
    // pair. "a" in matching quotes gives a, while mismatched quotes stay.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        v = v.substr(1, v.size() - 2);
    }
    return std::string(v);
}

} // namespace

IniDocument::Line IniDocument::MakeLine(std::string text, std::string eol) {
    Line line{Kind::Blank, std::move(text), std::move(eol), {}, {}};
    // The view is taken from line.text because the parameter has already been moved from. Trimming
    // affects only the view; the stored text keeps its blanks for Serialize.
    std::string_view t = Trim(line.text);
    if (t.empty()) {
        return line;
    }
    if (t.front() == ';') {
        line.kind = Kind::Comment;
    } else if (t.front() == '[') {
        line.kind = Kind::Section;
        t.remove_prefix(1);
        // Without a closing bracket find returns npos and the rest of the line is the name, so
        // "[Port" is read as section Port.
        line.name = std::string(Trim(t.substr(0, t.find(']'))));
    } else {
        line.kind = Kind::Key;
        size_t eq = t.find('=');
        // Only the first '=' splits: "a = b=c" gives the name a and the value b=c. With no '=' the
        // whole trimmed line is the name.
        line.name = std::string(Trim(t.substr(0, eq)));
        line.value = eq == npos ? std::string() : std::string(Trim(t.substr(eq + 1)));
    }
    return line;
}

IniDocument IniDocument::Parse(std::string_view content) {
    IniDocument doc;
    size_t crlf = 0;
    size_t lf = 0;
    size_t pos = 0;
    while (pos < content.size()) {
        size_t nl = content.find('\n', pos);
        std::string_view text = content.substr(pos, nl == npos ? npos : nl - pos);
        std::string eol;
        if (nl != npos) {
            if (!text.empty() && text.back() == '\r') {
                text.remove_suffix(1);
                eol = "\r\n";
                ++crlf;
            } else {
                eol = "\n";
                ++lf;
            }
        }
        doc.lines_.push_back(MakeLine(std::string(text), std::move(eol)));
        // A text that ends in a line feed stops the loop here without adding an empty last line.
        // "a\nb" gives two lines, the second with an empty ending.
        pos = nl == npos ? content.size() : nl + 1;
    }
    // A tie, including an empty text, keeps the CRLF default for new lines.
    if (lf > crlf) {
        doc.eol_ = "\n";
    }
    return doc;
}

std::string IniDocument::Serialize() const {
    std::string out;
    for (const Line& line : lines_) {
        out += line.text;
        out += line.eol;
    }
    return out;
}

size_t IniDocument::FindSection(std::string_view section) const {
    section = Trim(section);
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section && EqualNoCase(lines_[i].name, section)) {
            return i;
        }
    }
    return npos;
}

// The range is half open, so a header on the last line gives lines_.size() and an empty section.
size_t IniDocument::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < lines_.size() && lines_[i].kind != Kind::Section) {
        ++i;
    }
    return i;
}

void IniDocument::Insert(size_t at, std::string text) {
    // The line before a new one must end, or the two would run together.
    if (at > 0 && lines_[at - 1].eol.empty()) {
        lines_[at - 1].eol = eol_;
    }
    // Going through MakeLine classifies the new line as if it had been read, so later lookups find
    // it without parsing again.
    lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(at),
                  MakeLine(std::move(text), eol_));
}

void IniDocument::Append(std::string text) {
    Insert(lines_.size(), std::move(text));
}

std::optional<std::string> IniDocument::Value(std::string_view section,
                                              std::string_view key) const {
    size_t header = FindSection(section);
    if (header == npos) {
        return std::nullopt;
    }
    key = Trim(key);
    for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
        if (lines_[i].kind == Kind::Key && EqualNoCase(lines_[i].name, key)) {
            // Quotes come off only in this result; the stored value keeps them, as SectionLines
            // needs.
            return Unquote(lines_[i].value);
        }
    }
    return std::nullopt;
}

std::vector<std::string> IniDocument::SectionNames() const {
    std::vector<std::string> names;
    for (const Line& line : lines_) {
        // A section name repeated in any case is listed once, in its first spelling: [A] and [a]
        // give A. KeyNames does not filter repeats.
        if (line.kind == Kind::Section &&
            std::none_of(names.begin(), names.end(),
                         [&](const std::string& n) { return EqualNoCase(n, line.name); })) {
            names.push_back(line.name);
        }
    }
    return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
    std::vector<std::string> names;
    size_t header = FindSection(section);
    if (header == npos) {
        return names;
    }
    for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
        if (lines_[i].kind == Kind::Key) {
            names.push_back(lines_[i].name);
        }
    }
    return names;
}

std::vector<std::string> IniDocument::SectionLines(std::string_view section) const {
    std::vector<std::string> out;
    size_t header = FindSection(section);
    if (header == npos) {
        return out;
    }
    for (size_t i = header + 1, end = SectionEnd(header); i < end; ++i) {
        if (lines_[i].kind == Kind::Key) {
            const std::string& text = lines_[i].text;
            // The text is searched for '=' because an empty value alone cannot tell the line "k"
            // from "k=".
            out.push_back(text.find('=') == npos ? lines_[i].name
                                                 : lines_[i].name + "=" + lines_[i].value);
        }
    }
    return out;
}

bool IniDocument::SetValue(std::string_view section, std::string_view key, std::string_view value) {
    key = Trim(key);
    size_t header = FindSection(section);
    if (header == npos) {
        // Sets the new section apart with an empty line, unless the document is empty or already
        // ends in a blank one.
        if (!lines_.empty() && lines_.back().kind != Kind::Blank) {
            Append("");
        }
        Append("[" + std::string(Trim(section)) + "]");
        Append(std::string(key) + "=" + std::string(value));
        return true;
    }
    size_t end = SectionEnd(header);
    size_t last = header; // new keys go after the section's last key
    for (size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind != Kind::Key) {
            continue;
        }
        if (EqualNoCase(lines_[i].name, key)) {
            // The key keeps the spelling it has in the file, but blanks around '=' are lost.
            // Setting "a = 1" to 1 therefore writes "a=1" and counts as a change, since whole
            // texts are compared.
            std::string text = lines_[i].name + "=" + std::string(value);
            if (text == lines_[i].text) {
                return false;
            }
            // Reusing the old ending leaves a last line without a line feed as it was.
            lines_[i] = MakeLine(std::move(text), lines_[i].eol);
            return true;
        }
        last = i;
    }
    // With no keys yet, last is still the header and the key goes directly below it. With a header
    // at 0, a key at 1 and a blank at 2, the new key goes in at 2, ahead of the blank.
    Insert(last + 1, std::string(key) + "=" + std::string(value));
    return true;
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    size_t header = FindSection(section);
    if (header == npos) {
        return false;
    }
    key = Trim(key);
    auto first = lines_.begin() + static_cast<std::ptrdiff_t>(header + 1);
    auto last = lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header));
    // Removes each match in the section, not just the first, or a repeated key would show through
    // in the next lookup.
    auto keep = std::remove_if(first, last, [&](const Line& l) {
        return l.kind == Kind::Key && EqualNoCase(l.name, key);
    });
    if (keep == last) {
        return false;
    }
    lines_.erase(keep, last);
    return true;
}

bool IniDocument::DeleteSection(std::string_view section) {
    bool changed = false;
    // Sections that repeat the name go too, with their comments and blank lines. The search
    // restarts after each erase because the indexes have moved.
    for (size_t header = FindSection(section); header != npos; header = FindSection(section)) {
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
                     lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
        changed = true;
    }
    return changed;
}

bool IniDocument::ReplaceSection(std::string_view section, std::span<const std::string> lines) {
    // Taking keys out and putting the same ones back can give the same bytes, so the result is
    // decided by comparing the whole text before and after.
    std::string before = Serialize();
    size_t header = FindSection(section);
    if (header == npos) {
        if (!lines_.empty() && lines_.back().kind != Kind::Blank) {
            Append("");
        }
        Append("[" + std::string(Trim(section)) + "]");
        header = lines_.size() - 1;
    } else {
        auto first = lines_.begin() + static_cast<std::ptrdiff_t>(header + 1);
        auto last = lines_.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header));
        // Only keys are removed; comments and blank lines stay and end up below the new keys.
        lines_.erase(std::remove_if(first, last, [](const Line& l) { return l.kind == Kind::Key; }),
                     last);
    }
    for (size_t i = 0; i < lines.size(); ++i) {
        // Adding i keeps the caller's order: with the header at 4, the lines go in at 5, 6 and so
        // on.
        Insert(header + 1 + i, lines[i]);
    }
    return Serialize() != before;
}

} // namespace tsprofile
