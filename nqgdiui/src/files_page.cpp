// The options and files page (dialog 1100): the job control with its side
// order, manual two-sided printing with its binding and instruction pages,
// and the cover, trailer and overlay files with the overlay's pages.
#include "devmode_defaults.h"
#include "page_controls.h"
#include "overlay_files.h"
#include "page_state.h"
#include "printer_info.h"
#include "process_state.h"
#include "property_pages.h"
#include "ui_messages.h"

#include <commdlg.h>

#include <array>
#include <cstring>
#include <string_view>

namespace nqgdiui {
namespace {

using namespace page_controls::files;

// HelpPairs caches its converted copy under this table's address, so the table must stay in static
// storage. Controls of one group share a help id: the range button 1144, its two edits and its
// label lead to 1234.
constexpr HelpEntry kHelp[] = {
    {1110, 1200}, {1120, 1210}, {1121, 1210}, {1122, 1210}, {1123, 1210}, {1130, 1220},
    {1131, 1220}, {1134, 1221}, {1132, 1221}, {1135, 1222}, {1133, 1222}, {1136, 1223},
    {1402, 1225}, {1403, 1226}, {1413, 1227}, {1414, 1228}, {1140, 1230}, {1141, 1231},
    {1142, 1232}, {1143, 1233}, {1144, 1234}, {1145, 1234}, {1146, 1234}, {1147, 1234},
    {1148, 1235}, {1149, 1240},
};

// InitPage disables these when the session may not change settings. SPOOL (1110) and DEFAULTS
// (1149) must be listed, since no group update touches them. The size has to match the list, or
// zeros would be passed on as control ids.
constexpr std::array<int, 25> kChangeControls = {
    1110, 1120, 1122, 1123, 1130, 1131, 1134, 1135, 1136, 1402, 1413, 1140, 1403,
    1414, 1141, 1142, 1143, 1144, 1147, 1145, 1146, 1159, 1156, 1148, 1149};
constexpr std::array<int, 14> kRemoteControls = {1140, 1141, 1143, 1144, 1147, 1145, 1146,
                                                 1148, 1402, 1413, 1159, 1156, 1403, 1414};

// The three modes exclude each other, so a new mode is set only after the whole mask is cleared.
constexpr uint16_t OVERLAY_MODES =
    PDM_OPT_OVERLAY_MODE_1 | PDM_OPT_OVERLAY_EVERY_PAGE | PDM_OPT_OVERLAY_PAGE_RANGE;

// A remote queue's file controls stay disabled whatever a group update asks.
void KeepRemoteDisabled(HWND page, const PageState& p) {
    // EnableIfPermitted knows nothing of remote queues, so this has to run after a group's
    // enabling calls; run earlier, it would be undone by them.
    if (p.remote)
        EnableControls(page, kRemoteControls, false);
}

// What each file of the page is made of.
struct FileControls {
    int check;
    int edit;
    int browse;
    uint16_t bit;
    UINT defaultName;
};

// Indexed by PageFile, so the rows must keep that enum's order: cover, trailer, overlay.
constexpr FileControls kFiles[PAGE_FILES] = {
    {COVER, COVER_EDIT, COVER_BROWSE, PDM_OPT_COVER, 8735},
    {TRAILER, TRAILER_EDIT, TRAILER_BROWSE, PDM_OPT_TRAILER, 8737},
    {OVERLAY, OVERLAY_EDIT, OVERLAY_BROWSE, PDM_OPT_OVERLAY, 8736},
};

// A reference into the session's working settings, not a copy: control changes land there at once,
// and PSN_APPLY saves that same session.
PrivateDevmode& Private(PageState& p) {
    return p.session->working.dmPrivate;
}

// Returning a reference to the array keeps its size in the type, which EditPath demands and
// `sizeof field` in CheckFile relies on.
char (&FileField(PrivateDevmode& d, int file))[PDM_TEXT_CHARS] {
    switch (file) {
    case COVER_FILE:
        return d.szCoverFile;
    case TRAILER_FILE:
        return d.szTrailerFile;
    default:
        return d.szOverlayFile;
    }
}

void Check(HWND page, int control, bool on) {
    CheckDlgButton(page, control, on ? BST_CHECKED : BST_UNCHECKED);
}

bool Checked(HWND page, int control) {
    return IsDlgButtonChecked(page, control) == BST_CHECKED;
}

// Whether a path fits a file field as ANSI, its NUL included.
bool FitsField(const WCHAR* path) {
    // With length -1 the count includes the NUL, and 0 means the conversion failed. It counts
    // bytes, so a character that takes two ANSI bytes uses two places of the field.
    const int needed = WideCharToMultiByte(CP_ACP, 0, path, -1, nullptr, 0, nullptr, nullptr);
    return needed > 0 && needed <= static_cast<int>(PDM_TEXT_CHARS);
}

// The edit's text as ANSI; false (and empty) when it does not fit the field.
bool EditPath(HWND page, int edit, char (&out)[PDM_TEXT_CHARS]) {
    WCHAR text[MAX_PATH] = {};
    GetDlgItemTextW(page, edit, text, MAX_PATH);
    // Emptied first so that each early return leaves a terminated string. Empty text returns true,
    // which lets CheckFile tell a missing path (message 21) from one that does not fit (message
    // 28).
    out[0] = '\0';
    if (text[0] == 0)
        return true;
    if (!FitsField(text))
        return false;
    WideCharToMultiByte(CP_ACP, 0, text, -1, out, PDM_TEXT_CHARS, nullptr, nullptr);
    return true;
}

void ShowFile(HWND page, int edit, const char* path) {
    // A single-line edit sends EN_CHANGE while its text is set, and OnCommand then stores the
    // shown text. A path whose file is gone therefore becomes empty in the field as well as on the
    // page.
    SetDlgItemTextA(page, edit, FileExists(path) ? path : "");
}

// The printing order can be chosen only with the job control on. Otherwise both buttons are shown
// unchecked, while dwDuplexOrder keeps the choice for when it is switched on again.
void UpdateOptionGroup(HWND page, PageState& p) {
    const PrivateDevmode& d = Private(p);
    const bool spool = d.dwSpoolJob != 0;
    for (int id : {ORDER_LABEL, FRONT_TO_BACK, BACK_TO_FRONT})
        EnableIfPermitted(page, id, spool);
    Check(page, FRONT_TO_BACK, spool && d.dwDuplexOrder == 0);
    Check(page, BACK_TO_FRONT, spool && d.dwDuplexOrder != 0);
}

void UpdateTwoSidedGroup(HWND page, PageState& p) {
    const PrivateDevmode& d = Private(p);
    // Shown as on only when the job control, the paper and the stored bit agree. The record is
    // only read here, so an unavailable option keeps its binding and guide settings.
    const bool available =
        d.dwSpoolJob != 0 && IsTwoSidedPaper(p.session->working.dmPublic.dmPaperSize);
    const bool on = available && (d.wTwoSided & PDM_TWOSIDED_ON) != 0;
    EnableIfPermitted(page, TWO_SIDED_LABEL, available);
    EnableIfPermitted(page, TWO_SIDED, available);
    Check(page, TWO_SIDED, on);
    for (int id : {BINDING_1, BINDING_2, GUIDE})
        EnableIfPermitted(page, id, on);
    const bool second = (d.wTwoSided & PDM_TWOSIDED_BINDING_MASK) != 0;
    Check(page, BINDING_1, on && !second);
    Check(page, BINDING_2, on && second);
    Check(page, GUIDE, on && d.dwDuplexGuide != 0);
}

// The cover and the trailer page: only with the job control and without
// manual two-sided printing; the option keeps its bit meanwhile.
void UpdateEndPageGroup(HWND page, PageState& p, int file) {
    PrivateDevmode& d = Private(p);
    const FileControls& f = kFiles[file];
    const bool blocked = d.dwSpoolJob == 0 || (d.wTwoSided & PDM_TWOSIDED_ON) != 0;
    const bool on = !blocked && (d.wOptions & f.bit) != 0;
    EnableIfPermitted(page, f.check, !blocked);
    Check(page, f.check, on);
    EnableIfPermitted(page, f.edit, on);
    EnableIfPermitted(page, f.browse, on);
    ShowFile(page, f.edit, FileField(d, file));
    KeepRemoteDisabled(page, p);
}

void UpdateOverlayGroup(HWND page, PageState& p) {
    PrivateDevmode& d = Private(p);
    if (d.wOverlayFirst == 0)
        d.wOverlayFirst = 1;
    if (d.wOverlayLast == 0)
        d.wOverlayLast = 1;
    const bool on = (d.wOptions & PDM_OPT_OVERLAY) != 0;
    EnableIfPermitted(page, OVERLAY, true);
    Check(page, OVERLAY, on);
    for (int id : {OVERLAY_EDIT, OVERLAY_FIRST_MODE, OVERLAY_EVERY_PAGE, OVERLAY_RANGE, RANGE_LABEL,
                   OVERLAY_BROWSE})
        EnableIfPermitted(page, id, on);
    ShowFile(page, OVERLAY_EDIT, d.szOverlayFile);
    Check(page, OVERLAY_FIRST_MODE, on && (d.wOptions & PDM_OPT_OVERLAY_MODE_1) != 0);
    Check(page, OVERLAY_EVERY_PAGE, on && (d.wOptions & PDM_OPT_OVERLAY_EVERY_PAGE) != 0);
    const bool range = on && (d.wOptions & PDM_OPT_OVERLAY_PAGE_RANGE) != 0;
    Check(page, OVERLAY_RANGE, range);
    EnableIfPermitted(page, RANGE_FIRST, range);
    EnableIfPermitted(page, RANGE_LAST, range);
    SetDlgItemInt(page, RANGE_FIRST, d.wOverlayFirst, FALSE);
    SetDlgItemInt(page, RANGE_LAST, d.wOverlayLast, FALSE);
    KeepRemoteDisabled(page, p);
}

void UpdateFileGroups(HWND page, PageState& p) {
    // Nothing to refresh on a remote queue, whose cover and trailer controls InitPage has left
    // disabled. The overlay depends on neither the job control nor two-sided printing, so it is
    // not updated here.
    if (p.remote)
        return;
    UpdateEndPageGroup(page, p, COVER_FILE);
    UpdateEndPageGroup(page, p, TRAILER_FILE);
}

void UpdateGroupOf(HWND page, PageState& p, int file) {
    if (file == OVERLAY_FILE)
        UpdateOverlayGroup(page, p);
    else
        UpdateEndPageGroup(page, p, file);
}

// The icons follow the paper's orientation: 9001 and 9005 for portrait, 9002 and 9004 for any
// other value. OnActivate calls this again.
void ShowBindingIcons(HWND page, PageState& p) {
    const bool portrait = p.session->working.dmPublic.dmOrientation == DMORIENT_PORTRAIT;
    ShowIcon(page, BINDING_ICON_1, portrait ? 9001 : 9002);
    ShowIcon(page, BINDING_ICON_2, portrait ? 9005 : 9004);
}

// Two backslashes anywhere in the name make the queue remote. If the printer info or its name is
// not available, the queue counts as local.
bool IsRemoteQueue(HANDLE printer) {
    auto info = GetPrinterInfo(printer);
    return info && info->pPrinterName != nullptr &&
           std::u16string_view(info->pPrinterName).find(u"\\\\") != std::u16string_view::npos;
}

void InitPage(HWND page, PageState& p) {
    PrivateDevmode& d = Private(p);
    // Set before the group updates, which read it through KeepRemoteDisabled.
    p.remote = IsRemoteQueue(p.session->printer);
    // Four characters keep a typed number at 9999 or less, well inside the uint16_t that stores
    // it.
    SendDlgItemMessageW(page, RANGE_FIRST, EM_LIMITTEXT, 4, 0);
    SendDlgItemMessageW(page, RANGE_LAST, EM_LIMITTEXT, 4, 0);
    SendDlgItemMessageW(page, OVERLAY_EDIT, EM_LIMITTEXT, PDM_TEXT_CHARS - 1, 0);
    ShowBindingIcons(page, p);
    Check(page, SPOOL, d.dwSpoolJob != 0);
    UpdateOptionGroup(page, p);
    // Cleared before the updates below, because the bit blocks the cover and trailer groups: left
    // set on paper that cannot be printed two-sided, it would keep both disabled.
    if (!IsTwoSidedPaper(p.session->working.dmPublic.dmPaperSize))
        d.wTwoSided &= static_cast<uint16_t>(~PDM_TWOSIDED_ON);
    UpdateTwoSidedGroup(page, p);
    UpdateEndPageGroup(page, p, COVER_FILE);
    UpdateEndPageGroup(page, p, TRAILER_FILE);
    UpdateOverlayGroup(page, p);
    if (!p.session->mayChange) {
        EnableControls(page, kChangeControls, false);
        EnableWindow(page, FALSE);
    }
}

void DefaultFileOf(PageState& p, int file) {
    char(&field)[PDM_TEXT_CHARS] = FileField(Private(p), file);
    bool ok = true;
    DefaultFile(p.session->resourceLibrary, kFiles[file].defaultName, field, &ok);
    if (!ok)
        field[0] = '\0';
}

// Resets the record first and then lets the update functions draw the controls from it. SPOOL is
// set by hand, since no update function covers it.
void RestoreFilesPageDefaults(HWND page, PageState& p) {
    PrivateDevmode& d = Private(p);
    d.dwSpoolJob = 0;
    d.wTwoSided = 0;
    d.dwDuplexGuide = 0;
    d.dwDuplexOrder = 0;
    Check(page, SPOOL, false);
    EnableIfPermitted(page, SPOOL, true);
    d.wOptions &= static_cast<uint16_t>(~(PDM_OPT_COVER | PDM_OPT_TRAILER | PDM_OPT_OVERLAY));
    for (int file = 0; file < PAGE_FILES; ++file)
        DefaultFileOf(p, file);
    d.wOptions = static_cast<uint16_t>((d.wOptions & ~OVERLAY_MODES) | PDM_OPT_OVERLAY_EVERY_PAGE);
    d.wOverlayFirst = 1;
    d.wOverlayLast = 1;
    UpdateOptionGroup(page, p);
    UpdateTwoSidedGroup(page, p);
    if (!p.remote) {
        UpdateOverlayGroup(page, p);
        UpdateEndPageGroup(page, p, COVER_FILE);
        UpdateEndPageGroup(page, p, TRAILER_FILE);
    }
    PageChanged(page);
    SetFocus(GetDlgItem(page, DEFAULTS));
}

// The browse of one file. A path that does not fit the field as ANSI is
// refused with message 28 rather than cut into the name of another file.
void Browse(HWND page, PageState& p, int file) {
    const FileControls& f = kFiles[file];
    WCHAR path[MAX_PATH] = {};
    WCHAR title[80] = {};
    WCHAR dialogTitle[130] = {};
    const ProcessPaths paths = CopyPaths();
    WCHAR initialDir[MAX_PATH];
    MultiByteToWideChar(CP_ACP, 0, paths.programDir, -1, initialDir, MAX_PATH);
    LoadStringW(p.session->resourceLibrary, 8755, dialogTitle, 130);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = page;
    ofn.lpstrFilter = paths.fileFilter;
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = path;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrFileTitle = title;
    ofn.nMaxFileTitle = 80;
    ofn.lpstrInitialDir = initialDir;
    ofn.lpstrTitle = dialogTitle;
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                OFN_FILEMUSTEXIST | OFN_LONGNAMES;
    if (!GetOpenFileNameW(&ofn)) {
        // The path was longer than the MAX_PATH buffer allows, so it is refused like one that does
        // not fit the field. Cancel and other errors keep the earlier file.
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL) {
            ShowUiMessage(28);
            return;
        }
        PageChanged(page);
        return;
    }
    if (!FitsField(path)) {
        ShowUiMessage(28);
        return;
    }
    // Chosen again: the next check copies it again.
    p.checked[file][0] = '\0';
    SetDlgItemTextW(page, f.edit, path);
    SetFocus(GetDlgItem(page, f.edit));
    EditPath(page, f.edit, FileField(Private(p), file));
    PageChanged(page);
}

// The file whose control of this kind (edit or browse) the control is; -1 for none.
int FileOf(int FileControls::*kind, int control) {
    for (int file = 0; file < PAGE_FILES; ++file)
        if (kFiles[file].*kind == control)
            return file;
    return -1;
}

// Edits and browse buttons are looked up in kFiles first; the rest goes through the switch. A case
// stores its value in the record, redraws the groups that depend on it and leaves `changed` to say
// whether the sheet is told.
INT_PTR OnCommand(HWND page, PageState& p, int control, WORD notice) {
    PrivateDevmode& d = Private(p);
    if (const int file = FileOf(&FileControls::edit, control); file >= 0) {
        if (notice == EN_CHANGE && !EditPath(page, control, FileField(d, file)))
            FileField(d, file)[0] = '\0'; // a path that does not fit counts as absent
        return TRUE;
    }
    if (const int file = FileOf(&FileControls::browse, control); file >= 0) {
        Browse(page, p, file);
        return TRUE;
    }
    bool changed = true;
    switch (control) {
    case SPOOL:
        d.dwSpoolJob = Checked(page, SPOOL) ? 1 : 0;
        UpdateOptionGroup(page, p);
        UpdateTwoSidedGroup(page, p);
        UpdateFileGroups(page, p);
        break;
    case FRONT_TO_BACK:
    case BACK_TO_FRONT:
        d.dwDuplexOrder = Checked(page, BACK_TO_FRONT) ? 1 : 0;
        changed = false;
        break;
    case TWO_SIDED:
        if (Checked(page, TWO_SIDED)) {
            if (!IsTwoSidedPaper(p.session->working.dmPublic.dmPaperSize)) {
                ShowUiMessage(14);
                // The click has already checked the box, so it is undone, and the return skips
                // PageChanged because nothing was stored.
                Check(page, TWO_SIDED, false);
                return TRUE;
            }
            // Only this bit changes, so the binding chosen earlier survives switching off and on.
            d.wTwoSided |= PDM_TWOSIDED_ON;
        } else {
            d.wTwoSided &= static_cast<uint16_t>(~PDM_TWOSIDED_ON);
        }
        UpdateTwoSidedGroup(page, p);
        // Manual two-sided printing blocks the cover and trailer, so their groups follow.
        UpdateFileGroups(page, p);
        break;
    case BINDING_1:
    case BINDING_2:
        CheckRadioButton(page, BINDING_1, BINDING_2, control);
        d.wTwoSided = control == BINDING_1 ? 0x8000 : 0x8001;
        changed = false;
        break;
    case GUIDE:
        d.dwDuplexGuide = Checked(page, GUIDE) ? 1 : 0;
        break;
    case OVERLAY:
        d.wOptions = static_cast<uint16_t>(Checked(page, OVERLAY) ? d.wOptions | PDM_OPT_OVERLAY
                                                                  : d.wOptions & ~PDM_OPT_OVERLAY);
        UpdateOverlayGroup(page, p);
        break;
    case OVERLAY_FIRST_MODE:
    case OVERLAY_EVERY_PAGE:
    case OVERLAY_RANGE: {
        const uint16_t mode = control == OVERLAY_FIRST_MODE   ? PDM_OPT_OVERLAY_MODE_1
                              : control == OVERLAY_EVERY_PAGE ? PDM_OPT_OVERLAY_EVERY_PAGE
                                                              : PDM_OPT_OVERLAY_PAGE_RANGE;
        d.wOptions = static_cast<uint16_t>((d.wOptions & ~OVERLAY_MODES) | mode);
        CheckRadioButton(page, OVERLAY_FIRST_MODE, OVERLAY_RANGE, control);
        UpdateOverlayGroup(page, p);
        break;
    }
    case RANGE_FIRST:
    case RANGE_LAST:
        changed = notice == EN_CHANGE;
        if (changed) {
            // Empty or non-numeric text reads as 0. It is accepted while the user is typing;
            // CheckOnLeave deals with a first page of 0.
            const auto value = static_cast<uint16_t>(GetDlgItemInt(page, control, nullptr, FALSE));
            (control == RANGE_FIRST ? d.wOverlayFirst : d.wOverlayLast) = value;
        }
        break;
    case COVER:
    case TRAILER: {
        const int file = control == COVER ? COVER_FILE : TRAILER_FILE;
        const uint16_t bit = kFiles[file].bit;
        d.wOptions =
            static_cast<uint16_t>(Checked(page, control) ? d.wOptions | bit : d.wOptions & ~bit);
        UpdateEndPageGroup(page, p, file);
        break;
    }
    case DEFAULTS:
        RestoreFilesPageDefaults(page, p);
        return TRUE;
    default:
        changed = false;
        break;
    }
    if (changed)
        PageChanged(page);
    return TRUE;
}

// One file's check on leaving the page; false when it was put right.
bool CheckFile(HWND page, PageState& p, int file) {
    PrivateDevmode& d = Private(p);
    const FileControls& f = kFiles[file];
    char(&field)[PDM_TEXT_CHARS] = FileField(d, file);
    // Read before the option is tested, so the field matches the edit even when the option is off.
    const bool fits = EditPath(page, f.edit, field);
    if ((d.wOptions & f.bit) == 0)
        return true;
    bool wrongType = false; // model 70 takes only the types 0 and 3
    bool failed = !fits || field[0] == '\0';
    if (!failed) {
        int type = 0;
        const bool typeRead = ReadOverlayType(field, &type) != FALSE;
        // On model 70 a file of type 1 is refused with message 30, while type 3 passes; other
        // models take any type that ReadOverlayType reports.
        wrongType = typeRead && d.dwPrinterType == 70 && type != 0 && type != 3;
        failed = !typeRead || wrongType;
    }
    if (!failed && std::strcmp(field, p.checked[file]) != 0) {
        // Copied once per choice: a file not chosen again is not copied again.
        failed = !CopyOverlayToSpoolDir(field);
        if (!failed)
            std::memcpy(p.checked[file], field, sizeof field);
    }
    if (!failed)
        return true;
    // The most specific reason wins; 21 covers an empty path, an unreadable file and a failed
    // copy.
    ShowUiMessage(!fits ? 28 : wrongType ? 30 : 21);
    // Switched off and set back to the default path, with the copy mark cleared so the next choice
    // is copied. UpdateGroupOf comes after these, as it draws from the record.
    d.wOptions &= static_cast<uint16_t>(~f.bit);
    DefaultFileOf(p, file);
    p.checked[file][0] = '\0';
    UpdateGroupOf(page, p, file);
    SetFocus(page);
    return false;
}

bool CheckOnLeave(HWND page, PageState& p) {
    bool corrected = false;
    // CheckFile stands left of || so that it runs for each file; the other way round, one
    // correction would skip the remaining checks.
    for (int file = 0; file < PAGE_FILES; ++file)
        corrected = !CheckFile(page, p, file) || corrected;
    PrivateDevmode& d = Private(p);
    d.wOverlayFirst = static_cast<uint16_t>(GetDlgItemInt(page, RANGE_FIRST, nullptr, FALSE));
    d.wOverlayLast = static_cast<uint16_t>(GetDlgItemInt(page, RANGE_LAST, nullptr, FALSE));
    // An empty edit also reads as 0. The range is then set to 1 to 1 in both the record and the
    // edits, whether the overlay is on or not.
    if (d.wOverlayFirst == 0) {
        ShowUiMessage(27);
        d.wOverlayFirst = 1;
        d.wOverlayLast = 1;
        SetDlgItemInt(page, RANGE_FIRST, 1, FALSE);
        SetDlgItemInt(page, RANGE_LAST, 1, FALSE);
        corrected = true;
    }
    return corrected;
}

// The paper and the orientation may have changed on the paper page.
void OnActivate(HWND page, PageState& p) {
    UpdateTwoSidedGroup(page, p);
    ShowBindingIcons(page, p);
}

} // namespace

INT_PTR CALLBACK FilesPageProc(HWND page, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The order follows PageHandlers; the last entry is null because the page takes no other
    // messages.
    static constexpr PageHandlers handlers{kHelp,      InitPage,     OnCommand,
                                           OnActivate, CheckOnLeave, nullptr};
    return RunPage(page, msg, wParam, lParam, handlers);
}

} // namespace nqgdiui
