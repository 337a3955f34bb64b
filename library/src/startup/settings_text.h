// Small text helpers of the settings: bounded copies and number parsing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tslib {

// Copies src into dst (N bytes), cut to fit and always NUL-terminated.
template <size_t N> void CopyBounded(char (&dst)[N], const char* src) {
    size_t length = src != nullptr ? strnlen(src, N - 1) : 0;
    std::memcpy(dst, src, length);
    dst[length] = '\0';
}

// A signed decimal after leading blanks; 0 when no digits follow. Stops at
// the first character that is not a digit and never overflows.
int32_t ParseSignedDecimal(const char* text);

// One half of the notification word from its key's text: the number's low 16 bits.
uint32_t NotificationWord(const char* text);

} // namespace tslib
