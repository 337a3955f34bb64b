// Window captions. The caption lives in the window table, so any process can
// read it; a window of this process is told through WM_SETTEXT.
#include "local_windows.h"
#include "ts_root.h"
#include "user_internal.h"

using namespace tsuser::detail;

namespace {

// An empty optional means there is no such window, which callers keep apart from a window whose
// caption is empty.
std::optional<std::string> Caption(HWND hwnd) {
    auto r = FindWindowRecord(Id(hwnd));
    if (!r) {
        return std::nullopt;
    }
    return r->Caption();
}

BOOL SetText(HWND hwnd, const std::string& text) {
    auto r = FindWindowRecord(Id(hwnd));
    if (!r) {
        return FALSE;
    }
    // The record's owner picks the route: a window of another process gets its caption written
    // into the table, one of this process gets a message. The first route still fails if the
    // window goes between the lookup and the change.
    if (!OwnedByThisProcess(*r)) {
        // A pointer cannot cross processes: the table is changed directly.
        return ModifyWindowRecord(r->id, [&](WindowRecord& w) { w.SetCaption(text); }) ? TRUE
                                                                                       : FALSE;
    }
    auto local = GetLocal(r->id);
    // The text is sent in the form the window was created for. SendMessage returns after the
    // message is handled, so the local string outlives its use.
    if (local && local->unicode) {
        std::u16string wide = tsroot::Widen(text);
        return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str())) ? TRUE
                                                                                         : FALSE;
    }
    return SendMessageA(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) ? TRUE : FALSE;
}

} // namespace

BOOL WINAPI SetWindowTextA(HWND hwnd, LPCSTR text) {
    return SetText(hwnd, Utf8(text));
}

BOOL WINAPI SetWindowTextW(HWND hwnd, LPCWSTR text) {
    return SetText(hwnd, Utf8(text));
}

int WINAPI GetWindowTextA(HWND hwnd, LPSTR buffer, int maxCount) {
    // The sign has to be checked before the cast to size_t, where a negative count would become a
    // huge one.
    if (buffer == nullptr || maxCount <= 0) {
        return 0;
    }
    auto text = Caption(hwnd);
    if (!text) {
        buffer[0] = '\0';
        return 0;
    }
    return static_cast<int>(
        CopyBounded(*text, buffer, static_cast<size_t>(maxCount), Cut::WholeCharacters));
}

int WINAPI GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
    if (buffer == nullptr || maxCount <= 0) {
        return 0;
    }
    auto text = Caption(hwnd);
    if (!text) {
        buffer[0] = 0;
        return 0;
    }
    return static_cast<int>(CopyBounded(tsroot::Widen(*text), buffer, static_cast<size_t>(maxCount),
                                        Cut::WholeCharacters));
}

// Counts UTF-8 bytes, while the W form counts UTF-16 units: a caption of one "é" gives 2 here and
// 1 there.
int WINAPI GetWindowTextLengthA(HWND hwnd) {
    auto text = Caption(hwnd);
    return text ? static_cast<int>(text->size()) : 0;
}

int WINAPI GetWindowTextLengthW(HWND hwnd) {
    auto text = Caption(hwnd);
    return text ? static_cast<int>(tsroot::Widen(*text).size()) : 0;
}
