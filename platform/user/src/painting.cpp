// Update rectangles, WM_PAINT and WM_ERASEBKGND, BeginPaint and GetDC.
#include "painting.h"

#include "local_windows.h"
#include "user_internal.h"
#include "wingdi.h"

#include <map>
#include <mutex>

using namespace tsuser::detail;

namespace {

// The picture of one window's client area, held in a memory DC, together with what still has to be
// painted. The update is a single rectangle in client coordinates, and an empty one means that
// nothing is waiting.
struct Surface {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // The bitmap the DC had when it was made; it must be selected back before the DC is deleted.
    HGDIOBJ previous = nullptr;
    int cx = 0;
    int cy = 0;
    uint32_t tid = 0;
    RECT update{};
    bool erase = false;
};

struct Surfaces {
    // Recursive because AddUpdate and ClientSurface hold it while they call Ensure, which locks it
    // again.
    std::recursive_mutex mutex;
    std::map<uint32_t, Surface> byWindow;
};

Surfaces& All() {
    static Surfaces* s = new Surfaces; // outlives thread-exit clean-up at process end
    return *s;
}

void Release(Surface& s) {
    if (s.dc != nullptr) {
        // GDI does not delete a bitmap properly while it is selected into a DC, so the old one
        // goes back in first and the DC goes before the bitmap.
        SelectObject(s.dc, s.previous);
        DeleteDC(s.dc);
    }
    if (s.bitmap != nullptr) {
        DeleteObject(s.bitmap);
    }
    s.dc = nullptr;
    s.bitmap = nullptr;
}

// The surface of a window of this process, made or resized to its client
// area; a new surface is wholly invalid.
Surface* Ensure(uint32_t id) {
    auto record = FindWindowRecord(id);
    if (!record || !OwnedByThisProcess(*record)) {
        return nullptr;
    }
    RECT client = ClientRectOf(*record);
    // An empty client area still gets a surface of 1 by 1, so there is a bitmap to draw on.
    int cx = std::max<int>(1, client.right);
    int cy = std::max<int>(1, client.bottom);
    auto& all = All();
    std::lock_guard lock(all.mutex);
    // Makes the entry on first use. Map entries do not move when others are added, but another
    // thread may erase this one, so callers that use the returned pointer hold the mutex
    // themselves.
    Surface& s = all.byWindow[id];
    s.tid = record->tid;
    if (s.dc != nullptr && s.cx == cx && s.cy == cy) {
        return &s;
    }
    // A change of size drops the old picture and its DC, so an HDC handed out earlier must not be
    // used after this. The new surface starts out white.
    Release(s);
    s.bitmap = CreateBitmap(cx, cy, 1, 32, nullptr);
    s.dc = CreateCompatibleDC(nullptr);
    if (s.bitmap == nullptr || s.dc == nullptr) {
        Release(s);
        all.byWindow.erase(id);
        return nullptr;
    }
    s.previous = SelectObject(s.dc, s.bitmap);
    PatBlt(s.dc, 0, 0, cx, cy, WHITENESS);
    s.cx = cx;
    s.cy = cy;
    // A hidden window gets no update here; VisibilityChanged invalidates it when it is shown.
    if (record->state & kStateVisible) {
        s.update = RECT{0, 0, cx, cy};
        s.erase = true;
    }
    return &s;
}

void AddUpdate(uint32_t id, const RECT* rect, bool erase) {
    auto& all = All();
    std::lock_guard lock(all.mutex);
    Surface* s = Ensure(id);
    if (s == nullptr) {
        return;
    }
    RECT whole{0, 0, s->cx, s->cy};
    RECT part = whole;
    // The rectangle is cut to the client area, and one that lies wholly outside adds nothing. A
    // null rectangle stands for the whole area.
    if (rect != nullptr && !IntersectRect(&part, rect, &whole)) {
        return;
    }
    // The update grows to the bounding rectangle: (0,0,10,10) joined with (90,90,100,100) gives
    // (0,0,100,100), so more may be repainted than was asked for.
    UnionRect(&s->update, &s->update, &part);
    // Once an erase has been asked for, a later call without one does not take it back.
    s->erase = s->erase || erase;
}

void ClearUpdate(uint32_t id, const RECT* rect) {
    auto& all = All();
    std::lock_guard lock(all.mutex);
    auto it = all.byWindow.find(id);
    if (it == all.byWindow.end()) {
        return;
    }
    RECT& u = it->second.update;
    // A rectangle that covers the update's full width or height trims it;
    // any other leaves the bounding rectangle as it is.
    if (rect == nullptr || (rect->left <= u.left && rect->right >= u.right && rect->top <= u.top &&
                            rect->bottom >= u.bottom)) {
        u = RECT{};
        it->second.erase = false;
    }
}

// The window and all its parents are visible.
bool ShownOnScreen(uint32_t id) {
    return IsWindowVisible(Hwnd(id)) != FALSE;
}

HBRUSH BrushOf(HBRUSH brush) {
    auto value = reinterpret_cast<uintptr_t>(brush);
    // A background may be a system colour index plus one in place of a real handle: COLOR_WINDOW +
    // 1 is 6, which gives the brush of colour 5. The one is added so that colour 0 differs from no
    // brush at all.
    if (value > 0 && value <= COLOR_INFOBK + 1) {
        return GetSysColorBrush(static_cast<int>(value - 1));
    }
    return brush;
}

} // namespace

namespace tsuser::detail {

uint32_t PendingPaint(uint32_t tid) {
    auto& all = All();
    std::lock_guard lock(all.mutex);
    // The map is sorted, so the lowest window id with something to paint comes first. Its update
    // must be emptied by painting, or it is returned again and the windows after it wait.
    for (const auto& [id, s] : all.byWindow) {
        if (s.tid == tid && !IsRectEmpty(&s.update)) {
            return id;
        }
    }
    return 0;
}

void ValidateAfterPaint(uint32_t id) {
    ClearUpdate(id, nullptr);
}

void ForgetSurface(uint32_t id) {
    auto& all = All();
    std::lock_guard lock(all.mutex);
    auto it = all.byWindow.find(id);
    if (it != all.byWindow.end()) {
        Release(it->second);
        all.byWindow.erase(it);
    }
}

void VisibilityChanged(uint32_t id, bool visible) {
    if (!visible) {
        // Dropping the update keeps a hidden window from being reported by PendingPaint.
        ClearUpdate(id, nullptr);
        return;
    }
    // The window and its children show: all of them paint.
    RedrawWindow(Hwnd(id), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

HDC ClientSurface(uint32_t id) {
    auto& all = All();
    std::lock_guard lock(all.mutex);
    Surface* s = Ensure(id);
    // The lock ends here, so the caller draws on the DC without it.
    return s == nullptr ? nullptr : s->dc;
}

// Handles the messages this library sends to its own windows. True means the message is dealt with
// and *result holds the answer; on false *result is left untouched.
bool HandleInternal(uint32_t id, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == kInvalidateRequest) {
        // This runs in the owner's process, so InvalidateRect now takes its local path. wParam
        // carries the erase flag.
        InvalidateRect(Hwnd(id), nullptr, wParam != 0 ? TRUE : FALSE);
        *result = 0;
        return true;
    }
    if (msg == kInputDone) {
        MarkInputDone(wParam, lParam);
        *result = 0;
        return true;
    }
    if (msg == kShotRequest) {
        std::string error;
        *result = WriteShot(id, ShotFile(id, static_cast<int32_t>(lParam), wParam), &error) ? 1 : 0;
        return true;
    }
    return false;
}

LRESULT DefaultErase(HWND hwnd, HDC hdc) {
    auto local = GetLocal(Id(hwnd));
    if (!local || local->background == nullptr) {
        // With no background brush nothing is erased. BeginPaint passes this 0 on as fErase TRUE,
        // which leaves the erasing to the program.
        return 0;
    }
    RECT rc;
    GetClientRect(hwnd, &rc);
    FillRect(hdc, &rc, BrushOf(local->background));
    return 1;
}

} // namespace tsuser::detail

BOOL WINAPI InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    auto record = FindWindowRecord(Id(hwnd));
    if (!record) {
        return FALSE;
    }
    if (!OwnedByThisProcess(*record)) {
        // The owner invalidates the whole window: a rectangle does not cross.
        NotifyWindow(*record, kInvalidateRequest, erase ? 1 : 0, 0);
        return TRUE;
    }
    if (!ShownOnScreen(record->id)) {
        return TRUE; // nothing of a hidden window is on the screen to repaint
    }
    AddUpdate(record->id, rect, erase != FALSE);
    return TRUE;
}

BOOL WINAPI ValidateRect(HWND hwnd, const RECT* rect) {
    if (!FindWindowRecord(Id(hwnd))) {
        return FALSE;
    }
    ClearUpdate(Id(hwnd), rect);
    return TRUE;
}

// Only reads the update: nothing is erased or emptied, and the unnamed erase argument is ignored.
// A window without a surface has an empty update and gives FALSE.
BOOL WINAPI GetUpdateRect(HWND hwnd, LPRECT rect, BOOL) {
    auto& all = All();
    std::lock_guard lock(all.mutex);
    auto it = all.byWindow.find(Id(hwnd));
    RECT u = it == all.byWindow.end() ? RECT{} : it->second.update;
    if (rect != nullptr) {
        *rect = u;
    }
    return IsRectEmpty(&u) ? FALSE : TRUE;
}

BOOL WINAPI UpdateWindow(HWND hwnd) {
    auto record = FindWindowRecord(Id(hwnd));
    if (!record) {
        return FALSE;
    }
    if (!OwnedByThisThread(*record)) {
        return TRUE; // its own thread paints it when its queue is idle
    }
    if (GetUpdateRect(hwnd, nullptr, FALSE)) {
        // WM_PAINT goes straight to the procedure, past the queue, and only if there is something
        // to paint. As in Dispatch, the update is emptied afterwards in case the procedure did not
        // call BeginPaint.
        CallLocalProc(record->id, WM_PAINT, 0, 0);
        ValidateAfterPaint(record->id);
    }
    return TRUE;
}

BOOL WINAPI RedrawWindow(HWND hwnd, const RECT* rect, HRGN, UINT flags) {
    auto record = FindWindowRecord(Id(hwnd));
    if (!record) {
        return FALSE;
    }
    std::vector<uint32_t> windows{record->id};
    if (flags & RDW_ALLCHILDREN) {
        // The list grows while it is walked, so children of children are found too. It has to be
        // walked by index, since push_back may move the elements. Windows that have a parent but
        // no WS_CHILD style are left out.
        for (size_t i = 0; i < windows.size(); ++i) {
            for (const auto& r : AllWindowRecords()) {
                if (r.parent == windows[i] && (r.style & WS_CHILD)) {
                    windows.push_back(r.id);
                }
            }
        }
    }
    for (size_t i = 0; i < windows.size(); ++i) {
        // The rectangle is in the coordinates of the first window and would mean another place in
        // a child, so children are taken whole.
        const RECT* part = i == 0 ? rect : nullptr;
        if (flags & RDW_INVALIDATE) {
            InvalidateRect(Hwnd(windows[i]), part, (flags & RDW_ERASE) ? TRUE : FALSE);
        } else if (flags & RDW_VALIDATE) {
            ValidateRect(Hwnd(windows[i]), part);
        }
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        for (uint32_t id : windows) {
            UpdateWindow(Hwnd(id));
        }
    }
    return TRUE;
}

HDC WINAPI BeginPaint(HWND hwnd, LPPAINTSTRUCT paint) {
    auto record = FindWindowRecord(Id(hwnd));
    if (!record || !OwnedByThisThread(*record) || paint == nullptr) {
        return nullptr;
    }
    // This must come before the update is read: it may make or resize the surface, which sets a
    // new update. It also ensures that the map entry used below exists.
    HDC dc = ClientSurface(record->id);
    if (dc == nullptr) {
        return nullptr;
    }
    RECT update{};
    bool erase = false;
    {
        auto& all = All();
        std::lock_guard lock(all.mutex);
        Surface& s = all.byWindow[record->id];
        // The update is read and emptied under one lock, so nothing added by another thread is
        // lost between the two steps. The lock ends before the window procedure is called below.
        update = s.update;
        erase = s.erase;
        s.update = RECT{};
        s.erase = false;
    }
    // Saves the state before the clip is narrowed to the update; EndPaint restores it, and with it
    // whatever the program selected into the DC in between.
    SaveDC(dc);
    IntersectClipRect(dc, update.left, update.top, update.right, update.bottom);
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    paint->rcPaint = update;
    paint->fErase = TRUE;
    if (erase) {
        // The DC is already clipped, so the erase touches only the update rectangle. An answer
        // other than 0 means the background is done.
        paint->fErase = CallLocalProc(record->id, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)
                            ? FALSE
                            : TRUE;
    }
    return dc;
}

BOOL WINAPI EndPaint(HWND, const PAINTSTRUCT* paint) {
    if (paint == nullptr || paint->hdc == nullptr) {
        return FALSE;
    }
    // -1 restores the state saved last, so BeginPaint and EndPaint must come in pairs.
    RestoreDC(paint->hdc, -1);
    return TRUE;
}

HDC WINAPI GetDC(HWND hwnd) {
    if (hwnd == nullptr) {
        // The screen: a 32-bit surface of the screen's size, one per process.
        static std::once_flag once;
        static HDC screen = nullptr;
        // call_once lets one thread build the screen surface while others that arrive meanwhile
        // wait for it.
        std::call_once(once, [] {
            screen = CreateCompatibleDC(nullptr);
            HBITMAP b = CreateBitmap(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                     1, 32, nullptr);
            if (screen != nullptr && b != nullptr) {
                SelectObject(screen, b);
            }
        });
        if (screen != nullptr) {
            SaveDC(screen);
        }
        return screen;
    }
    HDC dc = ClientSurface(Id(hwnd));
    if (dc != nullptr) {
        // Each caller gets the same DC of the window, with its state saved first. ReleaseDC
        // restores the latest saved state, so each GetDC needs one ReleaseDC, and nested pairs
        // must close in reverse order.
        SaveDC(dc);
    }
    return dc;
}

int WINAPI ReleaseDC(HWND, HDC hdc) {
    if (hdc == nullptr) {
        return 0;
    }
    return RestoreDC(hdc, -1) ? 1 : 0;
}
