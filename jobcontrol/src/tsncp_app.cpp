/*
 * Takes the program from start to exit. InitInstance first settles which process is the running
 * instance, then loads the library, starts the watcher thread, finds the directories, loads the
 * resources and opens the queue, and at last posts the message for the first print step. The order
 * matters: the ini path must be known before the resource library and the queue file can be
 * located. ExitInstance frees the libraries, and the destructor ends the watcher.
 */
#include "tsncp_app.h"

#include <cstring>

#include "activation_watcher.h"
#include "main_frame.h"
#include "queue_view.h"
#include "resource_ids.h"
#include "ts_library.h"
#include "tsncp_doc.h"

using namespace tsncp;

namespace {

constexpr char kByDll[] = "ByDLL";
constexpr char kDefaultQueueName[] = "SPOOLER.QUE";

using GetHandleFn = HWND(WINAPI*)(DWORD, SHORT, LPCSTR);

// A null library or one without GetHandle gives the same null as a library with no window
// registered.
HWND RegisteredControlWindow(HMODULE lib) {
    auto getHandle =
        lib != nullptr ? reinterpret_cast<GetHandleFn>(GetProcAddress(lib, "GetHandle")) : nullptr;
    return getHandle != nullptr ? getHandle(0, -1, nullptr) : nullptr;
}

bool Exists(const char* path) {
    return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

// Sharing only reading makes this fail also while another process has the file open for writing.
bool ReadableAndWritable(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    CloseHandle(file);
    return true;
}

// A file that cannot be opened counts as length 0, which OpenQueue treats like an empty one.
DWORD LengthOf(const char* path) {
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    const DWORD length = GetFileSize(file, nullptr);
    CloseHandle(file);
    return length;
}

// CREATE_NEW fails on an existing file, so a queue file that could not be renamed aside is not
// emptied here.
void CreateEmpty(const char* path) {
    HANDLE file =
        CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
    }
}

// Moves a queue file that cannot be used to the first free name
// "<path>.bad", "<path>.bad2", ...; it is never deleted or overwritten.
bool RenameAside(const char* path) {
    for (int n = 1; n < 100; ++n) {
        CString aside = CString(path) + ".bad";
        if (n > 1) {
            aside += CString(std::to_string(n));
        }
        // Without a replace flag the move fails if the name was taken after the test, and the loop
        // goes on to the next name.
        if (!Exists(aside) && MoveFileExA(path, aside, 0)) {
            return true;
        }
    }
    return false;
}

} // namespace

CTsncpApp::CTsncpApp() = default;

CTsncpApp::~CTsncpApp() {
    if (m_pStopEvent != nullptr) {
        // The signal has to come before the endless wait, and the wait before the delete, so that
        // the thread has ended when its object and the events go away.
        m_pStopEvent->SetEvent();
        if (m_pWatcher != nullptr) {
            WaitForSingleObject(m_pWatcher->m_hThread, INFINITE);
            delete m_pWatcher;
            m_pWatcher = nullptr;
        }
        m_pStopEvent.reset();
    }
    m_pActivationEvent.reset();
}

HMODULE CTsncpApp::LoadTsLibrary() {
    char dir[160] = {};
    const UINT n = GetSystemDirectoryA(dir, sizeof dir);
    // When the buffer is too small the call returns the size it needs, which is larger than the
    // buffer, so that case is refused too.
    if (n == 0 || n > sizeof dir) {
        return nullptr;
    }
    return LoadLibraryA((std::string(dir, n) + "\\NQTSLIB.DLL").c_str());
}

void CTsncpApp::InitDirectories() {
    using DirFn = void(WINAPI*)(WORD, LPSTR);
    auto dirPath = m_hTsLib != nullptr
                       ? reinterpret_cast<DirFn>(GetProcAddress(m_hTsLib, "GetTSFWDirPath"))
                       : nullptr;
    auto read = [&](WORD kind) {
        char dir[256] = {};
        if (dirPath != nullptr) {
            dirPath(kind, dir);
        }
        return CString(dir);
    };
    m_strProgramDir = read(kDirProgram);
    m_strSpoolDir = read(kDirSpool);
    m_strHelpDir = read(kDirHelp);
    char system[120] = {};
    const UINT n = GetSystemDirectoryA(system, sizeof system);
    std::string ini(system, n < sizeof system ? n : 0);
    // A root directory already ends in a backslash; other directories need one added.
    if (ini.empty() || ini.back() != '\\') {
        ini += '\\';
    }
    ini += "nqgdi.ini";
    lstrcpynA(m_szIniPath, ini.c_str(), sizeof m_szIniPath);
}

CString CTsncpApp::GetQueueFilePath() const {
    char value[256] = {};
    // A missing entry gives the default name, which is joined to the program directory. A longer
    // value, such as a full path, is returned as it stands.
    GetPrivateProfileStringA("Spooler", "SpoolFileName", kDefaultQueueName, value, sizeof value,
                             m_szIniPath);
    if (std::strlen(value) == std::strlen(kDefaultQueueName)) {
        return m_strProgramDir + "\\" + value;
    }
    return CString(value);
}

BOOL CTsncpApp::TakeInstance() {
    m_pActivationEvent = std::make_unique<CEvent>(FALSE, FALSE, m_pszAppName);
    // The error code must be read straight after the event is made, since a later call could
    // replace it.
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        return TRUE;
    }
    // Another instance holds the event. When it has no registered window yet
    // (starting) or any more (closing itself), wait a bounded time: for its
    // window, which then gets the activation, or for its end, after which
    // this start is the instance.
    HMODULE lib = LoadTsLibrary();
    const DWORD start = GetTickCount();
    BOOL mine = FALSE;
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives 32
    // ms.
    while (GetTickCount() - start < kOtherInstanceWaitMs) {
        if (RegisteredControlWindow(lib) != nullptr) {
            break;
        }
        // Our own handle must be closed first. It would keep the named event alive, and the next
        // creation would report it as existing even after the other instance had ended.
        m_pActivationEvent.reset();
        m_pActivationEvent = std::make_unique<CEvent>(FALSE, FALSE, m_pszAppName);
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            mine = TRUE;
            break;
        }
        Sleep(100);
    }
    // This reference served the polling only; InitInstance loads the library again for the
    // program's lifetime.
    if (lib != nullptr) {
        FreeLibrary(lib);
    }
    if (!mine) {
        // Reached when a window was found and also when the wait ran out; in both cases this start
        // then gives up.
        m_pActivationEvent->SetEvent();
    }
    return mine;
}

BOOL CTsncpApp::InitInstance() {
    if (!TakeInstance()) {
        return FALSE;
    }
    m_hTsLib = LoadTsLibrary();
    if (m_hTsLib == nullptr || GetProcAddress(m_hTsLib, "GetHandle") == nullptr) {
        return FALSE; // the program cannot work without the library
    }
    // Holding the event is not enough: if a window is registered all the same, it is brought
    // forward and this start ends.
    if (HWND other = RegisteredControlWindow(m_hTsLib)) {
        if (IsIconic(other)) {
            ShowWindow(other, SW_RESTORE);
        } else {
            SetForegroundWindow(other);
        }
        SetFocus(other);
        return FALSE;
    }
    // Made before the thread starts. The thread can run before there is a main window, and
    // MainWindowHandle returns null until then.
    m_pStopEvent = std::make_unique<CEvent>(FALSE, FALSE, nullptr);
    m_pWatcher = AfxBeginThread(RUNTIME_CLASS(CActivationWatcher), THREAD_PRIORITY_NORMAL);
    SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
    InitDirectories();
    char target[256] = {};
    GetPrivateProfileStringA("Directory", "TARGETDIR", "", target, sizeof target, m_szIniPath);
    const CString resPath = CString(target) + "\\NQTSCPRC.DLL";
    m_hResDll = LoadLibraryA(resPath);
    if (m_hResDll == nullptr) {
        MessageBoxA(nullptr, CString("Fail to load ") + resPath, m_pszAppName, MB_OK);
        return FALSE;
    }
    // From here on strings and templates come from the resource library, so this must precede the
    // title, the help file name and the document template.
    AfxSetResourceHandle(m_hResDll);
    CString title;
    if (title.LoadString(kIdsTitle)) {
        SetAppName(title);
    }
    m_fontBold.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                          VARIABLE_PITCH | FF_SWISS, "Arial");
    m_fontNormal.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                            VARIABLE_PITCH | FF_SWISS, "Arial");
    CString helpFile;
    helpFile.LoadString(kIdsHelpFile);
    SetHelpFilePath(m_strHelpDir + "\\" + helpFile);
    AddDocTemplate(new CSingleDocTemplate(kIdrTemplate, RUNTIME_CLASS(CTsncpDoc),
                                          RUNTIME_CLASS(CMainFrame), RUNTIME_CLASS(CQueueView)));
    // Only the exact command line "ByDLL", in this case, clears the flag.
    m_bStayOpen = std::strcmp(m_lpCmdLine, kByDll) != 0;
    if (OpenQueue(GetQueueFilePath()) == nullptr) {
        return FALSE;
    }
    auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd);
    if (frame == nullptr) {
        return FALSE;
    }
    m_hMainWindow = frame->m_hWnd;
    frame->SetWindowText(m_pszAppName);
    frame->Invalidate(TRUE);
    // Set before the message is posted, so the flag is already in place when the frame handles it.
    frame->m_bPrintLoop = TRUE;
    frame->PostMessage(kWmPrintNext, 0, 0);
    return TRUE;
}

CTsncpDoc* CTsncpApp::OpenQueue(const CString& path) {
    CDocument* doc = nullptr;
    const bool exists = Exists(path);
    if (exists && !ReadableAndWritable(path)) {
        RenameAside(path);
    } else if (exists && LengthOf(path) > 0) {
        doc = OpenDocumentFile(path);
        if (doc == nullptr) {
            RenameAside(path); // the framework has said that it does not read
        }
    }
    if (doc == nullptr) {
        // Reached for a missing, empty, inaccessible or unreadable queue file. The new document
        // has no path, and SaveQueue refuses to write without one, so the path is set next.
        doc = OpenDocumentFile(nullptr);
        if (doc == nullptr) {
            return nullptr;
        }
        doc->SetPathName(path);
        CreateEmpty(path);
    }
    auto* queue = dynamic_cast<CTsncpDoc*>(doc);
    if (queue != nullptr) {
        // The directory must be set first, because DropUnsafeJobs compares every job's path with
        // one built from it.
        queue->SetSpoolDir(m_strSpoolDir);
        queue->DropUnsafeJobs();
    }
    return queue;
}

int CTsncpApp::ExitInstance() {
    if (m_hResDll != nullptr) {
        // The resource handle is reset before the library is freed, so that no lookup goes to an
        // unloaded module.
        AfxSetResourceHandle(nullptr);
        FreeLibrary(m_hResDll);
        m_hResDll = nullptr;
    }
    if (m_hTsLib != nullptr) {
        FreeLibrary(m_hTsLib);
        m_hTsLib = nullptr;
    }
    return CWinApp::ExitInstance();
}
