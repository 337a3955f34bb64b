/*
 * Owns the queue's jobs and keeps the file and the list view in step with them. A change to the
 * list is followed by SaveQueue, which writes the whole queue through Serialize, and by Refill,
 * which rebuilds the rows in the same index order. SaveModified settles what a close does with the
 * jobs; those it takes off the visible list move to m_keptAtClose, which is still counted and
 * written.
 */
#include "tsncp_doc.h"

#include <cstring>

#include "job_file_name.h"
#include "library_export.h"
#include "main_frame.h"
#include "queue_view.h"
#include "resource_ids.h"
#include "setting_rules.h"
#include "tsncp_app.h"

IMPLEMENT_DYNCREATE(CTsncpDoc, CDocument)

namespace {

void DeleteAll(CObList& list) {
    while (!list.IsEmpty()) {
        delete list.RemoveTail();
    }
}

} // namespace

CTsncpDoc::~CTsncpDoc() {
    // A job is in one of the two lists and not in both, since SaveModified moves it, so each is
    // deleted once.
    for (int i = GetJobCount() - 1; i >= 0; --i) {
        DeleteJobAt(i);
    }
    DeleteAll(m_keptAtClose);
}

void CTsncpDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        // The count has to cover both lists, because LoadList reads exactly that many objects.
        const DWORD count = static_cast<DWORD>(m_jobList.GetCount() + m_keptAtClose.GetCount());
        ar.WriteCount(count);
        int written = 0;
        // With A and D in the list and B and C kept, the file holds A, B, C, D. With headOnly set
        // the walk ends after one job, and an empty list writes nothing.
        auto write = [&](const CObList& list, bool headOnly) {
            for (POSITION p = list.GetHeadPosition(); p != nullptr;) {
                CObject* job = list.GetNext(p);
                ar.WriteObject(job);
                if (headOnly && ++written == 1) {
                    return;
                }
            }
        };
        // Head, then the jobs kept at a close, then the rest of the list.
        write(m_jobList, true);
        write(m_keptAtClose, false);
        for (int i = 1; i < m_jobList.GetCount(); ++i) {
            ar.WriteObject(GetJob(i));
        }
        return;
    }
    CTSJob::LoadList(ar, m_jobList);
}

BOOL CTsncpDoc::OnNewDocument() {
    return CDocument::OnNewDocument();
}

BOOL CTsncpDoc::OnOpenDocument(LPCSTR path) {
    if (!CDocument::OnOpenDocument(path)) {
        // A load that fails halfway leaves the jobs read so far in the list; they are removed so
        // that none of them is taken for a queued job.
        for (int i = GetJobCount() - 1; i >= 0; --i) {
            DeleteJobAt(i);
        }
        return FALSE;
    }
    // The flag here means that jobs are waiting, so closing a reopened queue asks the user even
    // though nothing was edited.
    SetModifiedFlag(GetJobCount() > 0);
    return TRUE;
}

// Gives null for an index past the end. The list is walked from its head on each call.
CTSJob* CTsncpDoc::GetJob(int index) const {
    POSITION p = m_jobList.FindIndex(index);
    return p != nullptr ? static_cast<CTSJob*>(m_jobList.GetAt(p)) : nullptr;
}

void CTsncpDoc::AddJob(const char* path, const JobRecord& record, DWORD time) {
    m_jobList.AddTail(new CTSJob(path, record, time));
    SaveQueue();
    Refill();
}

BOOL CTsncpDoc::IsJobSelected(int index) const {
    const CTSJob* job = GetJob(index);
    return job != nullptr && job->m_bSelected;
}

void CTsncpDoc::SelectJob(int index, BOOL selected) {
    if (CTSJob* job = GetJob(index)) {
        job->m_bSelected = selected;
    }
    if (auto* frame = dynamic_cast<CMainFrame*>(AfxGetMainWnd())) {
        // The button is updated even when the index matches no job.
        frame->EnableDeleteButton(AnyJobSelected());
    }
}

BOOL CTsncpDoc::AnyJobSelected() const {
    for (int i = 0; i < GetJobCount(); ++i) {
        if (GetJob(i)->m_bSelected) {
            return TRUE;
        }
    }
    return FALSE;
}

// An index outside the list, such as -1, clears the mark on every job.
void CTsncpDoc::MarkDetailsJob(int index) {
    for (int i = 0; i < GetJobCount(); ++i) {
        GetJob(i)->m_bDetailsShown = i == index;
    }
}

void CTsncpDoc::RemoveJob(int index) {
    const CTSJob* job = GetJob(index);
    CQueueView* view = GetQueueView();
    // Must run before the delete, as it reads the job. The message is posted, so the view handles
    // it only after this method has gone on, and it carries no job pointer.
    if (job != nullptr && job->m_bDetailsShown && view != nullptr && view->IsDetailsOpen()) {
        ::PostMessageA(view->m_hWnd, tsncp::kWmCloseDetails, 0, 0);
    }
    DeleteJobAt(index);
    SaveQueue();
    UpdateAllViews(nullptr);
    Refill();
}

// Frees the object and its list entry only; saving, redrawing and the job's file on disk are left
// to the caller.
void CTsncpDoc::DeleteJobAt(int index) {
    POSITION p = m_jobList.FindIndex(index);
    if (p != nullptr) {
        delete m_jobList.GetAt(p);
        m_jobList.RemoveAt(p);
    }
}

void CTsncpDoc::GetJobRowTexts(int index, CString& title, CString& kind, DWORD& size,
                               DWORD& time) const {
    const CTSJob* job = GetJob(index);
    if (job == nullptr) {
        return;
    }
    // The title may fill its array without a terminator, so its length is bounded by the array
    // size.
    title = CString(std::string_view(job->m_record.title,
                                     strnlen(job->m_record.title, sizeof job->m_record.title)));
    kind.Empty();
    if (job->m_record.jobSource == JOB_SOURCE_GDI_FILE) {
        kind.LoadString(tsncp::kIdsJobKind);
    }
    size = job->m_record.fileSize;
    time = job->m_time;
}

void CTsncpDoc::FillQueueView(CQueueView* view) const {
    if (view == nullptr) {
        return;
    }
    CListCtrl& list = view->GetListCtrl();
    list.DeleteAllItems();
    for (int i = 0; i < GetJobCount(); ++i) {
        CString title, kind;
        DWORD size = 0, time = 0;
        GetJobRowTexts(i, title, kind, size, time);
        // The other columns use the row number the control returns.
        const int row = list.InsertItem(i, title);
        list.SetItemText(row, 1, kind);
        list.SetItemText(row, 2, tsncp::FormatByteSize(size));
        list.SetItemText(row, 3, tsncp::FormatJobTime(time));
    }
}

CQueueView* CTsncpDoc::GetQueueView() const {
    for (CView* view : Views()) {
        if (auto* queue = dynamic_cast<CQueueView*>(view)) {
            return queue;
        }
    }
    return nullptr;
}

void CTsncpDoc::Refill() {
    if (CQueueView* view = GetQueueView()) {
        FillQueueView(view);
        // FALSE leaves the background unerased, and UpdateWindow paints at once instead of waiting
        // for the message loop.
        view->Invalidate(FALSE);
        view->UpdateWindow();
    }
}

DWORD CTsncpDoc::QueryJobSettings() const {
    return tsncp::QueryGdiJobSettings();
}

// Returns one field and, on request, the whole word it came from. A word of 0x1B holds 3 for
// option 1, 2 for option 2 and 1 for density.
WORD CTsncpDoc::QueryJobOption1(DWORD* out) const {
    const DWORD word = QueryJobSettings();
    if (out != nullptr) {
        *out = word;
    }
    return static_cast<WORD>(tsncp::FieldOf(word, tsncp::kFieldOption1));
}

WORD CTsncpDoc::QueryJobOption2(DWORD* out) const {
    const DWORD word = QueryJobSettings();
    if (out != nullptr) {
        *out = word;
    }
    return static_cast<WORD>(tsncp::FieldOf(word, tsncp::kFieldOption2));
}

WORD CTsncpDoc::QueryDensityLevel(DWORD* out) const {
    const DWORD word = QueryJobSettings();
    if (out != nullptr) {
        *out = word;
    }
    return static_cast<WORD>(tsncp::FieldOf(word, tsncp::kFieldDensity));
}

// Builds the path anew from the spool directory and the record, and returns it only if the stored
// path is the same apart from case. An empty result tells callers not to delete a file for this
// job.
std::string CTsncpDoc::DeletablePath(const CTSJob& job) const {
    const std::string path = tsncp::JobFilePath(m_strSpoolDir.str(), job.m_record);
    return !path.empty() && lstrcmpiA(path.c_str(), job.m_strSpoolPath) == 0 ? path : std::string();
}

int CTsncpDoc::DropUnsafeJobs() {
    int dropped = 0;
    // Counting down keeps the remaining indexes valid while jobs are removed.
    for (int i = GetJobCount() - 1; i >= 0; --i) {
        if (DeletablePath(*GetJob(i)).empty()) {
            DeleteJobAt(i);
            ++dropped;
        }
    }
    if (dropped > 0) {
        SaveQueue();
        SetModifiedFlag(GetJobCount() > 0);
        Refill();
    }
    return dropped;
}

BOOL CTsncpDoc::SaveQueue() {
    // After a discard the queue file has been deleted, and a later save must not bring it back.
    if (m_bDiscarded || GetPathName().IsEmpty()) {
        return FALSE;
    }
    return CFile::SaveReplacing(GetPathName(), [this](CFile& file) {
        CArchive ar(&file, CArchive::store);
        Serialize(ar);
    });
}

BOOL CTsncpDoc::SaveModified() {
    if (!IsModified()) {
        if (auto reset = tsncp::LibraryExport<DWORD(WINAPI*)(DWORD)>("ResetHandle")) {
            reset(0);
        }
        // Jobs kept at an earlier close still need the file, so it goes only when both lists are
        // empty.
        if (GetJobCount() == 0 && m_keptAtClose.IsEmpty() && !GetPathName().IsEmpty()) {
            DeleteFileA(GetPathName());
        }
        return TRUE;
    }
    CString prompt;
    prompt.LoadString(tsncp::kIdsClosePrompt);
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // Saving comes first; if it fails, the close is called off with the list untouched.
        if (!DoFileSave()) {
            return FALSE;
        }
        // The window then shows only the head job; the others stay queued.
        while (GetJobCount() > 1) {
            // Index 1 is taken each time: from A, B, C first B and then C move over, so A stays
            // and the order is kept.
            POSITION p = m_jobList.FindIndex(1);
            m_keptAtClose.AddTail(m_jobList.GetAt(p));
            m_jobList.RemoveAt(p);
        }
        UpdateAllViews(nullptr);
        Refill();
        // With the flag cleared, another close takes the short path above and does not ask again.
        SetModifiedFlag(FALSE);
        return TRUE;
    default:
        // Job files go first, because their paths are worked out from the jobs in the list. The
        // job objects themselves remain until the document is destroyed.
        for (int i = GetJobCount() - 1; i >= 0; --i) {
            const std::string path = DeletablePath(*GetJob(i));
            if (!path.empty()) {
                DeleteFileA(path.c_str());
            }
        }
        m_bDiscarded = TRUE;
        if (!GetPathName().IsEmpty()) {
            DeleteFileA(GetPathName());
        }
        SetModifiedFlag(FALSE);
        return TRUE;
    }
}
