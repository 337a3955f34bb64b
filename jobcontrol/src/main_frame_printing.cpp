// CMainFrame: the intake of jobs, the print loop, pause, resume, delete and
// the closes. Everything runs on the main thread in message handlers; the
// pumps let any handler run in between, so each works through the frame's
// fields and reads the queue afresh.
#include <cstring>
#include <ctime>

#include "commdlg.h"
#include "job_file_name.h"
#include "main_frame.h"
#include "queue_view.h"
#include "resource_ids.h"
#include "tsncp_app.h"
#include "tsncp_doc.h"

using namespace tsncp;

namespace {

constexpr DWORD kNoticeBytes = 384;
// The one SPOOLER_StartDoc result that means the job was taken; any other counts as a failed
// start.
constexpr DWORD kStarted = 4;
// Page results are compared by their low word: 0 finishes the job, 1 and 3 count a page, and 2
// ends it as aborted like every remaining value.
constexpr DWORD kPageDone = 0;
constexpr DWORD kPageDeleted = 2;
constexpr WORD kTitleChars = 63;
constexpr DWORD kPumpMs = 500;

CTsncpApp* App() {
    return dynamic_cast<CTsncpApp*>(AfxGetApp());
}

// The field is cleared first so that nothing of an older title remains. A title of 70 characters
// loses its last 7; the field must hold at least 64 bytes for the text to stay terminated.
void StoreTitle(JobRecord& record, const char* title) {
    std::memset(record.title, 0, sizeof record.title);
    std::memcpy(record.title, title, strnlen(title, kTitleChars));
}

// Size, FAT time and the time in seconds of a file; FALSE when it does not open.
BOOL ReadFileFacts(const char* path, JobRecord& record, DWORD& time) {
    // Sharing for writing lets the open succeed while another program still has the file open for
    // writing.
    HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Record and time are left as they were, so a caller sets its fallback time before the
        // call.
        return FALSE;
    }
    record.fileSize = GetFileSize(file, nullptr);
    FILETIME written{};
    GetFileTime(file, nullptr, nullptr, &written);
    CloseHandle(file);
    FileTimeToDosDateTime(&written, &record.dosDate, &record.dosTime);
    const ULONGLONG ticks =
        (static_cast<ULONGLONG>(written.dwHighDateTime) << 32) | written.dwLowDateTime;
    constexpr ULONGLONG kEpoch = 116444736000000000ULL; // 1601 to 1970 in 100 ns
    // 25,000,000 ticks after 1970 give 2 seconds, as the fraction is cut off. An earlier time
    // would wrap around in the unsigned subtraction and is stored as 0.
    time = ticks > kEpoch ? static_cast<DWORD>((ticks - kEpoch) / 10000000ULL) : 0;
    return TRUE;
}

} // namespace

std::string CMainFrame::LibraryDir(WORD kind) const {
    // Zeroed, so a missing export gives an empty directory name.
    char dir[256] = {};
    if (m_lib.GetTSFWDirPath != nullptr) {
        m_lib.GetTSFWDirPath(kind, dir);
    }
    return dir;
}

void CMainFrame::StartPrintLoop() {
    if (!m_bPrintLoop && !m_bCloseRequested) {
        // Set before the message is handled, so further calls until then post nothing. If a close
        // clears it in the meantime, OnPrintNext skips its loop and goes straight to closing the
        // frame.
        m_bPrintLoop = TRUE;
        PostMessage(kWmPrintNext, 0, 0);
    }
}

namespace {

bool PumpOne() {
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        return false;
    }
    if (msg.message == WM_QUIT) {
        // Taking WM_QUIT out of the queue here would hide it from the main loop, so it is posted
        // again.
        PostQuitMessage(static_cast<int>(msg.wParam)); // for the program's own loop
        return false;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    return true;
}

} // namespace

void CMainFrame::PumpOneMessage() {
    PumpOne();
}

void CMainFrame::ShowStatusText(WORD state) {
    // Holds for kIdle and for any state without a case below.
    UINT id = kIdsStateIdle;
    switch (state) {
    case kPrinting:
        id = kIdsStatePrinting;
        break;
    case kPaused:
        id = kIdsStatePaused;
        break;
    case kStartFailed:
    case kJobsWaiting:
    case kJobFinished:
    case kJobAborted:
    // This value is not in the frame's enum of states but shows the same text as the finished
    // ones.
    case 20:
        id = kIdsStateDone;
        break;
    default:
        break;
    }
    CString prefix, text;
    prefix.LoadString(kIdsStatePrefix);
    text.LoadString(id);
    // Only the display changes; m_wState is left alone, so a caller may show a state it does not
    // store.
    m_wndStatusBar.SetStatusText(prefix + " " + text);
}

LRESULT CMainFrame::OnJobNotify(WPARAM wParam, LPARAM lParam) {
    // TakeNotice pumps messages, so a second notice can be handled inside the first. The depth
    // lets OnCloseMessage see that a notice is still being taken.
    ++m_nNoticeDepth;
    const LRESULT result = TakeNotice(wParam, lParam);
    // Only the outermost notice posts the held-back close; an inner one would post it while the
    // outer is still unread.
    if (--m_nNoticeDepth == 0 && m_bSelfClosePending) {
        // Asked again now that the notice is in: a job that came with it keeps the program open.
        m_bSelfClosePending = FALSE;
        PostMessage(WM_CLOSE, kSelfClose, 0);
    }
    return result;
}

LRESULT CMainFrame::TakeNotice(WPARAM, LPARAM) {
    const DWORD start = GetTickCount();
    // Messages are served for about half a second before the notice is read. The unsigned
    // difference survives a wrap of the tick count: from 0xFFFFFFF0 to 0x10 it gives 32 ms.
    while (GetTickCount() - start < kPumpMs) {
        if (!PumpOne()) {
            // Gives up the processor while no message waits, instead of spinning.
            Sleep(10);
        }
    }
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, kNoticeBytes);
    auto* notice = block != nullptr ? static_cast<LibMessage*>(GlobalLock(block)) : nullptr;
    if (notice == nullptr) {
        if (block != nullptr) {
            GlobalFree(block);
        }
        return 1;
    }
    // A notice counts only when the library delivered one and its magic matches. Otherwise the
    // handler returns 1 with queue and state untouched.
    if (m_lib.TSLibGetMsg(notice, 0) == 0 ||
        std::memcmp(notice->magic, LIBMSG_MAGIC, sizeof notice->magic) != 0) {
        GlobalUnlock(block);
        GlobalFree(block);
        return 1;
    }
    switch (notice->code) {
    case LIBMSG_PRINTERSTATE:
        // A pause reported by the library sets m_bPaused but not m_bUserPaused. That difference
        // later tells whether a delete may lift the pause.
        if (notice->value == LIBMSG_STATE_PAUSED) {
            SetButton(0, kCmdPause, 0, FALSE);
            SetButton(1, kCmdResume, 1, TRUE);
            m_wState = kPaused;
            m_bPaused = TRUE;
            ShowStatusText(m_wState);
        } else if (notice->value == LIBMSG_STATE_RESUMED) {
            // Only a paused state is replaced, so a job that is printing keeps its state.
            if (m_wState == kPaused) {
                m_wState = kIdle;
            }
            m_bPaused = FALSE;
            SetButton(0, kCmdPause, 0, TRUE);
            SetButton(1, kCmdResume, 1, FALSE);
            ShowStatusText(m_wState);
        } else if (notice->value == LIBMSG_STATE_DELETED) {
            // The notice can arrive inside SPOOLER_StartDoc, which is still using the head job's
            // record. The delete is only noted here, and OnPrintNext removes the job after the
            // call returns.
            if (m_bInStartDoc) {
                m_bDeletedInStart = TRUE; // the start gives up; the job is to go
            } else if (!m_bJobStarted && m_wState == kStartFailed) {
                // It comes after the start it made give up: that job goes.
                RemoveFinishedJob();
                CTsncpDoc* doc = GetDoc();
                m_wState = doc != nullptr && doc->GetJobCount() > 0 ? kJobsWaiting : kIdle;
                if (ClosesWhenIdle()) {
                    PostMessage(WM_CLOSE, kSelfClose, 0);
                }
            }
            // A delete lifts a pause that came from the library but keeps one the user asked for.
            if (!m_bUserPaused) {
                SetButton(0, kCmdPause, 0, TRUE);
                SetButton(1, kCmdResume, 1, FALSE);
            }
            m_bPaused = m_bUserPaused;
            // Shown without being stored, so m_wState keeps the value the print loop works with.
            ShowStatusText(kJobAborted);
        }
        break;
    case LIBMSG_NEWJOB:
        if (notice->value == LIBMSG_VALUE_RECORD) {
            AddJobFromRecord(notice->record);
        }
        break;
    case LIBMSG_PAGENUMBER: {
        CString format, text;
        format.LoadString(kIdsPageNumber);
        char number[8];
        // Only the low 16 bits are the page: 0x00010002 shows "2". The largest, 65535, takes 6
        // bytes with its terminator and fits the buffer.
        std::snprintf(number, sizeof number, "%u", notice->value & 0xFFFF);
        char line[300];
        // The loaded text serves as the format and is handed a string, so it has to contain %s and
        // not a number format.
        wsprintfA(line, format, number);
        m_wndStatusBar.SetStatusText(line);
        break;
    }
    default:
        break;
    }
    GlobalUnlock(block);
    GlobalFree(block);
    // Any queued job and no loop: start one, so a resume from the status
    // display with several jobs queued does not leave them waiting.
    CTsncpDoc* doc = GetDoc();
    // Asked for even while paused: the loop then sees m_bPaused, shows the state and stops without
    // taking a job.
    if (doc != nullptr && doc->GetJobCount() > 0) {
        StartPrintLoop();
    }
    return 0;
}

void CMainFrame::AddJobFromRecord(const JobRecord& notice) {
    CTsncpDoc* doc = GetDoc();
    if (doc == nullptr || notice.jobSource != JOB_SOURCE_GDI_FILE) {
        return;
    }
    // A name that is not a plain job file of the spool directory is dropped, no file touched.
    const std::string path = JobFilePath(LibraryDir(kDirSpool), notice);
    if (path.empty()) {
        return;
    }
    // The notice is const and its block is freed after the call, so code, title and file facts are
    // filled into a copy.
    JobRecord record = notice;
    m_lib.SPOOLER_IsGDIFile(path.c_str(), &record.resolutionCode);
    char title[300] = {};
    // A file without a title of its own is listed under its path.
    StoreTitle(record, m_lib.SPOOLER_GetGDITitle(path.c_str(), title) ? title : path.c_str());
    DWORD time = static_cast<DWORD>(std::time(nullptr)); // when the file cannot be read
    ReadFileFacts(path.c_str(), record, time);
    doc->AddJob(path.c_str(), record, time);
}

int CMainFrame::PromptSpoolFile(CString& path) {
    CString filter;
    filter.LoadString(kIdsOpenFilter);
    // The dialog wants pairs separated by zeros and a double zero at the end. "Jobs|*.x" becomes
    // "Jobs||" style text with "||" added, and the loop below turns every bar into a zero.
    std::string pairs = filter.str() + "||";
    for (char& c : pairs) {
        if (c == '|') {
            c = '\0';
        }
    }
    char file[260] = {};
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = m_hWnd;
    ofn.lpstrFilter = pairs.c_str();
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.Flags = OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    // Cancel and a failed dialog both give -1. A choice gives the filter's index, which is not
    // negative.
    if (!GetOpenFileNameA(&ofn)) {
        return -1;
    }
    path = file;
    return static_cast<int>(ofn.nFilterIndex);
}

void CMainFrame::OnAddSpoolFile() {
    CTsncpDoc* doc = GetDoc();
    if (doc == nullptr) {
        return;
    }
    // The selection is cleared before the file dialog, so it is gone even when the user cancels.
    for (int i = 0; i < doc->GetJobCount(); ++i) {
        doc->GetJob(i)->m_bSelected = FALSE;
    }
    CString chosen;
    m_bNoModal = FALSE;
    const int picked = PromptSpoolFile(chosen);
    m_bNoModal = TRUE;
    if (picked < 0) {
        return;
    }
    m_wndToolBar.RepaintButton(3);
    char copy[MAX_PATH] = {};
    // The queue gets a copy under a new name, so dropping the job deletes the copy and not the
    // file the user chose.
    m_lib.GetUniqueFileName(copy);
    CopyFileA(chosen, copy, FALSE);
    auto* app = App();
    HMODULE lib = app != nullptr ? app->m_hTsLib : nullptr;
    using Alloc = HGLOBAL(WINAPI*)(UINT, DWORD, WORD);
    using Lock = LPVOID(WINAPI*)(HGLOBAL, WORD);
    using Unlock = BOOL(WINAPI*)(HGLOBAL, WORD);
    using Free = HGLOBAL(WINAPI*)(HGLOBAL, WORD);
    // Looked up at each use of the command; a missing export leaves a null pointer, which is
    // tested before each call.
    auto alloc = reinterpret_cast<Alloc>(GetProcAddress(lib, "TsGlobalAlloc"));
    auto lock = reinterpret_cast<Lock>(GetProcAddress(lib, "TsGlobalLock"));
    auto unlock = reinterpret_cast<Unlock>(GetProcAddress(lib, "TsGlobalUnlock"));
    auto release = reinterpret_cast<Free>(GetProcAddress(lib, "TsGlobalFree"));
    HGLOBAL handle = alloc != nullptr ? alloc(0x2002, sizeof(JobRecord), 0) : nullptr;
    auto* record =
        handle != nullptr && lock != nullptr ? static_cast<JobRecord*>(lock(handle, 0)) : nullptr;
    // Unlocks before it frees, and skips the unlock when the lock never succeeded.
    auto releaseRecord = [&](bool locked) {
        if (locked && unlock != nullptr) {
            unlock(handle, 0);
        }
        if (handle != nullptr && release != nullptr) {
            release(handle, 0);
        }
    };
    // For the ways out before the job is queued: the copy goes together with the record.
    auto drop = [&](bool locked) {
        DeleteFileA(copy);
        releaseRecord(locked);
    };
    if (record == nullptr) {
        drop(false);
        AfxMessageBox("Error, memory allocation error!", MB_OK);
        return;
    }
    std::memset(record, 0, sizeof *record);
    // The result is judged as a signed 16-bit value: 0xFFFF reads as -1 and refuses the file, 0
    // and 1 pass.
    if (static_cast<SHORT>(m_lib.SPOOLER_IsGDIFile(copy, &record->resolutionCode)) < 0) {
        drop(true);
        AfxMessageBox(kIdsNotGdiFile, MB_OK);
        return;
    }
    // Printer type 70 takes only resolution codes 0 and 3; the copy of any other file is dropped.
    if (m_lib.GetPrinterType() == 70 && record->resolutionCode != 0 &&
        record->resolutionCode != 3) {
        drop(true);
        AfxMessageBox(kIdsResolutionRefused, MB_OK);
        return;
    }
    DWORD time = static_cast<DWORD>(std::time(nullptr));
    // Size and time come from the chosen file; when it cannot be read, the time stays at the
    // current one set above.
    ReadFileFacts(chosen, *record, time);
    char title[300] = {};
    StoreTitle(*record, m_lib.SPOOLER_GetGDITitle(copy, title) ? title : chosen.str().c_str());
    // The record holds the bare name, without a directory: "C:\spool\a.tmp" gives "a.tmp".
    // lstrcpynA cuts a longer name to the field and terminates it.
    const char* name = std::strrchr(copy, '\\');
    lstrcpynA(record->fileName, name != nullptr ? name + 1 : copy, sizeof record->fileName);
    record->recordMark = JOB_RECORD_MARK;
    record->jobId = static_cast<uint16_t>(m_lib.AcquireAJobID());
    record->jobSource = JOB_SOURCE_GDI_FILE;
    record->printerCap = static_cast<uint16_t>(m_lib.JobRes2PrtCap(record->resolutionCode));
    doc->AddJob(copy, *record, time);
    // The record's memory goes right after AddJob, which therefore must not keep a pointer to it.
    releaseRecord(true);
    if (CQueueView* view = GetQueueView()) {
        view->SyncSelection();
    }
    StartPrintLoop();
}

void CMainFrame::RemoveFinishedJob() {
    CTsncpDoc* doc = GetDoc();
    CTSJob* head = doc != nullptr ? doc->GetHeadJob() : nullptr;
    if (head == nullptr) {
        return;
    }
    // Fetched while the job is still in the queue, since head must not be used after RemoveJob. An
    // empty path means that no file is to be deleted.
    const std::string path = doc->DeletablePath(*head);
    // The queue file forgets the job before its file goes.
    doc->RemoveJob(0);
    if (!path.empty()) {
        DeleteFileA(path.c_str());
    }
}

bool CMainFrame::ClosesWhenIdle() const {
    const CTsncpDoc* doc = GetDoc();
    // A missing document counts as an empty queue. m_bStayOpen keeps the program running after its
    // last job.
    return (doc == nullptr || doc->GetJobCount() == 0) && App() != nullptr && !App()->m_bStayOpen;
}

DWORD CMainFrame::EndJob(const char* fileName) {
    // The reader is closed before the job is ended. Clearing m_bJobStarted afterwards makes
    // OnDeleteJobs treat the next head job as not yet printing.
    m_lib.SPOOLER_GDIPrintAPage(fileName, 0); // closes the reader
    const DWORD result = m_lib.SPOOLER_EndDoc();
    m_bJobStarted = FALSE;
    return result;
}

LRESULT CMainFrame::OnPrintNext(WPARAM, LPARAM) {
    // The pump inside the loop can dispatch another kWmPrintNext, which would otherwise start a
    // second loop over the same head job.
    if (m_nLoopDepth > 0) {
        return 0; // one loop at a time
    }
    ++m_nLoopDepth;
    int i = 0;
    BOOL started = FALSE;
    std::string name;
    while (m_bPrintLoop) {
        if (m_bPaused) {
            m_wState = kPaused;
        }
        ShowStatusText(m_wState);
        CTsncpDoc* doc = GetDoc();
        // A pause ends the loop with the queue untouched; OnResume starts it again.
        if (doc == nullptr || doc->GetJobCount() == 0 || m_wState == kPaused) {
            m_bPrintLoop = FALSE;
            break;
        }
        DisableSettingsCommands();
        CTSJob* head = doc->GetHeadJob();
        // These flags speak about one job and are cleared before its start, so that only handlers
        // run during the start can set them.
        m_bJobRemoved = FALSE;
        m_bHeadDeleted = FALSE;
        m_bDeletedInStart = FALSE;
        // Kept as a copy, because EndJob needs the name after the loop, when the job itself may be
        // gone.
        name = PlainJobFileName(head->m_record);
        // While this is TRUE, OnDeleteJobs leaves the head job in the queue, so head stays valid
        // across the call.
        m_bInStartDoc = TRUE;
        const DWORD startResult = m_lib.SPOOLER_StartDoc(&head->m_record);
        m_bInStartDoc = FALSE;
        if (startResult != kStarted) {
            m_wState = kStartFailed;
            if (!m_bHeadDeleted && !m_bDeletedInStart) {
                // Not started and not deleted: the job keeps its file and its place.
                m_bPrintLoop = FALSE;
                ShowStatusText(m_wState);
                break;
            }
            if (m_bHeadDeleted) {
                doc->RemoveJob(0); // its file went with the delete
            } else {
                RemoveFinishedJob(); // deleted at the status display: the file goes here
            }
            m_bHeadDeleted = FALSE;
            m_bDeletedInStart = FALSE;
            if (ClosesWhenIdle()) {
                m_bPrintLoop = FALSE;
                PostMessage(WM_CLOSE, kSelfClose, 0);
                --m_nLoopDepth;
                return 0;
            }
            continue;
        }
        // Tells the code after the loop that a job is still open at the library.
        started = TRUE;
        m_bJobStarted = TRUE;
        m_wState = kPrinting;
        if (m_bHeadDeleted) {
            m_lib.DeletePrintJob(0); // deleted while it was starting
            m_wState = kJobAborted;
        } else if (m_bDeletedInStart) {
            // Makes the job count as deleted further down, so that it is removed although it did
            // not print.
            m_bHeadDeleted = TRUE; // the library has the delete already
            m_wState = kJobAborted;
        }
        if (m_bCloseRequested) {
            m_lib.DeletePrintJob(0);
            m_wState = kJobAborted;
            m_bJobRemoved = TRUE;
        }
        if (m_bPaused) {
            OnPause();
        }
        DWORD pageResult = kPageDone;
        // Each round serves one message and prints one page, so pause, delete and close take
        // effect between pages.
        while (m_bPrintLoop && m_wState != kJobFinished && m_wState != kJobAborted) {
            PumpOneMessage();
            ShowStatusText(m_wState);
            m_wPages = static_cast<WORD>(m_lib.SPOOLER_GetGDIPage(head->m_strSpoolPath));
            // The message just served may have deleted the job; then no further page is requested.
            DWORD result = m_wState == kJobAborted ? kPageDeleted
                                                   : m_lib.SPOOLER_GDIPrintAPage(name.c_str(), 1);
            if (m_bCloseRequested) {
                // Closes the reader at once; the result set below ends the page loop as deleted.
                m_lib.SPOOLER_GDIPrintAPage(name.c_str(), 0);
                result = kPageDeleted;
                m_bJobRemoved = TRUE;
            }
            pageResult = result & 0xFFFF;
            if (pageResult == kPageDone) {
                m_wState = kJobFinished;
            } else if (pageResult == 1 || pageResult == 3) {
                ++i;
                // Guards against a division by zero when the page count is unknown and against
                // going over 100. Page 1 of 3 shows 33.
                if (m_wPages > 0 && i <= m_wPages) {
                    m_wndStatusBar.SetProgress(i * 100 / m_wPages);
                }
            } else {
                m_wState = kJobAborted;
            }
        }
        if (m_wState != kJobFinished && m_wState != kJobAborted) {
            // Leaves started TRUE, so the EndJob after the loop runs for this job.
            break; // the loop was stopped by a close: the job is ended below
        }
        // Done only when the whole page order went out and the printer finished it.
        const bool orderComplete = pageResult == kPageDone && i > 0 && i >= m_wPages;
        if (m_bCloseRequested) {
            m_bJobRemoved = TRUE;
        }
        const DWORD endResult = EndJob(name.c_str());
        started = FALSE;
        i = 0;
        // A delete can show up in three places: the user's or the status display's request, the
        // last page result, or the result of ending the job.
        const bool deleted = m_bHeadDeleted || pageResult == kPageDeleted || endResult == 2;
        m_bHeadDeleted = FALSE;
        m_wndStatusBar.ResetProgress();
        if (!m_bJobRemoved && !m_bCloseRequested) {
            // With 3 pages, results 1, 1, 1, 0 and an end result of 0 remove the job. A 0 after
            // two pages keeps it, unless it was deleted.
            if ((orderComplete && endResult == 0) || deleted) {
                RemoveFinishedJob();
            } else {
                // The job did not print: it keeps its file and place, and the loop stops.
                m_wState = kJobAborted;
                m_bPrintLoop = FALSE;
                ShowStatusText(m_wState);
                break;
            }
        }
        m_wState = doc->GetJobCount() > 0 ? kJobsWaiting : kIdle;
        if (ClosesWhenIdle()) {
            m_bPrintLoop = FALSE;
            EnableSettingsCommands();
            PostMessage(WM_CLOSE, kSelfClose, 0);
            // This return skips the code after the loop, so the depth has to be lowered here.
            --m_nLoopDepth;
            return 0;
        }
        EnableSettingsCommands();
        PumpOneMessage();
    }
    // Reached with an open job when a close stopped the loop between pages.
    if (started) {
        EndJob(name.c_str());
    }
    EnableSettingsCommands();
    --m_nLoopDepth;
    // OnCloseMessage only records the request while the loop is on, so the frame is closed here,
    // once the loop no longer uses it.
    if (m_bCloseRequested) {
        CloseFrame();
    }
    return 0;
}

void CMainFrame::OnPause() {
    // The former state is not kept; OnResume works out a new one from the queue.
    m_wState = kPaused;
    ShowStatusText(m_wState);
    m_lib.PausePrinter(0);
    m_bPaused = TRUE;
    // Marks the pause as the user's, so a delete notice from the library does not lift it.
    m_bUserPaused = TRUE;
    SetButton(0, kCmdPause, 0, FALSE);
    SetButton(1, kCmdResume, 1, TRUE);
}

void CMainFrame::OnResume() {
    CTsncpDoc* doc = GetDoc();
    // Another state, such as a finished job, is left as it is. With jobs queued a paused state
    // becomes kPrinting, otherwise kIdle.
    if (m_wState == kPaused) {
        m_wState = doc != nullptr && doc->GetJobCount() > 0 ? kPrinting : kIdle;
    }
    ShowStatusText(m_wState);
    m_lib.ResumePrinter(0);
    m_bPaused = FALSE;
    m_bUserPaused = FALSE;
    SetButton(0, kCmdPause, 0, TRUE);
    SetButton(1, kCmdResume, 1, FALSE);
    // Does nothing when the loop is still running, but is needed when the pause ended it.
    StartPrintLoop();
}

void CMainFrame::OnDeleteJobs() {
    CTsncpDoc* doc = GetDoc();
    CQueueView* view = GetQueueView();
    if (doc == nullptr || view == nullptr) {
        return;
    }
    // Brings the jobs' selection flags in line with the view before they are read.
    view->SyncSelection();
    if (!doc->AnyJobSelected()) {
        return;
    }
    // Holds the printer only while the question is open. m_bPaused and the buttons stay as they
    // are, so the test below knows whether to resume.
    m_lib.PausePrinter(0);
    CString prompt;
    prompt.LoadString(kIdsDeletePrompt);
    const int answer = AfxMessageBox(prompt, MB_YESNO | MB_ICONQUESTION);
    if (!m_bPaused) {
        m_lib.ResumePrinter(0);
    }
    if (answer != IDYES) {
        view->SetFocus();
        return;
    }
    bool headDeleted = false;
    // Runs downwards because a removal shifts the later jobs: with 1 and 3 selected, 3 goes first
    // and 1 keeps its index. The count is read after the question, during which the queue may have
    // changed.
    for (int i = doc->GetJobCount() - 1; i >= 0; --i) {
        CTSJob* job = doc->GetJob(i);
        if (!job->m_bSelected) {
            continue;
        }
        // Fetched before RemoveJob, after which job must not be used.
        const std::string path = doc->DeletablePath(*job);
        if (i > 0 || (!m_bJobStarted && !m_bInStartDoc)) {
            // Not printing: gone at once, also when the loop is about to start it.
            doc->RemoveJob(i);
            headDeleted = headDeleted || i == 0;
        } else {
            m_lib.DeletePrintJob(0);
            // A job that is starting or printing stays in the queue for OnPrintNext to remove.
            // That happens only while m_bJobRemoved is FALSE, so it is cleared here.
            m_bJobRemoved = FALSE;
            m_bHeadDeleted = TRUE;
            if (m_bJobStarted) {
                // Ends the page loop. During a start the state is left alone, and OnPrintNext acts
                // on m_bHeadDeleted when the call returns.
                m_wState = kJobAborted;
            }
            headDeleted = true;
        }
        if (!path.empty()) {
            DeleteFileA(path.c_str());
        }
    }
    // Deleting the head job brings the pause back to what the user last chose: a pause from the
    // library is lifted, and a user's pause that was lost is set again.
    if (headDeleted) {
        if (m_bPaused && !m_bUserPaused) {
            OnResume();
        } else if (!m_bPaused && m_bUserPaused) {
            OnPause();
        }
    }
    EnableDeleteButton(FALSE);
}

void CMainFrame::CloseFrame() {
    CFrameWnd::OnClose(0, 0);
}

void CMainFrame::OnCloseCommand() {
    OnCloseMessage(0, 0);
}

// Takes three kinds of close in order: the loop's own, which a notice or a new job can hold off,
// then the user's with a question about waiting jobs, then the actual closing, now or after the
// loop.
LRESULT CMainFrame::OnCloseMessage(WPARAM wParam, LPARAM) {
    CTsncpDoc* doc = GetDoc();
    const bool empty = doc == nullptr || doc->GetJobCount() == 0;
    if (wParam == kSelfClose && m_nNoticeDepth > 0) {
        m_bSelfClosePending = TRUE; // a notice is being taken: decide when it is in
        return 0;
    }
    if (wParam == kSelfClose && !empty) {
        // A job came in after the loop ran out of jobs: print it instead of closing.
        StartPrintLoop();
        return 0;
    }
    if (doc != nullptr) {
        // SaveModified is asked only with jobs in the queue, and its refusal keeps the program
        // open.
        doc->SetModifiedFlag(!empty);
    }
    if (!empty && !doc->SaveModified()) {
        return 0;
    }
    // The flag is also TRUE when the loop has only been posted. In both cases OnPrintNext closes
    // the frame on its way out, so nothing is destroyed under a running loop.
    if (m_bPrintLoop) {
        m_bPrintLoop = FALSE;
        m_bCloseRequested = TRUE;
        if (!empty) {
            m_lib.DeletePrintJob(0);
        }
        return 0;
    }
    CloseFrame();
    return 0;
}

LRESULT CMainFrame::OnQueryEndSession(WPARAM, LPARAM) {
    CTsncpDoc* doc = GetDoc();
    if (doc == nullptr || doc->GetJobCount() == 0) {
        return TRUE;
    }
    // The same path as a user's close, including the question, which can refuse the end of the
    // session.
    OnCloseMessage(0, 0);
    // The frame is still here: a close inside a handler waits for the outermost one.
    return m_bCloseRequested ? TRUE : FALSE;
}

LRESULT CMainFrame::OnCloseIfIdle(WPARAM, LPARAM) {
    CTsncpDoc* doc = GetDoc();
    // An open dialog holds the close off as well, since m_bNoModal is FALSE then; the request is
    // dropped, not remembered.
    if ((doc == nullptr || doc->GetJobCount() == 0) && m_bNoModal) {
        OnCloseMessage(0, 0);
    }
    return 0;
}
