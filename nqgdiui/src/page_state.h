// What each property page keeps for itself, in a record of its own on the
// session's heap (DWL_USER holds it): its background brush and colour and
// the last accepted list positions, so two open sheets never share them.
#pragma once

#include <windows.h>

#include "sheet_records.h"
#include "ui_session.h"

#include <span>

namespace nqgdiui {

// The files of the options page, in the order they are checked.
enum PageFile { COVER_FILE, TRAILER_FILE, OVERLAY_FILE, PAGE_FILES };

struct PageState {
    UiSession* session;
    HBRUSH brush;
    COLORREF colour;
    int paperPosition; // paper page: the last accepted list positions
    int binPosition;
    bool remote;                              // options page: the queue's name holds "\\"
    char checked[PAGE_FILES][PDM_TEXT_CHARS]; // options page: each file as last copied
};

// A control id and its help context id.
struct HelpEntry {
    int control;
    DWORD helpId;
};

// WM_INITDIALOG: the page's record with its COLOR_BTNFACE brush, kept in
// DWL_USER. The session is the lParam of the page's PROPSHEETPAGEW; none
// when it is not a valid one.
PageState* CreatePageState(HWND page, UiSession* session);
PageState* PageOf(HWND page);
// WM_DESTROY: the brush deleted and the record freed.
void DestroyPageState(HWND page);
// The session from a page's WM_INITDIALOG lParam.
UiSession* SessionFromPage(LPARAM lParam);

// The background-colour messages: TRUE with the brush as the answer when
// msg is one of those the page colours.
bool AnswerPageColour(HWND page, UINT msg, WPARAM wParam, INT_PTR* answer);
// WM_HELP and WM_CONTEXTMENU with the page's help table.
bool AnswerPageHelp(HWND page, UINT msg, WPARAM wParam, LPARAM lParam,
                    std::span<const HelpEntry> table);
// PSN_HELP: "GDIOPTNS.HLP" with HELP_CONTENTS.
void ShowOptionsHelp(HWND page);

// A control is enabled only when the session may change settings and the
// rule asks for it.
void EnableIfPermitted(HWND page, int control, bool wanted);
void EnableControls(HWND page, std::span<const int> controls, bool enable);
// The sheet learns that the page changed something.
void PageChanged(HWND page);
// The answer of a WM_NOTIFY: DWL_MSGRESULT and TRUE.
INT_PTR NotifyResult(HWND page, LONG_PTR result);
void ShowIcon(HWND page, int control, int iconId);

// What a document page does with its messages; the common ones (the page's
// record, colours, help, PSN_HELP, PSN_RESET, the apply, its end) are
// answered by RunPage.
struct PageHandlers {
    std::span<const HelpEntry> help;
    void (*init)(HWND page, PageState& p);
    INT_PTR (*command)(HWND page, PageState& p, int control, WORD notice);
    // PSN_SETACTIVE; none: nothing to do.
    void (*activate)(HWND page, PageState& p);
    // PSN_KILLACTIVE: true when a value was put right (the page stays); none: no checks.
    bool (*leave)(HWND page, PageState& p);
    // Any other message; false when the page does not take it.
    bool (*other)(HWND page, PageState& p, UINT msg, WPARAM wParam, LPARAM lParam);
};
INT_PTR RunPage(HWND page, UINT msg, WPARAM wParam, LPARAM lParam, const PageHandlers& h);

} // namespace nqgdiui
