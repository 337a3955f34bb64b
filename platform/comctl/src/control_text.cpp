// Text in and out of the controls' records, bounded by the caller's buffer.
#include "control_text.h"

#include "ts_root.h"

#include <algorithm>

namespace tscomctl {

// Converts control texts between callers' narrow or wide buffers and the wide strings the controls
// keep. A null text comes in as an empty string. The way out cuts to the buffer and leaves room
// for the terminator.
std::u16string TextIn(const char* text) {
    return text == nullptr ? std::u16string() : tsroot::Widen(text);
}

std::u16string TextIn(const char16_t* text) {
    return text == nullptr ? std::u16string() : std::u16string(text);
}

int TextToBuffer(const std::u16string& text, char* buffer, int max) {
    if (buffer == nullptr || max <= 0) {
        return 0;
    }
    std::string narrow = tsroot::Narrow(text);
    // With "aé" (bytes 61 C3 A9) and max 3, n starts at 2, finds A9 there and steps back to 1, so
    // only "a" is written.
    size_t n = std::min(narrow.size(), static_cast<size_t>(max - 1));
    // Never cut inside a UTF-8 sequence.
    while (n > 0 && n < narrow.size() && (static_cast<unsigned char>(narrow[n]) & 0xC0) == 0x80) {
        --n;
    }
    std::copy_n(narrow.begin(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

int TextToBuffer(const std::u16string& text, char16_t* buffer, int max) {
    if (buffer == nullptr || max <= 0) {
        return 0;
    }
    const size_t n = std::min(text.size(), static_cast<size_t>(max - 1));
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = 0;
    return static_cast<int>(n);
}

} // namespace tscomctl
