// Small helpers shared by the Win32 entry points of this folder.
#pragma once

#include "window_table.h"
#include "winuser.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tsuser::detail {

inline uint32_t Id(HWND hwnd) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd));
}
inline HWND Hwnd(uint32_t id) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(id));
}

// The atom a class-name argument carries when it is no string.
inline ATOM AtomOf(const void* name) {
    return static_cast<ATOM>(reinterpret_cast<uintptr_t>(name) & 0xFFFF);
}

// The window belongs to the calling thread.
bool OwnedByThisThread(const WindowRecord& record);
bool OwnedByThisProcess(const WindowRecord& record);

// UTF-8 of a wide or narrow string argument (nullptr gives "").
std::string Utf8(LPCWSTR text);
inline std::string Utf8(LPCSTR text) {
    return text == nullptr ? std::string() : std::string(text);
}

// How a bounded copy may end when the text does not fit.
enum class Cut {
    Anywhere,        // at the last unit that fits
    WholeCharacters, // never inside a UTF-8 sequence or a surrogate pair
};
// Copies as much of text as fits in capacity units, the terminator included,
// to out and terminates it; returns the units copied. capacity must be > 0.
inline size_t CopyBounded(std::string_view text, char* out, size_t capacity, Cut cut) {
    size_t n = std::min(text.size(), capacity - 1);
    while (cut == Cut::WholeCharacters && n > 0 && n < text.size() &&
           (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
        --n;
    }
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
    return n;
}
inline size_t CopyBounded(std::u16string_view text, char16_t* out, size_t capacity, Cut cut) {
    size_t n = std::min(text.size(), capacity - 1);
    if (cut == Cut::WholeCharacters && n > 0 && n < text.size() && text[n - 1] >= 0xD800 &&
        text[n - 1] <= 0xDBFF) {
        --n;
    }
    std::memcpy(out, text.data(), n * sizeof(char16_t));
    out[n] = 0;
    return n;
}

// Tells a window about a change: its procedure at once on this thread, a post otherwise.
void NotifyWindow(const WindowRecord& record, UINT msg, WPARAM wParam, LPARAM lParam);

// Which variant (A or W) of SendMessage the message being handled on this
// thread came from, so that a control reads its string parameters right.
enum class Charset { Unknown, Narrow, Wide };
Charset& CurrentCharset();
class CallerCharset {
  public:
    explicit CallerCharset(Charset c) : saved_(CurrentCharset()) { CurrentCharset() = c; }
    ~CallerCharset() { CurrentCharset() = saved_; }
    CallerCharset(const CallerCharset&) = delete;
    CallerCharset& operator=(const CallerCharset&) = delete;

  private:
    Charset saved_;
};
// The string parameter is narrow: from SendMessageA, or with no variant known a narrow window.
inline bool NarrowStrings(bool windowIsUnicode) {
    Charset c = CurrentCharset();
    return c == Charset::Unknown ? !windowIsUnicode : c == Charset::Narrow;
}

} // namespace tsuser::detail
