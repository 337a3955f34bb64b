// CMainFrame: the commands that open dialogs or reach outside the window:
// the settings dialogs inside the dialog frame, printer properties, the
// status display, the test page, help and the about box; their enabling.
#include <string>

#include "job_setting_dialogs.h"
#include "local_printer_name.h"
#include "main_frame.h"
#include "resource_ids.h"
#include "setting_rules.h"
#include "small_dialogs.h"
#include "tsncp_app.h"
#include "commdlg.h"
#include "winspool.h"

using namespace tsncp;

namespace {

// Compared with the whole window caption, so it has to match the title of the test program's
// window exactly.
constexpr char kTestPageTitle[] = "Corvantis RL-Q4X00 TEST";

CTsncpApp* App() {
    return dynamic_cast<CTsncpApp*>(AfxGetApp());
}

// Starts a program of the program directory without arguments.
BOOL StartProgram(const CString& path, WORD show) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = show;
    PROCESS_INFORMATION process{};
    // The command line parameter is a non-const buffer, so it gets a writable copy. The path also
    // goes in as the application name, so a directory with spaces is not split in the search for
    // the program.
    std::string line = path.str();
    if (!CreateProcessA(path, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        return FALSE;
    }
    // Closing the handles only gives up this program's hold on them; the started program runs on
    // and is not waited for.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return TRUE;
}

} // namespace

// Brackets a dialog with a pause and a resume. While m_bNoModal is FALSE, OnCloseIfIdle leaves the
// frame open, so it is not closed underneath the dialog.
INT_PTR CMainFrame::RunInDialogFrame(CProgramDialog& dialog, UINT command) {
    m_bNoModal = FALSE;
    // Has to be read before OnPause, which sets m_bPaused. A queue that was already paused gives
    // FALSE here and so stays paused after the dialog.
    m_bResumeAfterDialog = !m_bPaused;
    OnPause();
    const INT_PTR result = dialog.DoModal();
    // Only OK can have changed a setting, so a cancelled dialog leaves the picture alone. Commands
    // without a setting picture, such as kCmdNotifications, fall to the default case.
    if (result == IDOK) {
        const DWORD settings = CurrentJobSettings() & 0xFF;
        switch (command) {
        case kCmdJobSettingA:
            SetJobOption1Button(static_cast<WORD>(FieldOf(settings, kFieldOption1)), TRUE);
            break;
        case kCmdJobSettingB:
            SetJobOption2Button(static_cast<WORD>(FieldOf(settings, kFieldOption2)), TRUE);
            break;
        case kCmdJobSettingC:
            SetDensityButton(static_cast<WORD>(FieldOf(settings, kFieldDensity)), TRUE);
            break;
        case kCmdPowerSave:
            SetPowerSaveButton(static_cast<WORD>(FieldOf(settings, kFieldPowerSave)), TRUE);
            break;
        default:
            break;
        }
    }
    if (m_bResumeAfterDialog) {
        // Also asks for the print loop again, which ends when it meets the paused state.
        OnResume();
    }
    m_bNoModal = TRUE;
    return result;
}

void CMainFrame::OnJobSettingA() {
    CJobSettingADlg dialog;
    RunInDialogFrame(dialog, kCmdJobSettingA);
}

void CMainFrame::OnJobSettingB() {
    CJobSettingBDlg dialog;
    RunInDialogFrame(dialog, kCmdJobSettingB);
}

void CMainFrame::OnJobSettingC() {
    CJobSettingCDlg dialog;
    RunInDialogFrame(dialog, kCmdJobSettingC);
}

void CMainFrame::OnPowerSave() {
    CPowerSaveDlg dialog;
    RunInDialogFrame(dialog, kCmdPowerSave);
}

// Serves two commands. kCmdNotificationsAnyTime has no update handler in the message map, so this
// dialog can open while a job prints and relies on the pause in RunInDialogFrame.
void CMainFrame::OnNotifications() {
    CJobAckDlg dialog;
    RunInDialogFrame(dialog, kCmdNotifications);
}

void CMainFrame::OnUpdateModel() {
    CUpdateModelDlg dialog(this);
    RunInDialogFrame(dialog, kCmdUpdateModel);
    // The model may have changed what the two option buttons allow.
    const DWORD settings = CurrentJobSettings() & 0xFF;
    SetJobOption1Button(static_cast<WORD>(FieldOf(settings, kFieldOption1)), m_bIdle);
    SetJobOption2Button(static_cast<WORD>(FieldOf(settings, kFieldOption2)), m_bIdle);
}

void CMainFrame::OnPrinterProperties() {
    // The same pause bracket as in RunInDialogFrame, written out because the system's property
    // sheet is not a CProgramDialog.
    m_bResumeAfterDialog = !m_bPaused;
    OnPause();
    CTsncpApp* app = App();
    std::string name;
    if (app != nullptr && m_lib.GetPrinterType != nullptr &&
        FindLocalPrinterName(app->m_szIniPath, m_lib.GetPrinterType(), name)) {
        PRINTER_DEFAULTSA defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
        HANDLE printer = nullptr;
        if (OpenPrinterA(name.data(), &printer, &defaults)) {
            // Set only around the sheet itself, and set back before the resume below.
            m_bNoModal = FALSE;
            DocumentPropertiesA(m_hWnd, printer, name.data(), nullptr, nullptr,
                                DM_IN_PROMPT | DM_USER_DEFAULT); // mode 68
            ClosePrinter(printer);
            m_bNoModal = TRUE;
        } else {
            // Shown only when a queue was found but did not open; when no queue matches the model,
            // the command ends without a message.
            AfxMessageBox(kIdsCannotOpenPrinter);
        }
    }
    if (m_bResumeAfterDialog) {
        OnResume();
    }
}

void CMainFrame::OnStatusDisplay() {
    const CString dir(LibraryDir(kDirProgram));
    // Stays empty when the resource file or the string cannot be loaded, which leads to the start
    // at the end.
    char title[256] = {};
    // Read as data only: a code file of that name is never run.
    if (HMODULE res = LoadLibraryExA(dir + "\\nqtpsdrc.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE)) {
        LoadStringA(res, kIdsTitle, title, sizeof title);
        FreeLibrary(res);
    }
    // Without a title no window can be the display's: it is started.
    if (HWND display = title[0] != '\0' ? FindWindowA(nullptr, title) : nullptr) {
        if (::IsIconic(display)) {
            ::ShowWindow(display, SW_RESTORE);
        } else {
            ::SetForegroundWindow(display);
        }
        // A display that already runs is brought forward, and no second one is started.
        return;
    }
    StartProgram(dir + "\\NQTPSD.EXE", SW_SHOWNORMAL);
}

void CMainFrame::OnTestPage() {
    // One test page window at a time: while it is open the command does nothing.
    if (FindWindowA(nullptr, kTestPageTitle) != nullptr) {
        return;
    }
    StartProgram(CString(LibraryDir(kDirProgram) + "\\NQTEST.EXE"), SW_SHOW);
    Invalidate(TRUE);
    UpdateWindow();
}

void CMainFrame::OnHelp() {
    CTsncpApp* app = App();
    WinHelpA(m_hWnd, app != nullptr ? app->m_pszHelpFilePath : nullptr, HELP_CONTENTS, 0);
}

void CMainFrame::OnAbout() {
    CTsncpApp* app = App();
    CAboutDlg dialog(app != nullptr ? app->m_szIniPath : "");
    // Printing is not paused for this box; the flag only keeps OnCloseIfIdle from closing the
    // frame under it.
    m_bNoModal = FALSE;
    dialog.DoModal();
    m_bNoModal = TRUE;
}

void CMainFrame::OnUpdateJobSettingA(CCmdUI* ui) {
    // Two independent conditions: the print loop switches m_bIdle for each job, while the model
    // flag is set from the printer type at creation.
    ui->Enable(m_bIdle && m_bModelAllowsA);
}

void CMainFrame::OnUpdateJobSettingB(CCmdUI* ui) {
    ui->Enable(m_bIdle && m_bModelAllowsB);
}

void CMainFrame::OnUpdateWhenIdle(CCmdUI* ui) {
    ui->Enable(m_bIdle);
}
