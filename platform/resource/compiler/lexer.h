// Tokens of the resource source language.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tsrc {

enum class Tok { End, Number, String, Ident, Punct, Error };

struct Token {
    Tok kind = Tok::End;
    int line = 1;
    int64_t number = 0;
    std::u16string text; // String: the decoded text
    std::string ident;   // Ident: the word; Error: the message
    char punct = 0;
};

// Splits UTF-8 source text into tokens. Comments are // to the end of the
// line and /* ... */. Strings take the C escapes \" \\ \n \t \r \0,
// \xNN (the character U+00NN) and \uNNNN.
class Lexer {
  public:
    explicit Lexer(std::string_view text) : s_(text) {}
    Token Next();

  private:
    bool SkipSpaceAndComments(std::string& error);
    Token Error(std::string message);
    bool ReadString(Token& t);

    std::string_view s_;
    size_t pos_ = 0;
    int line_ = 1;
};

} // namespace tsrc
