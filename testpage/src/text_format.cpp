/*
 * Formats and copies text into fixed buffers, with each character passing through the bounded
 * writer Out. FormatText scans the format once, parses each conversion into a Conversion and gives
 * it to Convert with the next argument; Convert checks the argument's kind and Padded lays out the
 * result. When Convert returns false, FormatText writes the conversion's own source text instead,
 * so Convert must refuse before it has written anything.
 */
#include "text_format.h"

#include <algorithm>
#include <string>

namespace nqtest {
namespace {

// A bounded writer: what does not fit is dropped, the end is always a NUL.
class Out {
  public:
    explicit Out(std::span<char> out) : out_(out) {}
    void Put(char c) {
        // Keeps one place for the terminator, so a buffer of 4 takes 3 characters. Adding to
        // length_ instead of subtracting from size() keeps an empty span from wrapping round.
        if (length_ + 1 < out_.size())
            out_[length_++] = c;
    }
    void Put(std::string_view s) {
        for (char c : s)
            Put(c);
    }
    // Must follow the last Put, since nothing is terminated until then. Put keeps length_ below
    // the size, so the index is in range.
    size_t Finish() {
        if (!out_.empty())
            out_[length_] = '\0';
        return length_;
    }

  private:
    std::span<char> out_;
    size_t length_ = 0;
};

struct Conversion {
    bool left = false;
    bool zero = false;
    size_t width = 0;
    bool hasPrecision = false;
    size_t precision = 0;
    char type = 0;
};

// The width is a minimum, so a longer body is never cut here. Left alignment wins over zero
// filling.
void Padded(Out& out, const Conversion& conversion, std::string_view body, bool numeric) {
    const size_t pad = conversion.width > body.size() ? conversion.width - body.size() : 0;
    if (conversion.left) {
        out.Put(body);
        for (size_t i = 0; i < pad; ++i)
            out.Put(' ');
        return;
    }
    // Width 5 with the zero flag turns -42 into -0042: the body has 3 characters, so 2 zeros go
    // in.
    if (conversion.zero && numeric) {
        // Zeros go after the sign.
        size_t signLength = !body.empty() && body[0] == '-' ? 1 : 0;
        out.Put(body.substr(0, signLength));
        for (size_t i = 0; i < pad; ++i)
            out.Put('0');
        out.Put(body.substr(signLength));
        return;
    }
    for (size_t i = 0; i < pad; ++i)
        out.Put(' ');
    out.Put(body);
}

// Callers must have ruled out text, because std::get throws when the variant holds a string_view.
std::string Decimal(const std::variant<int64_t, uint64_t, std::string_view>& v) {
    if (const auto* s = std::get_if<int64_t>(&v))
        return std::to_string(*s);
    return std::to_string(std::get<uint64_t>(v));
}

std::string Hex(uint64_t value, bool upper) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string s;
    // The loop body runs once even for 0, which therefore gives "0". Digits come lowest first and
    // are inserted in front, so 26 yields A, then 1A.
    do {
        s.insert(s.begin(), digits[value & 0xF]);
        value >>= 4;
    } while (value != 0);
    return s;
}

// Signed values were widened to 64 bits in FormatArg, so an int of -1 prints under %x as sixteen f
// digits.
uint64_t Bits(const std::variant<int64_t, uint64_t, std::string_view>& v) {
    return std::holds_alternative<int64_t>(v) ? static_cast<uint64_t>(std::get<int64_t>(v))
                                              : std::get<uint64_t>(v);
}

// Fills one conversion; false when the argument does not suit it.
bool Convert(Out& out, const Conversion& conversion, const FormatArg* arg) {
    if (arg == nullptr)
        return false;
    const auto& v = arg->Value();
    const bool number = !std::holds_alternative<std::string_view>(v);
    switch (conversion.type) {
    case 'd':
    case 'i':
    case 'u':
        if (!number)
            return false;
        // The sign follows the argument's type, not the letter: -1 under %u still prints as -1. A
        // precision has no effect on numbers.
        Padded(out, conversion, Decimal(v), true);
        return true;
    case 'x':
    case 'X': {
        if (!number)
            return false;
        Padded(out, conversion, Hex(Bits(v), conversion.type == 'X'), true);
        return true;
    }
    case 'c': {
        if (!number)
            return false;
        const uint64_t c = Bits(v);
        // A NUL would end the text early, and a negative number becomes a huge unsigned one, so
        // both are refused.
        if (c == 0 || c > 0xFF)
            return false;
        const char ch = static_cast<char>(c);
        Padded(out, conversion, std::string_view(&ch, 1), false);
        return true;
    }
    case 's': {
        if (number)
            return false;
        std::string_view s = std::get<std::string_view>(v);
        if (conversion.hasPrecision)
            s = s.substr(0, std::min(s.size(), conversion.precision));
        Padded(out, conversion, s, false);
        return true;
    }
    default:
        return false;
    }
}

size_t ReadNumber(std::string_view format, size_t& i) {
    size_t n = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
        // The cap is applied at each digit, so a long run cannot overflow: 999 goes 9, 99, 144.
        n = std::min<size_t>(n * 10 + static_cast<size_t>(format[i] - '0'), kTextLength);
        ++i;
    }
    return n;
}

} // namespace

size_t FormatText(std::span<char> out, std::string_view format,
                  std::initializer_list<FormatArg> args) {
    Out o(out);
    const FormatArg* next = args.begin();
    size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            o.Put(format[i++]);
            continue;
        }
        // Remembers where the conversion begins, so that its source text can be written out if it
        // cannot be filled.
        const size_t start = i++;
        if (i < format.size() && format[i] == '%') {
            o.Put('%');
            ++i;
            continue;
        }
        Conversion conversion;
        // Flags are taken before the width, so in %08X the 0 is a flag and 8 the width, while %10d
        // has no flag and a width of 10.
        for (; i < format.size() && (format[i] == '-' || format[i] == '0'); ++i)
            (format[i] == '-' ? conversion.left : conversion.zero) = true;
        conversion.width = ReadNumber(format, i);
        if (i < format.size() && format[i] == '.') {
            ++i;
            conversion.hasPrecision = true;
            conversion.precision = ReadNumber(format, i);
        }
        if (format.substr(i, 3) == "I64")
            i += 3;
        while (i < format.size() && (format[i] == 'l' || format[i] == 'h'))
            ++i;
        // A format that ends inside a conversion leaves type at 0, which Convert refuses, so "50%"
        // comes out unchanged.
        if (i < format.size())
            conversion.type = format[i++];
        const FormatArg* arg = next != args.end() ? next : nullptr;
        // The argument is used up even when Convert refuses it, so the conversions after it still
        // meet their own arguments.
        if (next != args.end())
            ++next;
        if (!Convert(o, conversion, arg))
            o.Put(format.substr(start, i - start));
    }
    return o.Finish();
}

std::string LoadText(HINSTANCE module, UINT id) {
    // Zeroed first, so a missing string returns as an empty text; a longer one is cut to 143
    // characters.
    char text[kTextLength] = {};
    LoadStringA(module, id, text, static_cast<int>(sizeof text));
    return text;
}

size_t CopyText(std::span<char> out, std::string_view text) {
    Out o(out);
    o.Put(text);
    return o.Finish();
}

} // namespace nqtest
