/*
 * Gives a property page its record and answers the messages that the pages have in common. RunPage
 * is the entry: WM_INITDIALOG creates the record and stores it in DWLP_USER, and later messages
 * find it there through PageOf, until WM_DESTROY frees it. Colours and help are tried first, then
 * commands, notices and the rest go on to the page's PageHandlers. Without a valid session there
 * is no record, and messages after WM_INITDIALOG are left unanswered. The converted help tables
 * are kept for the process, behind a lock.
 */
#include "page_state.h"

#include "process_state.h"
#include "settings_save.h"

#include <commdlg.h>

#include <mutex>
#include <new>
#include <vector>

namespace nqgdiui {
namespace {

// The pairs of a table as WinHelp takes them: id, help id, ..., 0, 0. Kept
// per table for the process, so the help call may read them at any time.
const DWORD* HelpPairs(std::span<const HelpEntry> table) {
    static std::mutex lock;
    static std::vector<std::pair<const HelpEntry*, std::vector<DWORD>>> pairs;
    std::lock_guard<std::mutex> hold(lock);
    // Found by the table's address, not its contents, so a table must have static storage.
    for (auto& p : pairs)
        if (p.first == table.data())
            return p.second.data();
    std::vector<DWORD> words;
    for (const HelpEntry& e : table) {
        words.push_back(static_cast<DWORD>(e.control));
        words.push_back(e.helpId);
    }
    words.push_back(0);
    words.push_back(0);
    pairs.emplace_back(table.data(), std::move(words));
    // Stays good after the lock is released: when `pairs` grows, the inner vectors are moved and
    // keep their buffers, and no entry is removed.
    return pairs.back().second.data();
}

} // namespace

UiSession* SessionFromPage(LPARAM lParam) {
    // A page gets its PROPSHEETPAGEW, whose lParam is the session.
    auto* page = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    if (page == nullptr)
        return nullptr;
    auto* s = reinterpret_cast<UiSession*>(page->lParam);
    return IsValidUiSession(s) ? s : nullptr;
}

PageState* CreatePageState(HWND page, UiSession* session) {
    if (session == nullptr)
        return nullptr;
    void* block = HeapAlloc(session->heap, HEAP_ZERO_MEMORY, sizeof(PageState));
    if (block == nullptr)
        return nullptr;
    // PageState holds only plain values and pointers, so HeapFree alone ends it later, with no
    // destructor call.
    auto* p = new (block) PageState{};
    p->session = session;
    p->colour = GetSysColor(COLOR_BTNFACE);
    p->brush = CreateSolidBrush(p->colour);
    // Stored before RunPage calls init, whose helpers find the record through PageOf.
    SetWindowLongPtrW(page, DWLP_USER, reinterpret_cast<LONG_PTR>(p));
    return p;
}

PageState* PageOf(HWND page) {
    auto* p = reinterpret_cast<PageState*>(GetWindowLongPtrW(page, DWLP_USER));
    return p != nullptr && IsValidUiSession(p->session) ? p : nullptr;
}

void DestroyPageState(HWND page) {
    PageState* p = PageOf(page);
    if (p == nullptr)
        return;
    // Cleared before the block is freed, so that a later message finds no record instead of a
    // freed one.
    SetWindowLongPtrW(page, DWLP_USER, 0);
    if (p->brush != nullptr)
        DeleteObject(p->brush);
    HeapFree(p->session->heap, 0, p);
}

bool AnswerPageColour(HWND page, UINT msg, WPARAM wParam, INT_PTR* answer) {
    switch (msg) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        break;
    default:
        return false;
    }
    PageState* p = PageOf(page);
    if (p == nullptr)
        return false;
    HDC dc = reinterpret_cast<HDC>(wParam);
    // The text background gets the brush's colour, so labels blend with the page.
    SetBkColor(dc, p->colour);
    SetBkMode(dc, OPAQUE);
    *answer = reinterpret_cast<INT_PTR>(p->brush);
    return true;
}

bool AnswerPageHelp(HWND, UINT msg, WPARAM wParam, LPARAM lParam,
                    std::span<const HelpEntry> table) {
    if (msg == WM_HELP) {
        auto* info = reinterpret_cast<const HELPINFO*>(lParam);
        if (info == nullptr)
            return true;
        const ProcessPaths paths = CopyPaths();
        WinHelpW(static_cast<HWND>(info->hItemHandle), paths.formsHelp, HELP_WM_HELP,
                 reinterpret_cast<ULONG_PTR>(HelpPairs(table)));
        return true;
    }
    if (msg == WM_CONTEXTMENU) {
        WinHelpW(reinterpret_cast<HWND>(wParam), u"GDIFORMS.HLP", HELP_CONTEXTMENU,
                 reinterpret_cast<ULONG_PTR>(HelpPairs(table)));
        return true;
    }
    return false;
}

void ShowOptionsHelp(HWND page) {
    const ProcessPaths paths = CopyPaths();
    WinHelpW(page, paths.optionsHelp, HELP_CONTENTS, 0);
}

void EnableIfPermitted(HWND page, int control, bool wanted) {
    // Without a record the control is disabled, whatever is wanted.
    PageState* p = PageOf(page);
    const bool may = p != nullptr && p->session->mayChange;
    EnableWindow(GetDlgItem(page, control), may && wanted ? TRUE : FALSE);
}

void EnableControls(HWND page, std::span<const int> controls, bool enable) {
    for (int id : controls)
        EnableWindow(GetDlgItem(page, id), enable ? TRUE : FALSE);
}

void PageChanged(HWND page) {
    // The sheet is the page's parent; PSM_CHANGED makes it enable its Apply button.
    SendMessageW(GetParent(page), PSM_CHANGED, reinterpret_cast<WPARAM>(page), 0);
}

INT_PTR NotifyResult(HWND page, LONG_PTR result) {
    // A dialog procedure's return value says only that the message was handled; the sheet reads
    // the real answer from DWLP_MSGRESULT.
    SetWindowLongPtrW(page, DWLP_MSGRESULT, result);
    return TRUE;
}

void ShowIcon(HWND page, int control, int iconId) {
    PageState* p = PageOf(page);
    if (p == nullptr || p->session->resourceLibrary == nullptr)
        return;
    // LoadIconW gives a shared icon, so nothing is destroyed when another replaces it.
    HICON icon = LoadIconW(p->session->resourceLibrary, MAKEINTRESOURCEW(iconId));
    SendDlgItemMessageW(page, control, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

namespace {

INT_PTR AnswerNotice(HWND page, PageState& p, UINT code, const PageHandlers& h) {
    switch (code) {
    case PSN_SETACTIVE:
        if (h.activate != nullptr)
            h.activate(page, p);
        return TRUE;
    case PSN_HELP:
        ShowOptionsHelp(page);
        return TRUE;
    case PSN_RESET:
        return FALSE;
    case PSN_APPLY:
        // A failed save does not keep the page open.
        ApplySettings(*p.session);
        return FALSE;
    case PSN_KILLACTIVE:
        // A true result from leave keeps the page active; FALSE lets the user go on.
        return h.leave != nullptr && h.leave(page, p) ? NotifyResult(page, TRUE) : FALSE;
    default:
        return TRUE;
    }
}

} // namespace

INT_PTR RunPage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam, const PageHandlers& h) {
    // Handled before PageOf, as no record exists yet. TRUE lets the dialog manager set the default
    // focus, with or without a record.
    if (msg == WM_INITDIALOG) {
        PageState* p = CreatePageState(page, SessionFromPage(lParam));
        if (p != nullptr)
            h.init(page, *p);
        return TRUE;
    }
    PageState* p = PageOf(page);
    if (p == nullptr)
        return FALSE;
    INT_PTR answer = 0;
    if (AnswerPageColour(page, msg, wParam, &answer))
        return answer;
    if (AnswerPageHelp(page, msg, wParam, lParam, h.help))
        return TRUE;
    switch (msg) {
    case WM_COMMAND:
        return h.command(page, *p, LOWORD(wParam), HIWORD(wParam));
    case WM_NOTIFY:
        return lParam != 0 ? AnswerNotice(page, *p, reinterpret_cast<const NMHDR*>(lParam)->code, h)
                           : FALSE;
    case WM_DESTROY:
        DestroyPageState(page);
        return TRUE;
    default:
        return h.other != nullptr && h.other(page, *p, msg, wParam, lParam) ? TRUE : FALSE;
    }
}

} // namespace nqgdiui
