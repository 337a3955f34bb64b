// System metrics and colours of the classic look at 96 dots per inch. The
// screen is 1024 by 768 unless TS_SCREEN_SIZE ("800x600") says otherwise, so
// a test sets it for every process it starts.
#include "frame_metrics.h"

#include "wingdi.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace tsuser::detail {
namespace {

// Sizes in pixels, shared by InsetsFor and GetSystemMetrics so that the frame a window gets
// matches the metrics reported to programs.
constexpr int kCaption = 19;
constexpr int kScrollBar = 16;
constexpr int kMenu = 19;
constexpr int kThickFrame = 4;
constexpr int kDialogFrame = 3;
constexpr int kEdge = 2;

struct ScreenSize {
    int cx = 1024;
    int cy = 768;
};

// The variable is read again on each call, so nothing is cached between calls.
ScreenSize Screen() {
    ScreenSize size;
    if (const char* env = std::getenv("TS_SCREEN_SIZE")) {
        int cx = 0;
        int cy = 0;
        // Both numbers are checked before either is stored, so a bad value can't mix with the
        // default: "800x0" leaves the screen at 1024 by 768.
        if (std::sscanf(env, "%dx%d", &cx, &cy) == 2 && cx > 0 && cy > 0 && cx <= 16384 &&
            cy <= 16384) {
            size.cx = cx;
            size.cy = cy;
        }
    }
    return size;
}

// Indexed directly by the COLOR_ constants, so the order of the entries must follow their values,
// 0 to 24.
constexpr std::array<COLORREF, 25> kSysColors = {
    RGB(212, 208, 200), // COLOR_SCROLLBAR
    RGB(58, 110, 165),  // COLOR_BACKGROUND
    RGB(10, 36, 106),   // COLOR_ACTIVECAPTION
    RGB(128, 128, 128), // COLOR_INACTIVECAPTION
    RGB(212, 208, 200), // COLOR_MENU
    RGB(255, 255, 255), // COLOR_WINDOW
    RGB(0, 0, 0),       // COLOR_WINDOWFRAME
    RGB(0, 0, 0),       // COLOR_MENUTEXT
    RGB(0, 0, 0),       // COLOR_WINDOWTEXT
    RGB(255, 255, 255), // COLOR_CAPTIONTEXT
    RGB(212, 208, 200), // COLOR_ACTIVEBORDER
    RGB(212, 208, 200), // COLOR_INACTIVEBORDER
    RGB(128, 128, 128), // COLOR_APPWORKSPACE
    RGB(10, 36, 106),   // COLOR_HIGHLIGHT
    RGB(255, 255, 255), // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200), // COLOR_BTNFACE
    RGB(128, 128, 128), // COLOR_BTNSHADOW
    RGB(128, 128, 128), // COLOR_GRAYTEXT
    RGB(0, 0, 0),       // COLOR_BTNTEXT
    RGB(212, 208, 200), // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255), // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),    // COLOR_3DDKSHADOW
    RGB(212, 208, 200), // COLOR_3DLIGHT
    RGB(0, 0, 0),       // COLOR_INFOTEXT
    RGB(255, 255, 225), // COLOR_INFOBK
};

} // namespace

// Adds up the frame parts on each side. A WS_CAPTION | WS_THICKFRAME window with a menu bar and a
// vertical scroll bar gets left 4, top 4 + 19 + 19 = 42, right 4 + 16 = 20 and bottom 4.
FrameInsets InsetsFor(uint32_t style, uint32_t exStyle, bool menuBar) {
    FrameInsets f;
    // The first match wins. WS_CAPTION includes the WS_DLGFRAME bit, so a captioned window without
    // WS_THICKFRAME gets the 3-pixel dialog frame.
    if (style & WS_THICKFRAME) {
        f.border = kThickFrame;
    } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
        f.border = kDialogFrame;
    } else if (style & WS_BORDER) {
        f.border = 1;
    }
    // Kept apart from f.border, which must stay the width of the outer frame alone when sunken
    // edges are added.
    int edge = f.border;
    if (exStyle & WS_EX_CLIENTEDGE) {
        edge += kEdge;
    }
    if (exStyle & WS_EX_STATICEDGE) {
        edge += 1;
    }
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME, so both must be present; a plain bit test
    // would give a caption to any bordered window.
    if ((style & WS_CAPTION) == WS_CAPTION) {
        f.caption = kCaption;
    }
    if (menuBar && !(style & WS_CHILD)) {
        f.menu = kMenu;
    }
    if (style & WS_VSCROLL) {
        f.vscroll = kScrollBar;
    }
    if (style & WS_HSCROLL) {
        f.hscroll = kScrollBar;
    }
    f.left = edge;
    f.right = edge + f.vscroll;
    f.bottom = edge + f.hscroll;
    f.top = edge + f.caption + f.menu;
    return f;
}

} // namespace tsuser::detail

int WINAPI GetSystemMetrics(int index) {
    using namespace tsuser::detail;
    switch (index) {
    case SM_CXSCREEN:
        return Screen().cx;
    case SM_CYSCREEN:
        return Screen().cy;
    case SM_CXFULLSCREEN:
        return Screen().cx;
    case SM_CYFULLSCREEN:
        return Screen().cy - kCaption;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON:
        return 16;
    case SM_CYCAPTION:
        return kCaption;
    case SM_CYMENU:
        return kMenu;
    case SM_CXBORDER:
    case SM_CYBORDER:
        return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kDialogFrame;
    case SM_CXFRAME:
    case SM_CYFRAME:
        return kThickFrame;
    case SM_CXEDGE:
    case SM_CYEDGE:
        return kEdge;
    case SM_CXICON:
    case SM_CYICON:
        return 32;
    default:
        return 0;
    }
}

DWORD WINAPI GetSysColor(int index) {
    using namespace tsuser::detail;
    // The sign is tested before the cast, which would turn a negative index into a huge one. A bad
    // index gives 0, the same value as black; GetSysColorBrush returns null instead.
    if (index < 0 || static_cast<size_t>(index) >= kSysColors.size()) {
        return 0;
    }
    return kSysColors[static_cast<size_t>(index)];
}

HBRUSH WINAPI GetSysColorBrush(int index) {
    using namespace tsuser::detail;
    if (index < 0 || static_cast<size_t>(index) >= kSysColors.size()) {
        return nullptr;
    }
    // One brush per colour for the life of the process, as the system's own are.
    static std::mutex mutex;
    // Filled on first use under the mutex. Callers share these handles and must not delete them,
    // since later calls return the same ones; a failed creation stays null and is tried again next
    // time.
    static std::array<HBRUSH, kSysColors.size()> brushes{};
    std::lock_guard lock(mutex);
    auto& brush = brushes[static_cast<size_t>(index)];
    if (brush == nullptr) {
        brush = CreateSolidBrush(kSysColors[static_cast<size_t>(index)]);
    }
    return brush;
}

BOOL WINAPI AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (rect == nullptr) {
        return FALSE;
    }
    // As on Windows, the window's scroll bars are not counted.
    auto f = tsuser::detail::InsetsFor(style & ~static_cast<DWORD>(WS_HSCROLL | WS_VSCROLL),
                                       exStyle, menu != FALSE);
    // Grows a client rectangle outwards to the window rectangle. For WS_CAPTION without a menu,
    // {0, 0, 200, 100} becomes {-3, -22, 203, 103}.
    rect->left -= f.left;
    rect->top -= f.top;
    rect->right += f.right;
    rect->bottom += f.bottom;
    return TRUE;
}
