// SetCursor, GetCursor and DestroyCursor: the cursor each thread shows.
#include "ts_res.h"
#include "winkernel.h"
#include "winuser.h"

namespace {

// As the input state of a thread holds it; no cursor until one is set.
thread_local HCURSOR shownCursor = nullptr;

} // namespace

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    if (cursor != nullptr && !tsres::CursorImageOf(cursor)) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return nullptr;
    }
    HCURSOR before = shownCursor;
    shownCursor = cursor;
    return before;
}

HCURSOR WINAPI GetCursor() {
    return shownCursor;
}

BOOL WINAPI DestroyCursor(HCURSOR cursor) {
    // Every cursor here comes from LoadCursor and is shared: it stays valid
    // (and may stay shown); only a bad handle is refused.
    if (cursor == nullptr || !tsres::CursorImageOf(cursor)) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    return TRUE;
}
