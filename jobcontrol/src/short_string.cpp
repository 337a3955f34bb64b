/*
 * Measures ever shorter starts of the text in the font selected into the device context, so that
 * font decides where the cut falls.
 */
#include "short_string.h"

namespace tsncp {

namespace {
int WidthOf(HDC dc, const char* text, size_t length) {
    SIZE size{};
    GetTextExtentPoint32A(dc, text, static_cast<int>(length), &size);
    return size.cx;
}
} // namespace

std::string MakeShortString(HDC dc, const std::string& text, int width, int margin) {
    if (text.empty() || WidthOf(dc, text.data(), text.size()) + margin <= width) {
        return text;
    }
    static constexpr char kDots[] = "...";
    const int dots = WidthOf(dc, kDots, 3);
    // The counter is unsigned, so the loop stops at 1; a one-character text skips it.
    for (size_t n = text.size() - 1; n >= 1; --n) {
        if (WidthOf(dc, text.data(), n) + margin + dots <= width) {
            return text.substr(0, n) + kDots;
        }
    }
    return dots <= width ? std::string(kDots) : std::string();
}

} // namespace tsncp
