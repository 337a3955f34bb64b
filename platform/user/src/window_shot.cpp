// Screenshots: a window's picture is composed by its owner after its pending
// paint: the frame, caption bar and menu bar, the client surface, then each
// visible child, bottom of the Z order first, cut to its parent's client
// area. Another process's window is asked for its picture with a message.
#include "controls/controls.h"
#include "frame_metrics.h"
#include "local_windows.h"
#include "menu_bar.h"
#include "painting.h"
#include "ts_gdi.h"
#include "ts_user.h"
#include "user_internal.h"
#include "wingdi.h"

#include <atomic>
#include <filesystem>
#include <system_error>
#include <unistd.h>

using namespace tsuser::detail;

namespace {

// A 32-bit picture in a memory DC, released with the object.
class Picture {
  public:
    // Sizes below 1 are raised to 1, so an empty window still gets a bitmap. The bitmap is
    // selected only when both objects exist; callers must check ok() before drawing.
    Picture(int cx, int cy)
        : dc_(CreateCompatibleDC(nullptr)),
          bitmap_(CreateBitmap(std::max(1, cx), std::max(1, cy), 1, 32, nullptr)) {
        if (dc_ != nullptr && bitmap_ != nullptr) {
            previous_ = SelectObject(dc_, bitmap_);
        }
    }
    ~Picture() {
        // The old bitmap goes back into the DC before anything is deleted, because GDI does not
        // delete a bitmap that is still selected into a DC.
        if (dc_ != nullptr) {
            SelectObject(dc_, previous_);
            DeleteDC(dc_);
        }
        if (bitmap_ != nullptr) {
            DeleteObject(bitmap_);
        }
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    bool ok() const { return dc_ != nullptr && bitmap_ != nullptr && previous_ != nullptr; }
    HDC dc() const { return dc_; }

  private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ previous_ = nullptr;
};

// Right and bottom are exclusive, so 0, 0, cx, 1 is a line one pixel high. The brush belongs to
// the system and must not be deleted here.
void Fill(HDC dc, int left, int top, int right, int bottom, int color) {
    RECT rc{left, top, right, bottom};
    FillRect(dc, &rc, GetSysColorBrush(color));
}

// The frame of the classic look: a raised edge, the face, the caption bar.
void DrawFrame(HDC dc, const WindowRecord& r, const FrameInsets& f, bool active) {
    int cx = r.cx;
    int cy = r.cy;
    if (f.border > 0) {
        Fill(dc, 0, 0, cx, cy, COLOR_3DFACE);
        // Light lines go on the top and left, dark ones on the bottom and right, the outer ring at
        // offset 0 and the inner at offset 1. The dark lines come later and so win the corners
        // they share with the light ones.
        if (f.border >= 2) {
            Fill(dc, 0, 0, cx, 1, COLOR_3DLIGHT);
            Fill(dc, 0, 0, 1, cy, COLOR_3DLIGHT);
            Fill(dc, 1, 1, cx - 1, 2, COLOR_3DHIGHLIGHT);
            Fill(dc, 1, 1, 2, cy - 1, COLOR_3DHIGHLIGHT);
            Fill(dc, 0, cy - 1, cx, cy, COLOR_3DDKSHADOW);
            Fill(dc, cx - 1, 0, cx, cy, COLOR_3DDKSHADOW);
            Fill(dc, 1, cy - 2, cx - 1, cy - 1, COLOR_3DSHADOW);
            Fill(dc, cx - 2, 1, cx - 1, cy - 1, COLOR_3DSHADOW);
        } else {
            Fill(dc, 0, 0, cx, cy, COLOR_WINDOWFRAME);
        }
    }
    int edgeTop = f.top - f.caption - f.menu;
    if (f.left > f.border) {
        // A client edge: sunken, two lines.
        Fill(dc, f.left - 2, edgeTop - 2, cx - f.right + 2, edgeTop - 1, COLOR_3DSHADOW);
        Fill(dc, f.left - 2, edgeTop - 2, f.left - 1, cy - f.bottom + 2, COLOR_3DSHADOW);
    }
    if (f.caption > 0) {
        // The strip stops one row short of the caption height. With a border of 4 and a caption of
        // 19 it fills rows 4 to 21, and row 22 keeps the colour beneath it.
        Fill(dc, f.border, f.border, cx - f.border, f.border + f.caption - 1,
             active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
        // The font is created on first use and kept for the life of the process, so it is not
        // deleted after drawing. The negative height asks for a character height of 11 pixels.
        static HFONT captionFont = CreateFontW(-11, 0, 0, 0, 700, FALSE, FALSE, FALSE, 0, 0, 0, 0,
                                               0, reinterpret_cast<LPCWSTR>(u"MS Sans Serif"));
        HGDIOBJ old = SelectObject(dc, captionFont);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
        RECT text{f.border + 4, f.border, cx - f.border - 4, f.border + f.caption - 1};
        DrawTextA(dc, r.Caption().c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        SelectObject(dc, old);
    }
    // The window's own scroll bars, between its edge and the client area.
    if (f.vscroll > 0) {
        // The right inset holds the bar and the edge outside it, so the bar starts where the
        // client area ends. With cx 200, f.right 20 and f.vscroll 16 it spans 180 to 196 and
        // leaves 4 pixels for the edge.
        RECT bar{cx - f.right, f.top, cx - f.right + f.vscroll, cy - f.bottom};
        DrawWindowScrollBar(Hwnd(r.id), SB_VERT, dc, bar);
    }
    if (f.hscroll > 0) {
        RECT bar{f.left, cy - f.bottom, cx - f.right, cy - f.bottom + f.hscroll};
        DrawWindowScrollBar(Hwnd(r.id), SB_HORZ, dc, bar);
    }
    // The square where the two bars meet belongs to neither of them, so it is filled separately.
    if (f.vscroll > 0 && f.hscroll > 0) {
        Fill(dc, cx - f.right, cy - f.bottom, cx - f.right + f.vscroll, cy - f.bottom + f.hscroll,
             COLOR_3DFACE);
    }
    if (f.menu > 0) {
        int top = f.border + f.caption;
        Fill(dc, f.border, top, cx - f.border, top + f.menu, COLOR_MENU);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_MENUTEXT));
        int x = f.border + 6;
        for (const auto& item : MenuBarItems(r.id)) {
            RECT text{x, top, cx - f.border, top + f.menu};
            RECT measured = text;
            // DT_CALCRECT draws nothing and only sets the rectangle to the size of the text. An
            // item starting at x 10 and 30 pixels wide ends at 40, so the next one starts at 52.
            DrawTextW(dc, reinterpret_cast<LPCWSTR>(item.c_str()), -1, &measured,
                      DT_SINGLELINE | DT_CALCRECT);
            DrawTextW(dc, reinterpret_cast<LPCWSTR>(item.c_str()), -1, &text,
                      DT_SINGLELINE | DT_VCENTER);
            x = measured.right + 12;
        }
    }
}

// Sends WM_PAINT to every window of the tree that waits for it.
void PaintPending(uint32_t id, int depth) {
    // The limit ends the recursion even if the parent links form a loop.
    if (depth > 64) {
        return;
    }
    ClientSurface(id); // a window shown by another process gets its surface, wholly invalid
    UpdateWindow(Hwnd(id));
    // The records are fetched after the parent has painted, so children created by its paint
    // handler are painted too. Children of other threads are passed over.
    for (const auto& r : AllWindowRecords()) {
        if (r.parent == id && (r.style & WS_CHILD) && OwnedByThisThread(r)) {
            PaintPending(r.id, depth + 1);
        }
    }
}

// Draws the window's picture with its top-left corner at (x, y) of dc,
// nothing outside clip.
void Compose(HDC dc, const WindowRecord& r, int x, int y, const RECT& clip, int depth) {
    // The window is drawn whole in a picture of its own coordinates, and only the visible part is
    // copied to dc. Its children are then drawn straight onto dc over it by recursion.
    if (depth > 64 || r.cx <= 0 || r.cy <= 0) {
        return;
    }
    RECT own{x, y, x + r.cx, y + r.cy};
    RECT visible;
    // A window wholly outside the clip can be left with its entire subtree, as the children are
    // clipped to it as well.
    if (!IntersectRect(&visible, &own, &clip)) {
        return;
    }
    Picture picture(r.cx, r.cy);
    if (!picture.ok()) {
        return;
    }
    auto f = InsetsFor(r.style, r.exStyle, r.menuBar != 0);
    DrawFrame(picture.dc(), r, f, GetForegroundWindow() == Hwnd(r.id));
    RECT client = ClientRectOf(r);
    // Client pixels are taken only from this process's surfaces. For a child owned by another
    // process the client area keeps what DrawFrame put there.
    if (HDC surface = OwnedByThisProcess(r) ? ClientSurface(r.id) : nullptr) {
        BitBlt(picture.dc(), f.left, f.top, client.right, client.bottom, surface, 0, 0, SRCCOPY);
    }
    // The source offset skips the part that was cut off. A window at x -10 with a clip starting at
    // 0 is copied from column 10 of its picture to column 0 of dc.
    BitBlt(dc, visible.left, visible.top, visible.right - visible.left,
           visible.bottom - visible.top, picture.dc(), visible.left - x, visible.top - y, SRCCOPY);

    RECT clientOnDc{x + f.left, y + f.top, x + f.left + client.right, y + f.top + client.bottom};
    RECT childClip;
    // The child clip is the parent's client area within what is visible of the parent, so it can
    // only shrink on the way down the tree.
    if (!IntersectRect(&childClip, &clientOnDc, &visible)) {
        return;
    }
    auto all = AllWindowRecords();
    // Creation order is the Z order, top first: the bottom one is drawn first.
    // Group boxes lie under the controls they group, as their frames are
    // drawn through on Windows.
    auto groupBox = [](const WindowRecord& w) {
        return EqualNoCase(w.ClassName(), "BUTTON") && (w.style & BS_TYPEMASK) == BS_GROUPBOX;
    };
    // The first pass draws the group boxes and the second the other children, both from the end of
    // the list. For a list of A, group box G and B the order is G, B, A, which leaves A on top.
    for (bool boxes : {true, false}) {
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            if (it->parent == r.id && (it->style & WS_CHILD) && (it->state & kStateVisible) &&
                groupBox(*it) == boxes) {
                // A child's x and y count from the parent's client origin, not from its frame.
                Compose(dc, *it, clientOnDc.left + it->x, clientOnDc.top + it->y, childClip,
                        depth + 1);
            }
        }
    }
}

// Numbers the requests of this process, so that two shots of the same window get different files,
// even when asked for by different threads.
std::atomic<uint64_t> nextShot{1};

} // namespace

namespace tsuser::detail {

// The process id in the name keeps requests from different processes apart. SaveWindowPng sends
// just the number and its process id, which together with the window id are enough to form the
// same name.
std::string ShotFile(uint32_t id, int32_t requester, uint64_t number) {
    return (DesktopPath() / ("shot." + std::to_string(id) + "." + std::to_string(requester) + "." +
                             std::to_string(number) + ".png"))
        .string();
}

// This has to run on the thread that owns the window, because PaintPending calls its paint
// handlers directly. SaveWindowPng relies on that check when it chooses between a direct call and
// a message.
bool WriteShot(uint32_t id, const std::string& file, std::string* error) {
    auto record = FindWindowRecord(id);
    if (!record || !OwnedByThisThread(*record)) {
        if (error != nullptr) {
            *error = "the window is not there";
        }
        return false;
    }
    PaintPending(id, 0);
    // Paint handlers are free to resize or destroy the window, so the record is read again and the
    // picture is made from the new size.
    record = FindWindowRecord(id);
    if (!record) {
        if (error != nullptr) {
            *error = "the window went while it painted";
        }
        return false;
    }
    Picture picture(record->cx, record->cy);
    if (!picture.ok()) {
        if (error != nullptr) {
            *error = "no picture of that size can be made";
        }
        return false;
    }
    RECT all{0, 0, record->cx, record->cy};
    Compose(picture.dc(), *record, 0, 0, all, 0);
    return tsgdi::SavePng(picture.dc(), file, error);
}

} // namespace tsuser::detail

namespace tsuser {

bool SaveWindowPng(HWND hwnd, const std::filesystem::path& path, std::string* error) {
    auto record = FindWindowRecord(Id(hwnd));
    if (!record) {
        if (error != nullptr) {
            *error = "no window " + std::to_string(Id(hwnd));
        }
        return false;
    }
    if (OwnedByThisThread(*record)) {
        return WriteShot(record->id, path.string(), error);
    }
    uint64_t number = nextShot++;
    std::string file = ShotFile(record->id, ::getpid(), number);
    DWORD_PTR answer = 0;
    // Windows of other threads in this process come this way too. The owner has ten seconds, and
    // success needs both a delivered message and an answer of 1.
    if (!SendMessageTimeoutW(hwnd, kShotRequest, static_cast<WPARAM>(number), ::getpid(),
                             SMTO_ABORTIFHUNG, 10000, &answer) ||
        answer != 1) {
        std::error_code ec;
        // A failed request may have left a file behind. The error_code form does not throw when
        // there is none.
        std::filesystem::remove(file, ec);
        if (error != nullptr) {
            *error = "window " + std::to_string(record->id) + " gave no picture";
        }
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(file, path, ec);
    // A rename fails across file systems, so the file is copied instead. From here ec holds the
    // result of the copy, which decides success below.
    if (ec) {
        std::filesystem::copy_file(file, path, std::filesystem::copy_options::overwrite_existing,
                                   ec);
        std::error_code ignored;
        // A separate error code is used so that trouble removing the temporary file does not
        // overwrite the result of the copy.
        std::filesystem::remove(file, ignored);
    }
    if (ec) {
        if (error != nullptr) {
            *error = "cannot write " + path.string() + ": " + ec.message();
        }
        return false;
    }
    return true;
}

} // namespace tsuser
