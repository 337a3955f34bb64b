// CString: the framework's text, narrow (UTF-8, the system's ANSI code page).
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "winres.h" // LoadString names LoadStringA here, as for every caller
#include "wintypes.h"

class CString {
  public:
    CString() = default;
    CString(const char* text) : text_(text ? text : "") {}
    CString(std::string_view text) : text_(text) {}
    CString(char c, int repeat) : text_(repeat > 0 ? static_cast<size_t>(repeat) : 0, c) {}

    int GetLength() const { return static_cast<int>(text_.size()); }
    BOOL IsEmpty() const { return text_.empty(); }
    void Empty() { text_.clear(); }
    operator const char*() const { return text_.c_str(); }
    const std::string& str() const { return text_; }
    char GetAt(int i) const { return text_.at(static_cast<size_t>(i)); }

    CString& operator=(const char* text) {
        text_ = text ? text : "";
        return *this;
    }
    CString& operator+=(const CString& more) {
        text_ += more.text_;
        return *this;
    }
    CString& operator+=(const char* more) {
        text_ += more ? more : "";
        return *this;
    }
    CString& operator+=(char c) {
        text_ += c;
        return *this;
    }
    friend CString operator+(CString a, const CString& b) { return a += b; }
    friend CString operator+(CString a, const char* b) { return a += b; }
    friend CString operator+(const char* a, const CString& b) { return CString(a) += b; }
    friend bool operator==(const CString& a, const CString& b) { return a.text_ == b.text_; }
    friend bool operator==(const CString& a, const char* b) { return a.text_ == (b ? b : ""); }

    int Compare(const char* other) const;
    int CompareNoCase(const char* other) const;
    CString Left(int count) const;
    CString Mid(int first, int count = -1) const;
    CString Right(int count) const;
    int Find(char c, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char c) const;
    void MakeUpper();
    void MakeLower();
    void TrimLeft();
    void TrimRight();

    // printf-style formatting; the result replaces the text.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* format, va_list args);

    // A writable buffer of at least minLength characters for Win32 calls;
    // ReleaseBuffer takes the text up to its terminator (or newLength).
    char* GetBuffer(int minLength);
    void ReleaseBuffer(int newLength = -1);

    // The text of a string resource of the framework's resource module.
    BOOL LoadString(UINT id);

  private:
    std::string text_;
};
