/*
 * Cuts source text into tokens on demand: a call to Next() skips blanks and comments, then picks
 * the token form from the first character. The position and line counter live in the Lexer and
 * only move forward, so a token cannot be read twice. String bodies are decoded from UTF-8 and
 * escapes into UTF-16 as they are read. An error comes back as a token carrying the message, and
 * it moves the position to the end, so the call after it yields End.
 */
#include "lexer.h"

#include <cctype>

namespace tsrc {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Code points from 0x10000 up need a surrogate pair: U+1F600 less 0x10000 is 0xF600, whose upper
// bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
void AppendCodePoint(std::u16string& out, uint32_t cp) {
    if (cp >= 0x10000) {
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

} // namespace

Token Lexer::Error(std::string message) {
    Token t;
    t.kind = Tok::Error;
    t.line = line_;
    t.ident = std::move(message);
    pos_ = s_.size();
    return t;
}

// Counts the newlines it passes, also inside block comments, so that later tokens report the right
// line. Reaching the end of the text is not an error here; Next() turns that into End.
bool Lexer::SkipSpaceAndComments(std::string& error) {
    while (pos_ < s_.size()) {
        const char c = s_[pos_];
        if (c == '\n') {
            ++line_;
            ++pos_;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            ++pos_;
        } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/') {
            while (pos_ < s_.size() && s_[pos_] != '\n')
                ++pos_;
        } else if (c == '/' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '*') {
            pos_ += 2;
            while (pos_ < s_.size() &&
                   !(s_[pos_] == '*' && pos_ + 1 < s_.size() && s_[pos_ + 1] == '/')) {
                if (s_[pos_] == '\n')
                    ++line_;
                ++pos_;
            }
            if (pos_ >= s_.size()) {
                error = "unterminated comment";
                return false;
            }
            pos_ += 2;
        } else {
            break;
        }
    }
    return true;
}

// Expects pos_ on the opening quote. On failure the whole token is replaced by the error token, so
// Next() can return t without looking at the result.
bool Lexer::ReadString(Token& t) {
    ++pos_; // opening quote
    while (true) {
        if (pos_ >= s_.size() || s_[pos_] == '\n') {
            t = Error("unterminated string");
            return false;
        }
        const unsigned char c = static_cast<unsigned char>(s_[pos_]);
        if (c == '"') {
            ++pos_;
            return true;
        }
        if (c == '\\') {
            if (pos_ + 1 >= s_.size()) {
                t = Error("unterminated string");
                return false;
            }
            const char e = s_[pos_ + 1];
            pos_ += 2;
            switch (e) {
            case '"':
                t.text.push_back(u'"');
                break;
            case '\\':
                t.text.push_back(u'\\');
                break;
            case 'n':
                t.text.push_back(u'\n');
                break;
            case 't':
                t.text.push_back(u'\t');
                break;
            case 'r':
                t.text.push_back(u'\r');
                break;
            case '0':
                t.text.push_back(u'\0');
                break;
            case 'x':
            case 'u': {
                const int digits = e == 'x' ? 2 : 4;
                uint32_t v = 0;
                // Takes exactly 2 or 4 digits, so "\x412" is the character 0x41 followed by the
                // digit 2. The value is stored as one UTF-16 unit without a surrogate check.
                for (int i = 0; i < digits; ++i) {
                    const int d = pos_ < s_.size() ? HexDigit(s_[pos_]) : -1;
                    if (d < 0) {
                        t = Error(std::string("\\") + e + " needs " + std::to_string(digits) +
                                  " hex digits");
                        return false;
                    }
                    v = v * 16 + static_cast<uint32_t>(d);
                    ++pos_;
                }
                t.text.push_back(static_cast<char16_t>(v));
                break;
            }
            default:
                t = Error(std::string("unknown escape \\") + e);
                return false;
            }
            continue;
        }
        // One UTF-8 sequence.
        uint32_t cp = 0;
        int extra = 0;
        // The lead byte tells how many continuation bytes follow and supplies the top bits: C3 A9
        // starts with 3, and (3 << 6) | 0x29 gives U+00E9.
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            t = Error("invalid UTF-8 in string");
            return false;
        }
        ++pos_;
        for (int i = 0; i < extra; ++i, ++pos_) {
            if (pos_ >= s_.size() || (static_cast<unsigned char>(s_[pos_]) & 0xC0) != 0x80) {
                t = Error("invalid UTF-8 in string");
                return false;
            }
            cp = (cp << 6) | (static_cast<unsigned char>(s_[pos_]) & 0x3F);
        }
        // The smallest value each length may encode, indexed by the number of extra bytes. It
        // rejects overlong forms: C0 80 decodes to 0, which is below 0x80.
        const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            t = Error("invalid UTF-8 in string");
            return false;
        }
        AppendCodePoint(t.text, cp);
    }
}

// The line is taken after the blanks are skipped, so it is where the token starts. A default Token
// is already End, which covers empty input.
Token Lexer::Next() {
    std::string error;
    if (!SkipSpaceAndComments(error))
        return Error(error);
    Token t;
    t.line = line_;
    if (pos_ >= s_.size())
        return t;
    const char c = s_[pos_];
    if (c == '"') {
        t.kind = Tok::String;
        ReadString(t);
        return t;
    }
    if (c >= '0' && c <= '9') {
        t.kind = Tok::Number;
        int base = 10;
        if (c == '0' && pos_ + 1 < s_.size() && (s_[pos_ + 1] == 'x' || s_[pos_ + 1] == 'X')) {
            base = 16;
            pos_ += 2;
        }
        const size_t start = pos_;
        uint64_t v = 0;
        while (pos_ < s_.size()) {
            const int d = HexDigit(s_[pos_]);
            // A hex letter in a decimal number stops the loop here and is then refused below, so
            // 12ab is an error and not two tokens.
            if (d < 0 || d >= base)
                break;
            v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
            // Checking after each digit keeps v within 32 bits, so the next multiplication cannot
            // overflow 64 bits.
            if (v > 0xFFFFFFFFull)
                return Error("number too large");
            ++pos_;
        }
        // Only a 0x prefix without digits gets here with nothing read.
        if (pos_ == start)
            return Error("bad number");
        // C suffixes such as UL are accepted and dropped. A leading 0 does not mean octal: 010 is
        // ten.
        while (pos_ < s_.size() &&
               (s_[pos_] == 'L' || s_[pos_] == 'l' || s_[pos_] == 'U' || s_[pos_] == 'u'))
            ++pos_;
        if (pos_ < s_.size() &&
            (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
            return Error("bad number");
        t.number = static_cast<int64_t>(v);
        return t;
    }
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
        t.kind = Tok::Ident;
        while (pos_ < s_.size() &&
               (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
            t.ident.push_back(s_[pos_++]);
        return t;
    }
    if (c == '{' || c == '}' || c == ',' || c == '|' || c == '-' || c == '(' || c == ')') {
        t.kind = Tok::Punct;
        t.punct = c;
        ++pos_;
        return t;
    }
    return Error(std::string("unexpected character '") + c + "'");
}

} // namespace tsrc
