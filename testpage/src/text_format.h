// Texts of the test page are formatted into fixed 144-character buffers. The
// formatter takes typed arguments, never writes past the buffer and shows a
// conversion it cannot fill (unknown, without an argument, or with an
// argument of another kind) as the plain text of the conversion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <windows.h>

namespace nqtest {

// The length of every text buffer of the program, terminator included.
inline constexpr size_t kTextLength = 144;

class FormatArg {
  public:
    FormatArg(int v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(long v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(long long v) : value_(static_cast<int64_t>(v)) {}
    FormatArg(unsigned v) : value_(static_cast<uint64_t>(v)) {}
    FormatArg(unsigned long v) : value_(static_cast<uint64_t>(v)) {}
    FormatArg(unsigned long long v) : value_(static_cast<uint64_t>(v)) {}
    FormatArg(std::string_view v) : value_(v) {}
    // The text must outlive the call, as a temporary of the calling expression does.
    FormatArg(const std::string& v) : value_(std::string_view(v)) {}
    FormatArg(const char* v) : value_(std::string_view(v == nullptr ? "" : v)) {}

    const std::variant<int64_t, uint64_t, std::string_view>& Value() const { return value_; }

  private:
    std::variant<int64_t, uint64_t, std::string_view> value_;
};

// Writes format into out with its conversions filled from args in order:
// %d %i %u %x %X %c take a number (with the size marks l, ll, h, I64 read and
// ignored, since the argument carries its own width), %s a text, %% is a
// percent sign; flags '-' and '0', a width and a precision are honoured.
// Each conversion uses the next argument. The result is cut to fit and
// always terminated (an empty out is left alone). Returns the length written.
size_t FormatText(std::span<char> out, std::string_view format,
                  std::initializer_list<FormatArg> args);

// Copies text into out, cut to fit and terminated; returns the length written.
size_t CopyText(std::span<char> out, std::string_view text);

// String id of a resource module, read as into a 144-character buffer;
// empty when it is missing.
std::string LoadText(HINSTANCE module, UINT id);

} // namespace nqtest
