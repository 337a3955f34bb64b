// A root with the library attached in this process, its string table in the
// system directory, and helpers to see the notices a window receives.
#pragma once

#include "library_fixture.h"
#include "nqtslib.h"
#include "shared_context.h"
#include "ts_user.h"

#include <windows.h>

#include <filesystem>
#include <vector>

class CoordRoot : public LibraryRoot {
  protected:
    void SetUp() override {
        LibraryRoot::SetUp();
        std::filesystem::copy_file(NQTSLIB_RES, system_ / "NQTSLIB.RES");
        tsuser::ClearMessageBoxLog();
        tsuser::ClearMessageBoxScript();
        Got().clear();
    }

    void TearDown() override {
        for (HWND window : windows_) {
            DestroyWindow(window);
        }
        windows_.clear();
        LibraryRoot::TearDown();
    }

    tslib::SharedContext& Ctx() { return *tslib::Shared(); }

    // A window of this thread whose notices are fetched from the given box
    // and kept in Received().
    HWND Receiver(DWORD box) {
        static bool registered = false;
        if (!registered) {
            WNDCLASSA wc{};
            wc.lpfnWndProc = ReceiverProc;
            wc.lpszClassName = "CoordReceiver";
            RegisterClassA(&wc);
            registered = true;
        }
        HWND window = CreateWindowA("CoordReceiver", "receiver", 0, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
        SetWindowLongPtrA(window, GWLP_USERDATA, static_cast<LONG_PTR>(box));
        windows_.push_back(window);
        return window;
    }

    struct Received {
        HWND window;
        LibMessage notice;
    };
    static std::vector<Received>& Got() {
        static std::vector<Received> notices;
        return notices;
    }

    static LRESULT CALLBACK ReceiverProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        if (msg != WM_TSJOBNOTIFY) {
            return DefWindowProcA(hwnd, msg, wParam, lParam);
        }
        LibMessage notice{};
        auto box = static_cast<DWORD>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (TSLibGetMsg(&notice, box) == 0) {
            return 1;
        }
        Got().push_back({hwnd, notice});
        return 0;
    }

    // Dispatches what waits in this thread's queue.
    static void Drain() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageA(&msg);
        }
    }

    std::vector<HWND> windows_;
};
