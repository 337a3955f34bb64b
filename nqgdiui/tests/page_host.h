// A property page of the UI DLL as a dialog from its template, the child of
// a window that stands in for the sheet: it records PSM_CHANGED and the
// sheet callback's calls, and sends the notices a sheet sends.
#pragma once

#include "property_pages.h"
#include "ui_root.h"
#include "ui_session.h"

#include <filesystem>
#include <string>
#include <vector>

// What the stand-in sheet saw.
struct SheetRecord {
    int changed = 0;              // PSM_CHANGED
    std::vector<UINT> sheetCalls; // the sheet callback's functions
};
SheetRecord& Sheet();

class PageHost : public UiRoot {
  protected:
    void SetUp() override;
    void TearDown() override;

    // A session of a document sheet with this mode and the caller's output.
    nqgdiui::UiSession* OpenSession(DWORD mode, bool mayChange = true);
    // The page's dialog; the quality page also gets its callback first.
    HWND OpenPage(int templateId, DLGPROC proc);
    void ClosePage();

    // What the dialog answered a notice (DWL_MSGRESULT once the procedure
    // took it) and DWL_MSGRESULT itself.
    struct NotifyAnswer {
        INT_PTR answer;
        LONG_PTR result;
    };
    NotifyAnswer Notify(UINT code);
    // The user leaves the page and presses OK: PSN_KILLACTIVE, then PSN_APPLY.
    void LeaveAndApply();

    HWND Item(int id) const { return GetDlgItem(page_, id); }
    bool Checked(int id) const { return IsDlgButtonChecked(page_, id) == BST_CHECKED; }
    void Click(int id);
    void Type(int id, const char* text); // the edit's text as typing leaves it: EN_CHANGE
    void Pick(int list, int position);   // CBN_DROPDOWN, then CBN_SELCHANGE
    std::vector<std::string> BoxTexts(); // the message boxes since the last call
    std::string Text(UINT id) const;     // a string of the resource library
    // Saves the page's picture under the build tree's pictures folder.
    std::filesystem::path Picture(const std::string& name);

    DriverDevmode out_{};
    std::u16string device_ = kQueue;
    DOCUMENTPROPERTYHEADER header_{};
    nqgdiui::UiSession* session_ = nullptr;
    PROPSHEETPAGEW description_{};
    HWND host_ = nullptr;
    HWND page_ = nullptr;
    HMODULE commonControls_ = nullptr;
};
