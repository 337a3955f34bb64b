/*
 * Runs the page window's life by messages. WM_CREATE posts kShowPageMessage, whose handling loads
 * the layout and texts, draws the page, asks about printing and then destroys the window, which
 * ends the message loop. ProgramState is shared by these steps: the sizes and the window handle
 * are written while the window is made or resized, and DrawTestPage reads them for the screen. The
 * layout and texts must be loaded before the page is drawn, and pageDrawn tells WM_PAINT that this
 * has happened.
 */
#include "window_proc.h"

#include "drawing.h"
#include "message_boxes.h"
#include "page_plan.h"
#include "print_sequence.h"
#include "program_state.h"
#include "system_facts.h"

namespace nqtest {
namespace {

constexpr char kClassName[] = "TSTPClass";
constexpr DWORD kWindowStyle = 0x00CF0000; // caption, system menu, sizing border, min and max boxes

std::string LoadText(UINT id) {
    // Needs the qualified name: an unqualified call would find this one-argument function first
    // and not the two-argument one.
    return nqtest::LoadText(Program().resources, id);
}

void ShowPageAndAsk(HWND hwnd) {
    ProgramState& s = Program();
    HWND wait = CreateDialogParamA(s.resources, MAKEINTRESOURCEA(102), hwnd, WaitDlgProc, 0);
    EnableWindow(hwnd, FALSE);
    LoadLayoutTable(s.resources, s.layout);
    BuildInfoTexts(s.resources, s.names, {s.queueName, s.firmwareVersion}, s.layout, s.title);
    HDC dc = GetDC(hwnd);
    DrawTestPage(dc, false);
    ReleaseDC(hwnd, dc);
    // The window is enabled again before the notice goes, so that activation can return to it and
    // not to another program's window.
    EnableWindow(hwnd, TRUE);
    if (wait != nullptr)
        DestroyWindow(wait);
    // From here on WM_PAINT redraws the page, parts of which the print dialogs may cover and
    // uncover.
    s.pageDrawn = true;
    RunPrintSequence(hwnd);
    DestroyWindow(hwnd);
}

void OnSize(HWND hwnd) {
    // A minimised window's small rectangle would otherwise count as below the minimum and be
    // pulled back.
    if (IsIconic(hwnd))
        return;
    ProgramState& s = Program();
    RECT r{};
    GetWindowRect(hwnd, &r);
    s.currentWidth = static_cast<uint16_t>(r.right - r.left);
    s.currentHeight = static_cast<uint16_t>(r.bottom - r.top);
    if (auto pulled = PullBackToMinimum(r, s.sizes, s.screenWidth, s.screenHeight)) {
        s.currentWidth = static_cast<uint16_t>(pulled->right - pulled->left);
        s.currentHeight = static_cast<uint16_t>(pulled->bottom - pulled->top);
        // Changing the size sends WM_SIZE again, so OnSize is entered a second time inside this
        // call; it moves nothing there once both sides have reached the minimum.
        MoveWindow(hwnd, pulled->left, pulled->top, s.currentWidth, s.currentHeight, TRUE);
    }
    InvalidateRect(hwnd, nullptr, TRUE);
}

} // namespace

ProgramState& Program() {
    static ProgramState state;
    return state;
}

void DrawTestPage(HDC hdc, bool toPrinter) {
    ProgramState& s = Program();
    PageTarget target;
    if (toPrinter) {
        target = PrinterTarget(GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES));
    } else {
        RECT client{};
        GetClientRect(s.mainWindow, &client);
        FillRect(hdc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        // The scale comes from the outer window size, not from the client area just filled.
        target = WindowTarget(s.screenWidth, s.currentWidth, s.currentHeight, s.sizes.initialWidth);
    }
    DrawPagePlan(hdc, PlanTestPage(target, s.layout, s.title, LoadText(6301), LoadText(6302)));
}

void PrintTestPage(HWND hwnd) {
    ProgramState& s = Program();
    // Only OK prints: a question that could not be asked prints nothing either.
    if (DialogBoxParamA(s.resources, MAKEINTRESOURCEA(103), hwnd, TSTPMessage2Box, 0) != 1)
        return;
    s.printingNotice =
        CreateDialogParamA(s.resources, MAKEINTRESOURCEA(104), hwnd, TSTPMessageBox, 0);
    SetErrorMode(0);
    PrintOnQueue(s.resources, s.printQueue, s.printingNotice,
                 [](HDC dc) { DrawTestPage(dc, true); });
    if (s.printingNotice != nullptr)
        DestroyWindow(s.printingNotice);
    s.printingNotice = nullptr;
}

void RunPrintSequence(HWND hwnd) {
    // The window cannot be closed while the question and the printing run.
    HMENU menu = GetSystemMenu(hwnd, FALSE);
    EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED | MF_DISABLED);
    PrintTestPage(hwnd);
    EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
}

LRESULT CALLBACK TestPageWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        // Posted, not called: the work starts from the message loop, after CreateTestPageWindow
        // has stored mainWindow, which DrawTestPage needs.
        PostMessageA(hwnd, kShowPageMessage, kShowPageCode, 0);
        return 0;
    case kShowPageMessage:
        if (wParam == kShowPageCode)
            ShowPageAndAsk(hwnd);
        return 0;
    case WM_SIZE:
        OnSize(hwnd);
        return 0;
    case WM_PAINT:
        // Until the page is ready DefWindowProcA handles the paint; it validates the area and
        // erases the background white.
        if (Program().pageDrawn) {
            PAINTSTRUCT ps{};
            HDC dc = BeginPaint(hwnd, &ps);
            DrawTestPage(dc, false);
            EndPaint(hwnd, &ps);
            return 0;
        }
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

bool RegisterTestPageClass(HINSTANCE instance) {
    WNDCLASSA wc{};
    wc.style = 0;
    wc.lpfnWndProc = TestPageWndProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(101));
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = kClassName;
    return RegisterClassA(&wc) != 0;
}

HWND CreateTestPageWindow(HINSTANCE instance, int showCommand) {
    ProgramState& s = Program();
    s.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    s.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The sizes are set before the window exists, because creating and showing it can send WM_SIZE
    // and OnSize reads them. On a 1024 x 768 screen the 900 x 560 window starts at (62, 104).
    s.sizes = ChooseWindowSizes(s.screenWidth, s.screenHeight);
    s.currentWidth = s.sizes.initialWidth;
    s.currentHeight = s.sizes.initialHeight;
    const std::string caption = LoadText(6201);
    s.mainWindow = CreateWindowExA(
        0, kClassName, caption.c_str(), kWindowStyle, (s.screenWidth - s.sizes.initialWidth) / 2,
        (s.screenHeight - s.sizes.initialHeight) / 2, s.sizes.initialWidth, s.sizes.initialHeight,
        nullptr, nullptr, instance, nullptr);
    if (s.mainWindow == nullptr)
        return nullptr;
    ShowWindow(s.mainWindow, showCommand);
    UpdateWindow(s.mainWindow);
    return s.mainWindow;
}

} // namespace nqtest
