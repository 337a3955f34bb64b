/*
 * Carries the text of window messages between a sender and a window procedure as UTF-8, since a
 * pointer in lParam means nothing outside its own process. TextKindOf tells whether a message
 * gives text, asks for it or has none. Given text is converted by TextToSend and handed to the
 * procedure by CallWithText; for asked text, CallWithText supplies a buffer and TakeReplyText
 * copies the result into the caller's memory in the caller's charset.
 */
#include "text_messages.h"

#include "endpoint.h"
#include "local_windows.h"
#include "ts_root.h"

#include <cstring>
#include <vector>

namespace tsuser::detail {

namespace {

// Such a list keeps the caller's item value instead of a string, so lParam must not be read as
// text.
bool OwnerDrawnWithoutStrings(DWORD style, DWORD ownerDraw, DWORD hasStrings) {
    return (style & ownerDraw) != 0 && (style & hasStrings) == 0;
}

} // namespace

TextKind TextKindOf(UINT msg, DWORD style) {
    switch (msg) {
    case WM_SETTEXT:
    case EM_REPLACESEL:
        return TextKind::Given;
    case WM_GETTEXT:
        return TextKind::Asked;
    case CB_ADDSTRING:
    case CB_INSERTSTRING:
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
    case CB_SELECTSTRING:
        return OwnerDrawnWithoutStrings(style, CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE,
                                        CBS_HASSTRINGS)
                   ? TextKind::None
                   : TextKind::Given;
    case CB_GETLBTEXT:
        return OwnerDrawnWithoutStrings(style, CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE,
                                        CBS_HASSTRINGS)
                   ? TextKind::None
                   : TextKind::Asked;
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
    case LB_SELECTSTRING:
        return OwnerDrawnWithoutStrings(style, LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE,
                                        LBS_HASSTRINGS)
                   ? TextKind::None
                   : TextKind::Given;
    case LB_GETTEXT:
        return OwnerDrawnWithoutStrings(style, LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE,
                                        LBS_HASSTRINGS)
                   ? TextKind::None
                   : TextKind::Asked;
    default:
        return TextKind::None;
    }
}

std::string TextToSend(LPARAM lParam, Charset charset) {
    if (charset == Charset::Wide) {
        return Utf8(reinterpret_cast<LPCWSTR>(lParam));
    }
    return Utf8(reinterpret_cast<LPCSTR>(lParam));
}

LRESULT TakeReplyText(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT result,
                      const std::string& text, Charset charset) {
    // WM_GETTEXT states its buffer size in wParam. The list messages use wParam for the item
    // index, so their caller must provide enough room.
    const bool bounded = msg == WM_GETTEXT;
    if (!bounded && result < 0) {
        return result; // CB_ERR, LB_ERR: no such item
    }
    const size_t capacity = bounded ? static_cast<size_t>(wParam) : SIZE_MAX;
    // With no room, not even a terminating zero may be written.
    if (capacity == 0) {
        return 0;
    }
    if (charset == Charset::Wide) {
        // A wide reply may end inside a surrogate pair; only UTF-8 is kept whole.
        return static_cast<LRESULT>(CopyBounded(
            tsroot::Widen(text), reinterpret_cast<char16_t*>(lParam), capacity, Cut::Anywhere));
    }
    return static_cast<LRESULT>(
        CopyBounded(text, reinterpret_cast<char*>(lParam), capacity, Cut::WholeCharacters));
}

LRESULT CallWithText(uint32_t hwnd, UINT msg, WPARAM wParam, const std::string& given,
                     std::string* out) {
    // Set before the calls below, because the buffers they pass hold narrow text.
    CallerCharset charset(Charset::Narrow);
    // The sender has already looked at the style: style 0 names the kind.
    if (TextKindOf(msg, 0) == TextKind::Given) {
        return CallLocalProc(hwnd, msg, wParam, reinterpret_cast<LPARAM>(given.c_str()));
    }
    size_t size = kMaxPacketText;
    if (msg == CB_GETLBTEXT || msg == LB_GETTEXT) {
        const LRESULT length =
            CallLocalProc(hwnd, msg == CB_GETLBTEXT ? CB_GETLBTEXTLEN : LB_GETTEXTLEN, wParam, 0);
        // An error from the length query is passed on as the answer, and out is left unchanged.
        if (length < 0) {
            return length;
        }
        // Room for the item whatever its characters; the length is the list's own.
        size = std::min<size_t>(kMaxPacketText, static_cast<size_t>(length) * 4 + 1);
    }
    // One byte more than size, kept for a terminator: an item of length 10 gives size 41 and a
    // buffer of 42.
    std::vector<char> buffer(size + 1, '\0');
    const WPARAM asked = msg == WM_GETTEXT ? static_cast<WPARAM>(size) : wParam;
    const LRESULT result = CallLocalProc(hwnd, msg, asked, reinterpret_cast<LPARAM>(buffer.data()));
    // Ends the text even if the procedure filled the whole buffer; strnlen then stays within size.
    buffer.back() = '\0';
    out->assign(buffer.data(), strnlen(buffer.data(), size));
    return result;
}

} // namespace tsuser::detail
