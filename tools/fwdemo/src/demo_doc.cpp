/*
 * Keeps the jobs in a list that owns them, and edits that list by index. AddJob, RemoveJobs and
 * MoveJobs finish with UpdateAllViews, which makes the view rebuild its rows, so row numbers held
 * from before the call are stale.
 */
#include "demo_doc.h"

#include "demo_app.h"
#include "demo_ids.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CDemoDoc, CDocument)

BEGIN_MESSAGE_MAP(CDemoDoc, CDocument)
ON_COMMAND(fwdemo::kCmdAddRow, OnAddRow)
END_MESSAGE_MAP()

CDemoDoc::~CDemoDoc() {
    DeleteContents();
}

void CDemoDoc::DeleteContents() {
    // Deleting the objects falls to this class, since CObList holds bare pointers.
    while (!m_jobList.IsEmpty()) {
        delete m_jobList.RemoveTail();
    }
}

void CDemoDoc::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        m_jobList.Serialize(ar);
        return;
    }
    // Loading takes the objects one by one instead of using the list's own Serialize, so that
    // their class and uniqueness are checked before they are added.
    const DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        CObject* job = ar.ReadObject(RUNTIME_CLASS(CTSJob));
        // A null tag or a job read twice would put one object in the list twice.
        if (job == nullptr || m_jobList.Find(job) != nullptr) {
            throw CArchiveException(CArchiveException::badIndex);
        }
        m_jobList.AddTail(job);
    }
}

CTSJob* CDemoDoc::GetJob(int index) const {
    if (index < 0 || index >= GetJobCount()) {
        return nullptr;
    }
    return static_cast<CTSJob*>(m_jobList.GetAt(m_jobList.FindIndex(index)));
}

void CDemoDoc::AddJob(const char* path, DWORD time) {
    m_jobList.AddTail(new CTSJob(path, time));
    UpdateAllViews(nullptr);
}

void CDemoDoc::RemoveJobs(const std::vector<int>& indexes) {
    std::vector<int> sorted = indexes;
    // Descending order keeps the smaller indexes valid: for {0, 2}, job 2 goes first and job 0 is
    // still job 0.
    std::sort(sorted.rbegin(), sorted.rend());
    for (int index : sorted) {
        if (index >= 0 && index < GetJobCount()) {
            POSITION at = m_jobList.FindIndex(index);
            delete m_jobList.GetAt(at);
            m_jobList.RemoveAt(at);
        }
    }
    UpdateAllViews(nullptr);
}

void CDemoDoc::MoveJobs(const std::vector<int>& indexes, int target) {
    // Pointers are taken before the list changes, because removals shift the indexes. With A, B,
    // C, moving {2} to target 0 gives C, A, B. The target job itself is not moved, and a target
    // out of range appends at the end.
    CTSJob* before = GetJob(target);
    std::vector<CObject*> moved;
    for (int index : indexes) {
        if (CTSJob* job = GetJob(index); job != nullptr && job != before) {
            moved.push_back(job);
        }
    }
    for (CObject* job : moved) {
        m_jobList.RemoveAt(m_jobList.Find(job));
    }
    for (CObject* job : moved) {
        POSITION at = before != nullptr ? m_jobList.Find(before) : nullptr;
        if (at != nullptr) {
            m_jobList.InsertBefore(at, job);
        } else {
            m_jobList.AddTail(job);
        }
    }
    UpdateAllViews(nullptr);
}

void CDemoDoc::OnAddRow() {
    DemoLog().push_back("document: add row");
    CString path;
    // The number is hexadecimal: nine jobs give GDIA.TMP.
    path.Format("C:\\SPOOL\\GDI%X.TMP", GetJobCount() + 1);
    AddJob(path, 0);
}
