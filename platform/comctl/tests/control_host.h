// A root with COMCTL32.DLL loaded as the programs load it (InitCommonControls
// by ordinal 17), and a top-level host window that records the notices and
// owner-draw requests its controls send it.
#pragma once

#include "commctrl.h"
#include "loaded_comctl.h"
#include "ts_root.h"
#include "ts_user.h"
#include "winkernel.h"
#include "window_picture.h"
#include "wingdi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace comctltest {

// Gives control tests a host window whose procedure copies what the controls send into one log for
// the whole process. HostProc logs a WM_NOTIFY first and then runs the test's onNotify, whose
// result goes back to the control. ControlTest builds the host once the library is loaded and
// empties the log before and after a test. Posted input reaches the controls when a test calls
// Pump.
struct Notice {
    UINT code = 0;
    HWND from = nullptr;
    int item = -1;
    int width = -1; // a header notice's width
    POINT at{0, 0};
    WORD key = 0;
};

struct HostLog {
    std::vector<Notice> notices;
    // These are copies made during WM_DRAWITEM. Their numbers and rectangles can be compared
    // later, but the hDC is of use just while the message runs.
    std::vector<DRAWITEMSTRUCT> draws;
    std::vector<UINT> commands;
    // Runs inside the host's WM_NOTIFY, after the notice was logged.
    std::function<LRESULT(const NMHDR&)> onNotify;
    // Fills the row rectangle of an owner-drawn list in this colour.
    COLORREF rowColour = RGB(0, 128, 0);

    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const auto& n : notices) {
            codes.push_back(n.code);
        }
        return codes;
    }
    // Gives the first notice with this code, or null. The pointer leads into the vector, so it is
    // void once another notice is logged or the list is cleared.
    const Notice* Find(UINT code) const {
        for (const auto& n : notices) {
            if (n.code == code) {
                return &n;
            }
        }
        return nullptr;
    }
};

inline HostLog& Log() {
    static HostLog log;
    return log;
}

inline LRESULT CALLBACK HostProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY) {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        Notice n;
        n.code = hdr->code;
        n.from = hdr->hwndFrom;
        // The code tells which larger structure the header begins. Fields that a notice does not
        // carry keep their -1 or 0.
        if (hdr->code == LVN_BEGINDRAG || hdr->code == LVN_ITEMCHANGED) {
            const auto* lv = reinterpret_cast<const NMLISTVIEW*>(lParam);
            n.item = lv->iItem;
            n.at = lv->ptAction;
        } else if (hdr->code == NM_DBLCLK || hdr->code == NM_CLICK) {
            const auto* a = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
            n.item = a->iItem;
            n.at = a->ptAction;
        } else if (hdr->code == LVN_KEYDOWN) {
            n.key = reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey;
        } else if (hdr->code == HDN_ITEMCHANGEDA || hdr->code == HDN_ENDTRACKA) {
            const auto* h = reinterpret_cast<const NMHEADERA*>(lParam);
            n.item = h->iItem;
            n.width = h->pitem != nullptr ? h->pitem->cxy : -1;
        }
        Log().notices.push_back(n);
        return Log().onNotify ? Log().onNotify(*hdr) : 0;
    }
    if (msg == WM_DRAWITEM) {
        const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        Log().draws.push_back(*di);
        // Selected rows get a fixed red, so a test can tell from the pixels that the state reached
        // the parent.
        HBRUSH brush =
            CreateSolidBrush((di->itemState & ODS_SELECTED) ? RGB(200, 0, 0) : Log().rowColour);
        FillRect(di->hDC, &di->rcItem, brush);
        DeleteObject(brush);
        return TRUE;
    }
    if (msg == WM_COMMAND) {
        Log().commands.push_back(static_cast<UINT>(LOWORD(wParam)));
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// The pixel of a top-level window's picture at a point of a window's client area.
inline uint32_t PixelAt(const testsupport::WindowPicture& picture, HWND shot, HWND hwnd, int x,
                        int y) {
    // The picture starts at the corner of the window's frame, not of its client area, so the point
    // goes through screen coordinates. Screen point 58,81 in a window at 50,50 is pixel 8,31.
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    RECT window;
    GetWindowRect(shot, &window);
    return picture.At(p.x - window.left, p.y - window.top);
}

class ControlTest : public LoadedComctl {
  protected:
    void SetUp() override {
        LoadedComctl::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so it has to be asked for
        // here.
        if (HasFatalFailure()) {
            return;
        }
        WNDCLASSA wc{};
        wc.lpfnWndProc = HostProc;
        wc.lpszClassName = "ControlHost";
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
        // The result is not looked at: a second test in the same process finds the class already
        // registered. A real failure shows in the window handle below.
        RegisterClassA(&wc);
        Log() = HostLog{};
        host_ = CreateWindowA("ControlHost", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 500,
                              300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(host_, nullptr);
    }
    void TearDown() override {
        // A test may have destroyed the host already.
        if (IsWindow(host_)) {
            DestroyWindow(host_);
        }
        Log() = HostLog{};
        MSG msg;
        // Messages still queued are thrown away without being dispatched, so that the next test
        // does not receive them.
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        LoadedComctl::TearDown();
    }
    void Pump() {
        MSG msg;
        // The limit ends the loop even if a window keeps causing new messages, such as a WM_PAINT
        // that is never satisfied.
        for (int i = 0; i < 10000 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // A 32-bit bitmap of width x height filled by paint(x, y).
    static HBITMAP Bitmap(int width, int height, const std::function<COLORREF(int, int)>& paint) {
        // The caller owns the bitmap and must delete it. It is taken out of the DC before that is
        // deleted, since a bitmap can be selected into one DC at a time.
        HBITMAP bitmap = CreateCompatibleBitmap(nullptr, width, height);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(dc, bitmap);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                SetPixel(dc, x, y, paint(x, y));
            }
        }
        SelectObject(dc, old);
        DeleteDC(dc);
        return bitmap;
    }

    HWND host_ = nullptr;
};

} // namespace comctltest
