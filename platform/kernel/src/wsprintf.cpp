// wsprintfA: Windows' own small printf, bounded to 1024 characters with the NUL.
#include <cstring>
#include <string>

#include "ts_root.h"
#include "winkernel.h"

namespace {

// Formats text the way wsprintf does, for callers that pass only a buffer and no size. Each
// conversion is parsed into a Spec, its argument is turned into a body by Digits or by narrowing,
// and Pad appends that body at the requested width. The output is collected in a string and copied
// to the caller at the end. At most 1023 characters and the NUL are written, so a buffer of 1024
// bytes holds any result.
constexpr size_t kMaxOutput = 1024;

struct Spec {
    bool left = false;
    bool zero = false;
    bool alternate = false;
    size_t width = 0;
    // Minus one means no precision was given, which differs from an explicit 0.
    int precision = -1;
    enum { Int, Short, Long, Wide } size = Int;
};

// The width is a minimum, so a longer body is never cut. The left flag wins over the zero flag.
// For "-42" at width 6 with zeros and a prefix length of 1, the sign goes first, then three zeros,
// then the digits: "-00042".
void Pad(std::string& out, const std::string& body, const Spec& s, size_t prefixLen = 0) {
    size_t len = body.size();
    if (s.width <= len) {
        out += body;
    } else if (s.left) {
        out += body;
        out.append(s.width - len, ' ');
    } else if (s.zero) {
        // Zeros go after a sign or 0x prefix.
        out.append(body, 0, prefixLen);
        out.append(s.width - len, '0');
        out.append(body, prefixLen, std::string::npos);
    } else {
        out.append(s.width - len, ' ');
        out += body;
    }
}

// Precision is the minimum number of digits: 42 at precision 5 gives "00042". Zero yields no
// digits in the loop, so it becomes "0" without a precision, "000" at precision 3 and an empty
// string at precision 0.
std::string Digits(unsigned long long v, unsigned base, bool upper, int precision) {
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string d;
    while (v != 0) {
        d.insert(d.begin(), digits[v % base]);
        v /= base;
    }
    if (precision < 0 && d.empty()) {
        d = "0";
    }
    if (precision > 0 && d.size() < static_cast<size_t>(precision)) {
        d.insert(0, static_cast<size_t>(precision) - d.size(), '0');
    }
    return d;
}

} // namespace

int WINAPI wvsprintfA(LPSTR buffer, LPCSTR format, va_list args) {
    if (buffer == nullptr || format == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string out;
    // The limit is checked between conversions only, so one of them may overshoot it; the cut
    // after the loop deals with that.
    for (const char* f = format; *f != '\0' && out.size() < kMaxOutput; ++f) {
        if (*f != '%') {
            out += *f;
            continue;
        }
        const char* start = f++;
        Spec s;
        // Flags may come in any order and repeat. In "%010d" the first 0 is a flag, the 1 ends
        // this loop, and 10 is read as the width.
        for (;; ++f) {
            if (*f == '-') {
                s.left = true;
            } else if (*f == '0') {
                s.zero = true;
            } else if (*f == '#') {
                s.alternate = true;
            } else {
                break;
            }
        }
        while (*f >= '0' && *f <= '9') {
            // Clamping at each digit stops the number from overflowing and Pad from adding huge
            // runs: "%99999d" ends up with a width of 1024.
            s.width = std::min<size_t>(s.width * 10 + static_cast<size_t>(*f - '0'), kMaxOutput);
            ++f;
        }
        if (*f == '.') {
            ++f;
            s.precision = 0;
            while (*f >= '0' && *f <= '9') {
                s.precision = std::min(s.precision * 10 + (*f - '0'), static_cast<int>(kMaxOutput));
                ++f;
            }
        }
        if (*f == 'l') {
            s.size = Spec::Long;
            ++f;
        } else if (*f == 'h') {
            s.size = Spec::Short;
            ++f;
        } else if (*f == 'w') {
            s.size = Spec::Wide;
            ++f;
        }
        switch (*f) {
        case 'd':
        case 'i': {
            // LONG is 32 bits, as on Windows: %ld and %d read the same width.
            long long v = va_arg(args, int);
            // The argument is passed as an int and cut here, so 70000 with %hd prints 4464.
            if (s.size == Spec::Short) {
                v = static_cast<short>(v);
            }
            std::string body = v < 0 ? "-" : "";
            // Negating in unsigned 64-bit arithmetic gives the magnitude of -2147483648 too. The
            // sign stays out of Digits, so precision counts digits only: -5 with %.3d prints
            // "-005".
            body += Digits(v < 0 ? 0ULL - static_cast<unsigned long long>(v)
                                 : static_cast<unsigned long long>(v),
                           10, false, s.precision);
            Pad(out, body, s, v < 0 ? 1 : 0);
            break;
        }
        case 'u':
        case 'x':
        case 'X': {
            unsigned long long v = va_arg(args, unsigned int);
            if (s.size == Spec::Short) {
                v = static_cast<unsigned short>(v);
            }
            unsigned base = *f == 'u' ? 10 : 16;
            // Zero gets no prefix. Its length goes to Pad so that 255 with "%#06x" prints
            // "0x00ff".
            std::string prefix =
                s.alternate && base == 16 && v != 0 ? (*f == 'X' ? "0X" : "0x") : "";
            Pad(out, prefix + Digits(v, base, *f == 'X', s.precision), s, prefix.size());
            break;
        }
        case 'c':
        case 'C': {
            int c = va_arg(args, int);
            bool wide = s.size == Spec::Long || s.size == Spec::Wide || *f == 'C';
            std::string body = wide ? tsroot::Narrow(std::u16string(1, static_cast<char16_t>(c)))
                                    : std::string(1, static_cast<char>(c));
            Pad(out, body, s);
            break;
        }
        case 's':
        case 'S': {
            bool wide = s.size == Spec::Long || s.size == Spec::Wide || *f == 'S';
            std::string body;
            if (wide) {
                const auto* w = va_arg(args, const char16_t*);
                body = w != nullptr ? tsroot::Narrow(w) : "(null)";
            } else {
                const char* a = va_arg(args, const char*);
                if (a == nullptr) {
                    body = "(null)";
                } else {
                    // Bounded: never read past what can still be written.
                    size_t limit = s.precision >= 0 ? static_cast<size_t>(s.precision) : kMaxOutput;
                    // With a precision the text needs no NUL: "%.4s" looks at four bytes at most.
                    body.assign(a, strnlen(a, limit));
                }
            }
            // Also cuts wide text, counted after narrowing, and the null marker: "%.3s" of a null
            // pointer prints "(nu".
            if (s.precision >= 0 && body.size() > static_cast<size_t>(s.precision)) {
                body.resize(static_cast<size_t>(s.precision));
            }
            // Strings are padded with spaces even when the zero flag is given.
            Spec plain = s;
            plain.zero = false;
            Pad(out, body, plain);
            break;
        }
        case '%':
            out += '%';
            break;
        case '\0':
            // A lone % at the end: keep what was written so far.
            out.append(start, f);
            // Steps back so that the loop's own increment lands on the terminator again and not
            // beyond it.
            --f;
            break;
        // No argument is consumed, and any flags or width before the character are dropped: "%5q"
        // prints "q".
        default:
            // Not a conversion Windows knows: the character stands for itself.
            out += *f;
            break;
        }
    }
    if (out.size() > kMaxOutput - 1) {
        out.resize(kMaxOutput - 1);
    }
    std::memcpy(buffer, out.c_str(), out.size() + 1);
    return static_cast<int>(out.size());
}

// Returns the length without the NUL, or 0 when the buffer or format is null.
int wsprintfA(LPSTR buffer, LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    int n = wvsprintfA(buffer, format, args);
    va_end(args);
    return n;
}
