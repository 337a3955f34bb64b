/*
 * Brings the program up in stages and takes it down in reverse. InitInstance loads the libraries,
 * yields to an instance already running, switches to the status resources and then builds the
 * frame, returning FALSE at the first stage that fails. The module handles are kept in members so
 * that ExitInstance can release whatever was loaded.
 */
#include "status_display_app.h"

#include <cstring>

#include "library_binding.h"
#include "main_frame.h"
#include "resource_module.h"
#include "system_ini.h"
#include "winres.h"

namespace {

constexpr char kByDll[] = "ByDLL";
constexpr UINT kIdsTitle = 0xE000;

HMODULE LoadSystemLibrary(const char* name) {
    const std::string path = SystemFilePath(name);
    return path.empty() ? nullptr : LoadLibraryA(path.c_str());
}

} // namespace

// Needs m_hTsLib loaded; true tells InitInstance to give up this start.
bool CStatusDisplayApp::ActivateRunningInstance() {
    using GetHandleFn = HWND(WINAPI*)(DWORD, SHORT, LPCSTR);
    auto getHandle = reinterpret_cast<GetHandleFn>(GetProcAddress(m_hTsLib, "GetHandle"));
    if (getHandle == nullptr)
        return false;
    HWND other = getHandle(3, -1, nullptr);
    if (other == nullptr)
        return false;
    if (IsIconic(other))
        ShowWindow(other, SW_RESTORE);
    else
        SetForegroundWindow(other);
    SetFocus(other);
    return true;
}

BOOL CStatusDisplayApp::InitInstance() {
    m_hTsLib = LoadSystemLibrary("NQTSLIB.DLL");
    if (m_hTsLib == nullptr || GetProcAddress(m_hTsLib, "GetHandle") == nullptr)
        return FALSE;
    if (ActivateRunningInstance())
        return FALSE;
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    m_hPortLib = LoadSystemLibrary("NQMFPL.DLL");
    const std::string path = StatusResourcePath();
    m_hResDll = LoadStatusResources(path);
    if (m_hResDll == nullptr) {
        MessageBoxA(nullptr, ("Fail to load " + path).c_str(), m_pszAppName, MB_OK);
        return FALSE;
    }
    // Must come before the title is loaded, as string lookups now go to the status resources.
    AfxSetResourceHandle(m_hResDll);
    CString title;
    if (title.LoadString(kIdsTitle))
        SetAppName(title);
    // The match is exact: any other command line, even an empty one, counts as a start by the
    // user.
    m_bStartedByUser = std::strcmp(m_lpCmdLine, kByDll) != 0;
    auto library = BindStatusLibrary(m_hTsLib, m_hPortLib);
    if (!library)
        return FALSE;

    auto* frame = new CMainFrame;
    FrameSetup setup{std::move(*library), m_bStartedByUser != FALSE, GetModuleHandleA(nullptr)};
    if (!frame->Create(m_pszAppName, RECT{0, 0, 584, 405}, std::move(setup)))
        return FALSE; // the frame went with its window
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    GetStartupInfoA(&startup);
    frame->ShowWindow((startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow
                                                               : SW_SHOWNORMAL);
    ::UpdateWindow(frame->m_hWnd);
    // Set only after Create succeeds, so ExitInstance does not touch a frame that went with its
    // window.
    m_pMainWnd = frame;
    return TRUE;
}

int CStatusDisplayApp::ExitInstance() {
    // The window goes first, while the libraries it calls are still loaded.
    if (m_pMainWnd != nullptr) {
        m_pMainWnd->DestroyWindow();
        m_pMainWnd = nullptr;
    }
    if (m_hResDll != nullptr) {
        AfxSetResourceHandle(nullptr);
        FreeLibrary(m_hResDll);
        m_hResDll = nullptr;
    }
    if (m_hPortLib != nullptr) {
        FreeLibrary(m_hPortLib);
        m_hPortLib = nullptr;
    }
    if (m_hTsLib != nullptr) {
        FreeLibrary(m_hTsLib);
        m_hTsLib = nullptr;
    }
    return CWinApp::ExitInstance();
}
