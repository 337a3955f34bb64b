/*
 * Turns settings text into numbers that stay within 32 bits, whatever the length of the text.
 */
#include "settings_text.h"

#include <cstdint>
#include <limits>

namespace tslib {

int32_t ParseSignedDecimal(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    while (*text == ' ' || *text == '\t') {
        ++text;
    }
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    int64_t value = 0;
    // One above the largest int32_t, so that -2147483648 comes out exact. Holding value to it
    // after each digit keeps the next multiplication far from overflow.
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    for (; *text >= '0' && *text <= '9'; ++text) {
        value = value * 10 + (*text - '0');
        if (value > limit) {
            value = limit;
        }
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max()) {
        value = std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

uint32_t NotificationWord(const char* text) {
    // Negative numbers wrap: "-1" gives 65535.
    return static_cast<uint32_t>(ParseSignedDecimal(text)) & 0xFFFF;
}

} // namespace tslib
