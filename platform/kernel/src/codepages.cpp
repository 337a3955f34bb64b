// MultiByteToWideChar / WideCharToMultiByte. CP_ACP and CP_OEMCP are UTF-8 here, the same
// encoding the host uses for file names; 1252 and 28591 are taken as Latin-1.
#include <algorithm>
#include <string>

#include "ts_root.h"
#include "winkernel.h"

namespace {

enum class Encoding { Utf8, Latin1, Unknown };

// Unknown makes both converters fail with ERROR_INVALID_PARAMETER, so a code page has to be listed
// here before either accepts it.
Encoding EncodingOf(UINT codePage) {
    switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_UTF8:
        return Encoding::Utf8;
    case 1252:
    case 28591:
        return Encoding::Latin1;
    default:
        return Encoding::Unknown;
    }
}

// Callers refuse 0 and anything below -1 first, so a negative length here means a NUL-terminated
// string: "ab" with -1 gives 3.
template <typename C> size_t LengthOf(const C* s, int given) {
    if (given >= 0) {
        return static_cast<size_t>(given);
    }
    size_t n = 0;
    while (s[n] != 0) {
        ++n;
    }
    return n + 1; // -1 counts the NUL too
}

// All or nothing: either the whole text is copied or dst is left untouched. No NUL is added, so
// the result is terminated only if the source length took one in. Size 0 asks for the length
// needed and ignores dst.
template <typename C, typename S> int Answer(const S& text, C* dst, int dstLength) {
    if (dstLength == 0) {
        return static_cast<int>(text.size());
    }
    if (dst == nullptr || text.size() > static_cast<size_t>(dstLength)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::copy(text.begin(), text.end(), dst);
    return static_cast<int>(text.size());
}

} // namespace

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR src, int srcLength, LPWSTR dst,
                               int dstLength) {
    Encoding enc = EncodingOf(codePage);
    if (enc == Encoding::Unknown || src == nullptr || dstLength < 0 || srcLength == 0 ||
        srcLength < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::string_view in(src, LengthOf(src, srcLength));
    std::u16string out;
    if (enc == Encoding::Latin1) {
        for (char c : in) {
            // Without the unsigned step a signed char 0xE9 would become 0xFFE9 instead of 0x00E9.
            out += static_cast<char16_t>(static_cast<unsigned char>(c));
        }
    } else {
        out = tsroot::Widen(in);
        // Narrowing the result must give the same bytes back; a difference means that widening
        // altered the input, which counts as malformed under this flag.
        if ((flags & MB_ERR_INVALID_CHARS) != 0 && tsroot::Narrow(out) != in) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    }
    return Answer(out, dst, dstLength);
}

int WINAPI WideCharToMultiByte(UINT codePage, DWORD, LPCWSTR src, int srcLength, LPSTR dst,
                               int dstLength, LPCSTR defaultChar, LPBOOL usedDefault) {
    Encoding enc = EncodingOf(codePage);
    if (enc == Encoding::Unknown || src == nullptr || dstLength < 0 || srcLength == 0 ||
        srcLength < -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string_view in(src, LengthOf(src, srcLength));
    std::string out;
    // Cleared up front, so a UTF-8 conversion reports FALSE.
    if (usedDefault != nullptr) {
        *usedDefault = FALSE;
    }
    if (enc == Encoding::Latin1) {
        char fallback = defaultChar != nullptr ? *defaultChar : '?';
        for (char16_t c : in) {
            // The test is per UTF-16 unit, so a character such as U+1F600 is two surrogates and
            // yields two fallback characters.
            if (c > 0xFF) {
                out += fallback;
                if (usedDefault != nullptr) {
                    *usedDefault = TRUE;
                }
            } else {
                out += static_cast<char>(c);
            }
        }
    } else {
        out = tsroot::Narrow(in);
    }
    return Answer(out, dst, dstLength);
}
