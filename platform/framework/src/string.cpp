/*
 * Implements the string class over a std::string. The slicing methods clamp their arguments and
 * return new strings, while the searches answer -1 for a start out of range or no match. GetBuffer
 * and ReleaseBuffer belong together: the caller writes into the text between them, and the second
 * call sets the final length.
 */
#include "fw_string.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

int CString::Compare(const char* other) const {
    // A null argument compares like an empty string.
    return std::strcmp(text_.c_str(), other ? other : "");
}

int CString::CompareNoCase(const char* other) const {
    return ::strcasecmp(text_.c_str(), other ? other : "");
}

CString CString::Left(int count) const {
    return CString(std::string_view(text_).substr(0, static_cast<size_t>(std::max(count, 0))));
}

CString CString::Mid(int first, int count) const {
    // substr throws when the start lies beyond the end, so the start is clamped: from 5 in "abc"
    // becomes 3 and gives an empty string.
    size_t from = static_cast<size_t>(std::clamp(first, 0, GetLength()));
    // A negative count means everything up to the end.
    size_t n = count < 0 ? std::string::npos : static_cast<size_t>(count);
    return CString(std::string_view(text_).substr(from, n));
}

CString CString::Right(int count) const {
    size_t n = static_cast<size_t>(std::clamp(count, 0, GetLength()));
    // For "abcde" and a count of 2 the slice starts at 5 - 2 = 3 and gives "de".
    return CString(std::string_view(text_).substr(text_.size() - n));
}

int CString::Find(char c, int start) const {
    // A start equal to the length is allowed and simply finds no character.
    if (start < 0 || start > GetLength()) {
        return -1;
    }
    auto at = text_.find(c, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::Find(const char* sub, int start) const {
    if (start < 0 || start > GetLength() || sub == nullptr) {
        return -1;
    }
    auto at = text_.find(sub, static_cast<size_t>(start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char c) const {
    auto at = text_.rfind(c);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

void CString::MakeUpper() {
    for (auto& c : text_) {
        // toupper is undefined for negative values other than EOF, which a signed char above 127
        // would become without the cast.
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
}

void CString::MakeLower() {
    for (auto& c : text_) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
}

void CString::TrimLeft() {
    auto first =
        std::find_if(text_.begin(), text_.end(), [](unsigned char c) { return !std::isspace(c); });
    text_.erase(text_.begin(), first);
}

void CString::TrimRight() {
    while (!text_.empty() && std::isspace(static_cast<unsigned char>(text_.back()))) {
        text_.pop_back();
    }
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(const char* format, va_list args) {
    // The first vsnprintf only measures, but it uses up its argument list; the copy leaves the
    // original for the second pass.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) {
        text_.clear();
        return;
    }
    // One byte more than the measured length holds the terminating zero, which the later resize
    // cuts off.
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), format, args);
    out.resize(static_cast<size_t>(n));
    // The text is replaced only after both passes, so an argument may point into this very string.
    text_ = std::move(out);
}

char* CString::GetBuffer(int minLength) {
    // The buffer is never shorter than the present text, so a small minLength cuts nothing off.
    size_t want = static_cast<size_t>(std::max(minLength, GetLength()));
    text_.resize(want);
    return text_.data();
}

void CString::ReleaseBuffer(int newLength) {
    if (newLength < 0) {
        // A negative length means the text ends at the first zero byte, which drops the padding
        // that GetBuffer added.
        text_.resize(std::strlen(text_.c_str()));
    } else {
        // The length can only shrink here; a value beyond the buffer is limited to its size.
        text_.resize(std::min(static_cast<size_t>(newLength), text_.size()));
    }
}
