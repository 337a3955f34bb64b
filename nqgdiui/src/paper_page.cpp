// The paper page (dialog 1800): paper source, paper, orientation, pages per
// sheet with their frame, copies and scale of the working DEVMODE.
#include "devmode_defaults.h"
#include "page_controls.h"
#include "page_state.h"
#include "paper_tables.h"
#include "property_pages.h"
#include "ui_messages.h"

#include <array>

namespace nqgdiui {
namespace {

using namespace page_controls::paper;

constexpr HelpEntry kHelp[] = {
    {1802, 1100}, {1808, 1101}, {1804, 1110}, {1805, 1110}, {1806, 1110}, {1810, 1120},
    {1813, 1120}, {1811, 1121}, {1814, 1121}, {1812, 1122}, {1815, 1122}, {1816, 1123},
    {1818, 1130}, {1819, 1130}, {1822, 1131}, {1823, 1131}, {1824, 1140}, {1825, 1141},
};

// InitPage greys these when the session may not change settings. The up-down controls and DEFAULTS
// belong here too, since they change the same settings as the fields.
constexpr std::array<int, 13> kChangeControls = {
    BIN_LIST, PAPER_LIST, PORTRAIT, LANDSCAPE,     NUP_1,        NUP_2,   NUP_4,
    FRAME,    COPIES,     SCALE,    COPIES_UPDOWN, SCALE_UPDOWN, DEFAULTS};

// The papers that allow 2 or 4 pages per sheet. OnPaperList, OnNup and EnableNupRadios share this
// test, so a paper added here is accepted in all three.
bool IsNupPaper(int paperId) {
    return paperId == DMPAPER_LETTER || paperId == DMPAPER_A4;
}

// A reference into the session, so each handler's write lands in the working DEVMODE at once and
// the page keeps no copy to commit later.
DriverDevmode& Working(PageState& p) {
    return p.session->working;
}

// The loop reaches the three sheet icons as NUP_ICON_1 + i, so their control ids must stay
// consecutive.
void ShowOrientationIcons(HWND page, bool portrait) {
    ShowIcon(page, ORIENTATION_ICON, portrait ? 9003 : 9000);
    static constexpr int kPortrait[] = {9006, 9007, 9008};
    static constexpr int kLandscape[] = {9011, 9012, 9013};
    for (int i = 0; i < 3; ++i)
        ShowIcon(page, NUP_ICON_1 + i, portrait ? kPortrait[i] : kLandscape[i]);
}

// Off Letter and A4 even the NUP_1 button is greyed. Nothing is lost by that, because OnPaperList
// refuses such a paper while 2 or 4 pages are set.
void EnableNupRadios(HWND page, int paperId) {
    for (int id : {NUP_1, NUP_2, NUP_4})
        EnableIfPermitted(page, id, IsNupPaper(paperId));
}

// Searches by the id kept as item data, so the result holds whatever order the list keeps its
// entries in. -1 means the id is not in the list.
int FindItem(HWND page, int list, LRESULT data) {
    const auto count = static_cast<int>(SendDlgItemMessageW(page, list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (SendDlgItemMessageW(page, list, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == data)
            return i;
    return -1;
}

int Selected(HWND page, int list) {
    return static_cast<int>(SendDlgItemMessageW(page, list, CB_GETCURSEL, 0, 0));
}

// Position -1, as FindItem gives for an unknown id, clears the selection.
void Select(HWND page, int list, int position) {
    SendDlgItemMessageW(page, list, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

int ItemData(HWND page, int list, int position) {
    return static_cast<int>(
        SendDlgItemMessageW(page, list, CB_GETITEMDATA, static_cast<WPARAM>(position), 0));
}

// Each entry carries its bin or paper id as item data, which FindItem and ItemData read back. The
// id is attached at the position CB_ADDSTRING returns, since a sorting list need not put entry i
// at position i.
void FillLists(HWND page, PageState& p) {
    const PaperTables& t = *p.session->tables;
    for (size_t i = 0; i < t.bins.size(); ++i) {
        const auto at = SendDlgItemMessageW(page, BIN_LIST, CB_ADDSTRING, 0,
                                            reinterpret_cast<LPARAM>(t.binNames[i].text));
        SendDlgItemMessageW(page, BIN_LIST, CB_SETITEMDATA, static_cast<WPARAM>(at),
                            t.bins[i].binId);
    }
    for (size_t i = 0; i < t.papers.size(); ++i) {
        const auto at = SendDlgItemMessageW(page, PAPER_LIST, CB_ADDSTRING, 0,
                                            reinterpret_cast<LPARAM>(t.paperNames[i].text));
        SendDlgItemMessageW(page, PAPER_LIST, CB_SETITEMDATA, static_cast<WPARAM>(at),
                            t.papers[i].paperId);
    }
    const DEVMODEW& dm = Working(p).dmPublic;
    // The positions are remembered as well as selected, because a refused choice is undone by
    // selecting them again.
    p.binPosition = FindItem(page, BIN_LIST, dm.dmDefaultSource);
    p.paperPosition = FindItem(page, PAPER_LIST, dm.dmPaperSize);
    Select(page, BIN_LIST, p.binPosition);
    Select(page, PAPER_LIST, p.paperPosition);
}

void SetUpDown(HWND page, int control, int low, int high, int position) {
    // UDM_SETRANGE takes the maximum in the low word and the minimum in the high word, hence high
    // before low: the scale passes MAKELONG(200, 50).
    SendDlgItemMessageW(page, control, UDM_SETRANGE, 0, MAKELONG(high, low));
    SendDlgItemMessageW(page, control, UDM_SETPOS, 0, MAKELONG(position, 0));
}

void InitPage(HWND page, PageState& p) {
    const DriverDevmode& w = Working(p);
    const bool portrait = w.dmPublic.dmOrientation == DMORIENT_PORTRAIT;
    CheckRadioButton(page, PORTRAIT, LANDSCAPE, portrait ? PORTRAIT : LANDSCAPE);
    ShowOrientationIcons(page, portrait);
    // Integer division turns the page count into a button offset: 1 / 2 = 0, 2 / 2 = 1, 4 / 2 = 2.
    // It needs the ids NUP_1, NUP_2 and NUP_4 to be consecutive.
    CheckRadioButton(page, NUP_1, NUP_4, NUP_1 + w.dmPrivate.wNup / 2);
    CheckDlgButton(page, FRAME, w.dmPrivate.wNupFrame != 0 ? BST_CHECKED : BST_UNCHECKED);
    FillLists(page, p);
    SetDlgItemInt(page, SCALE, static_cast<UINT>(w.dmPublic.dmScale), FALSE);
    SetDlgItemInt(page, COPIES, static_cast<UINT>(w.dmPublic.dmCopies), FALSE);
    SetUpDown(page, SCALE_UPDOWN, 50, 200, w.dmPublic.dmScale);
    SetUpDown(page, COPIES_UPDOWN, 1, 99, w.dmPublic.dmCopies);
    EnableNupRadios(page, w.dmPublic.dmPaperSize);
    // Comes after EnableNupRadios, which could otherwise enable the sheet buttons again on a page
    // that may not change anything.
    if (!p.session->mayChange)
        EnableControls(page, kChangeControls, false);
}

// Manual two-sided printing under the job control holds only on its papers.
bool RefusedForTwoSided(const DriverDevmode& w, int paperId) {
    // All three conditions must hold to refuse. With a spool job and two-sided printing on, Legal
    // passes and A5 is refused; with either of them off, every paper passes.
    return w.dmPrivate.dwSpoolJob != 0 && (w.dmPrivate.wTwoSided & PDM_TWOSIDED_ON) != 0 &&
           !IsTwoSidedPaper(paperId);
}

// The result tells OnCommand whether to call PageChanged. Opening the list only records the
// current entry, before the user can pick another, so that a refusal has something to return to.
bool OnBinList(HWND page, PageState& p, WORD notice) {
    DriverDevmode& w = Working(p);
    if (notice == CBN_DROPDOWN) {
        p.binPosition = Selected(page, BIN_LIST);
        return false;
    }
    if (notice != CBN_SELCHANGE)
        return false;
    // Tests the paper already set, not the source picked: while that paper does not suit two-sided
    // printing, no change of source is taken.
    if (RefusedForTwoSided(w, w.dmPublic.dmPaperSize)) {
        ShowUiMessage(14);
        Select(page, BIN_LIST, p.binPosition);
        return true;
    }
    const int bin = ItemData(page, BIN_LIST, Selected(page, BIN_LIST));
    w.dmPublic.dmDefaultSource = static_cast<short>(bin);
    // The private part keeps the whole bin row beside the public id, so both are set together.
    w.dmPrivate.CurrentBin = FindDefaultBin(bin, *p.session->tables);
    p.binPosition = Selected(page, BIN_LIST);
    return true;
}

// Runs the two-sided test first, then the pages-per-sheet test, and writes the DEVMODE only when
// both pass. On a refusal the old entry is selected again, so list and DEVMODE stay in step.
bool OnPaperList(HWND page, PageState& p, WORD notice) {
    DriverDevmode& w = Working(p);
    if (notice == CBN_DROPDOWN) {
        p.paperPosition = Selected(page, PAPER_LIST);
        return false;
    }
    if (notice != CBN_SELCHANGE)
        return false;
    const int paper = ItemData(page, PAPER_LIST, Selected(page, PAPER_LIST));
    if (RefusedForTwoSided(w, paper)) {
        ShowUiMessage(14);
        Select(page, PAPER_LIST, p.paperPosition);
        return true;
    }
    // One page per sheet goes with any paper. With wNup 2 and Legal picked, both halves are false,
    // so message 25 appears and the earlier paper returns.
    if (w.dmPrivate.wNup < 2 || IsNupPaper(paper)) {
        w.dmPublic.dmPaperSize = static_cast<short>(paper);
        w.dmPrivate.CurrentPaper = FindDefaultForm(paper, *p.session->tables);
        // The new paper may switch the sheet buttons on or off, for instance off when going from
        // A4 to Legal.
        EnableNupRadios(page, paper);
        p.paperPosition = Selected(page, PAPER_LIST);
    } else {
        ShowUiMessage(25);
        Select(page, PAPER_LIST, p.paperPosition);
    }
    return true;
}

// One page per sheet needs no paper test. For 2 or 4 on another paper, both wNup and the radio
// group go back to 1, since the click has already moved the mark.
void OnNup(HWND page, PageState& p, int control) {
    DriverDevmode& w = Working(p);
    if (control == NUP_1) {
        w.dmPrivate.wNup = 1;
        return;
    }
    if (IsNupPaper(w.dmPublic.dmPaperSize)) {
        w.dmPrivate.wNup = control == NUP_2 ? 2 : 4;
        return;
    }
    ShowUiMessage(25);
    w.dmPrivate.wNup = 1;
    CheckRadioButton(page, NUP_1, NUP_4, NUP_1);
}

// Sets every value in the DEVMODE and in its control together. Copies and scale exist in both the
// public and the private part, and both copies must agree.
void RestoreDefaults(HWND page, PageState& p) {
    DriverDevmode& w = Working(p);
    const PaperTables& t = *p.session->tables;
    // Source id 1 leads; the list shows its entry.
    w.dmPublic.dmDefaultSource = DMBIN_UPPER;
    w.dmPrivate.CurrentBin = FindDefaultBin(DMBIN_UPPER, t);
    p.binPosition = FindItem(page, BIN_LIST, DMBIN_UPPER);
    Select(page, BIN_LIST, p.binPosition);
    w.dmPublic.dmOrientation = DMORIENT_PORTRAIT;
    w.dmPrivate.bLsOrientation = 0;
    CheckRadioButton(page, PORTRAIT, LANDSCAPE, PORTRAIT);
    ShowOrientationIcons(page, true);
    const int paper = DefaultPaperIsA4() ? DMPAPER_A4 : DMPAPER_LETTER;
    w.dmPublic.dmPaperSize = static_cast<short>(paper);
    w.dmPrivate.CurrentPaper = FindDefaultForm(paper, t);
    p.paperPosition = FindItem(page, PAPER_LIST, paper);
    Select(page, PAPER_LIST, p.paperPosition);
    w.dmPrivate.wNup = 1;
    CheckRadioButton(page, NUP_1, NUP_4, NUP_1);
    // Follows the paper change, since the buttons depend on the paper; both possible defaults, A4
    // and Letter, allow them.
    EnableNupRadios(page, paper);
    w.dmPrivate.wNupFrame = 0;
    CheckDlgButton(page, FRAME, BST_UNCHECKED);
    w.dmPrivate.dwCopies = 1;
    w.dmPublic.dmCopies = 1;
    w.dmPrivate.wScale = 100;
    w.dmPublic.dmScale = 100;
    // Setting the text raises EN_CHANGE. The DEVMODE already holds 1 and 100 by now, so handling
    // that notice stores the same values again.
    SetDlgItemInt(page, COPIES, 1, FALSE);
    SetDlgItemInt(page, SCALE, 100, FALSE);
}

// A case counts as a change unless it clears the flag, so a new case that alters nothing must set
// it to false. PageChanged is called in one place, at the end.
INT_PTR OnCommand(HWND page, PageState& p, int control, WORD notice) {
    DriverDevmode& w = Working(p);
    bool changed = true;
    switch (control) {
    case BIN_LIST:
        changed = OnBinList(page, p, notice);
        break;
    case PAPER_LIST:
        changed = OnPaperList(page, p, notice);
        break;
    case PORTRAIT:
    case LANDSCAPE: {
        const bool portrait = control == PORTRAIT;
        w.dmPublic.dmOrientation = portrait ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
        w.dmPrivate.bLsOrientation = portrait ? 0 : 1;
        ShowOrientationIcons(page, portrait);
        break;
    }
    case NUP_1:
    case NUP_2:
    case NUP_4:
        // A notice from a button that is not checked is dropped, so wNup follows only the button
        // that holds the mark.
        changed = IsDlgButtonChecked(page, control) == BST_CHECKED;
        if (changed)
            OnNup(page, p, control);
        break;
    case FRAME:
        w.dmPrivate.wNupFrame = IsDlgButtonChecked(page, FRAME) == BST_CHECKED ? 1 : 0;
        break;
    case COPIES:
    case SCALE: {
        changed = notice == EN_CHANGE;
        if (!changed)
            break;
        // Range checks wait for the page to be left.
        const int value = static_cast<int>(GetDlgItemInt(page, control, nullptr, TRUE));
        // Each keystroke is stored: typing 150 as the scale passes through 1 and 15, and an
        // emptied field gives 0. Correcting here would fight the typing, so such values stay until
        // CheckRanges.
        if (control == COPIES) {
            w.dmPrivate.dwCopies = static_cast<uint16_t>(value);
            w.dmPublic.dmCopies = static_cast<short>(value);
        } else {
            w.dmPrivate.wScale = static_cast<uint16_t>(value);
            w.dmPublic.dmScale = static_cast<short>(value);
        }
        break;
    }
    case ABOUT:
        DialogBoxParamW(p.session->resourceLibrary, MAKEINTRESOURCEW(ABOUT_PAGE_TEMPLATE), page,
                        AboutPageProc, 0);
        changed = false;
        break;
    case DEFAULTS:
        RestoreDefaults(page, p);
        break;
    default:
        changed = false;
        break;
    }
    if (changed)
        PageChanged(page);
    return TRUE;
}

// Copies and scale into range before the page may be left.
bool CheckRanges(HWND page, PageState& p) {
    DriverDevmode& w = Working(p);
    bool corrected = false;
    // Read as signed, so a typed -5 stays negative and fails the test below. Empty or unreadable
    // text gives 0, which fails too.
    const int copies = static_cast<int>(GetDlgItemInt(page, COPIES, nullptr, TRUE));
    w.dmPrivate.dwCopies = static_cast<uint16_t>(copies);
    w.dmPublic.dmCopies = static_cast<short>(copies);
    // Accepts 1 to 99, the same limits InitPage gives the up-down control; 0 and 100 both become
    // 1.
    if (copies <= 0 || copies >= 100) {
        ShowUiMessage(13);
        w.dmPrivate.dwCopies = 1;
        w.dmPublic.dmCopies = 1;
        SetDlgItemInt(page, COPIES, 1, FALSE);
        corrected = true;
    }
    const int scale = static_cast<int>(GetDlgItemInt(page, SCALE, nullptr, TRUE));
    w.dmPrivate.wScale = static_cast<uint16_t>(scale);
    w.dmPublic.dmScale = static_cast<short>(scale);
    // Both ends are allowed: 50 and 200 stay, while 49 and 201 become 100. These limits must match
    // the range set in InitPage.
    if (scale < 50 || scale > 200) {
        ShowUiMessage(24);
        w.dmPrivate.wScale = 100;
        w.dmPublic.dmScale = 100;
        SetDlgItemInt(page, SCALE, 100, FALSE);
        corrected = true;
    }
    return corrected;
}

} // namespace

// Wider than IsNupPaper by Legal, so Legal can be printed two-sided but not with 2 or 4 pages per
// sheet.
bool IsTwoSidedPaper(int paperId) {
    return paperId == DMPAPER_LETTER || paperId == DMPAPER_LEGAL || paperId == DMPAPER_A4;
}

INT_PTR CALLBACK PaperPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    static constexpr PageHandlers handlers{kHelp,   InitPage,    OnCommand,
                                           nullptr, CheckRanges, nullptr};
    return RunPage(page, msg, wParam, lParam, handlers);
}

} // namespace nqgdiui
