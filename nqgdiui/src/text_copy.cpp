/*
 * Copies and joins narrow and wide strings into the caller's buffers without consulting a code
 * page. A positive count is the whole destination in characters, NUL included, so at most count -
 * 1 characters are taken from the source. The joins write both parts or, when they do not fit, at
 * most an empty string.
 */
#include "text_copy.h"

#include <cstring>

namespace nqgdiui {

size_t WideLength(const WCHAR* s, size_t max) {
    size_t n = 0;
    while (n < max && s[n] != 0)
        ++n;
    return n;
}

void AnsiToWide(WCHAR* dst, const char* src, int count) {
    if (count <= 0)
        count = static_cast<int>(std::strlen(src)) + 1;
    // Each byte is zero-extended, so 0xE9 becomes U+00E9 whatever the code page.
    int i = 0;
    for (; i < count - 1 && src[i] != '\0'; ++i)
        dst[i] = static_cast<unsigned char>(src[i]);
    dst[i] = 0;
}

void WideToAnsi(char* dst, const WCHAR* src, int count) {
    if (count <= 0)
        count = static_cast<int>(WideLength(src, 0x7fffffff)) + 1;
    int i = 0;
    for (; i < count - 1 && src[i] != 0; ++i)
        dst[i] = src[i] < 0x80 ? static_cast<char>(src[i]) : '?';
    dst[i] = '\0';
}

void CopyWidePadded(WCHAR* dst, const WCHAR* src, int count) {
    if (count <= 0)
        count = static_cast<int>(WideLength(src, 0x7fffffff)) + 1;
    int i = 0;
    for (; i < count - 1 && src[i] != 0; ++i)
        dst[i] = src[i];
    for (; i < count; ++i)
        dst[i] = 0;
}

bool JoinAnsi(char* dst, size_t count, const char* a, const char* b) {
    const size_t la = std::strlen(a), lb = std::strlen(b);
    if (la + lb + 1 > count) {
        if (count > 0)
            dst[0] = '\0';
        return false;
    }
    // memmove lets dst and a be the same buffer, which appends b in place.
    std::memmove(dst, a, la);
    std::memcpy(dst + la, b, lb + 1);
    return true;
}

bool JoinWide(WCHAR* dst, size_t count, const WCHAR* a, const WCHAR* b) {
    // Both lengths stop at count, so an unterminated part fails the test below instead of being
    // read further.
    const size_t la = WideLength(a, count), lb = WideLength(b, count);
    if (la + lb + 1 > count) {
        if (count > 0)
            dst[0] = 0;
        return false;
    }
    std::memmove(dst, a, la * sizeof(WCHAR));
    std::memcpy(dst + la, b, lb * sizeof(WCHAR));
    dst[la + lb] = 0;
    return true;
}

} // namespace nqgdiui
