// CTsncpDoc: the queue of jobs, head first, and its queue file. Every change
// of the list is written to the queue file at once, whole and atomically, so
// a killed program loses no job; the close decides what is left of the queue.
#pragma once

#include <string>

#include "ts_job.h"
#include "tsframework.h"

class CQueueView;

class CTsncpDoc : public CDocument {
    DECLARE_DYNCREATE(CTsncpDoc)
  public:
    CTsncpDoc() = default;
    ~CTsncpDoc() override;

    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    BOOL OnOpenDocument(LPCSTR path) override;
    BOOL SaveModified() override;

    // The spool directory whose plain job files this queue may delete.
    void SetSpoolDir(const char* dir) { m_strSpoolDir = dir; }
    const CString& GetSpoolDir() const { return m_strSpoolDir; }

    void AddJob(const char* path, const JobRecord& record, DWORD time);
    int GetJobCount() const { return m_jobList.GetCount(); }
    CTSJob* GetJob(int index) const;
    CTSJob* GetHeadJob() const { return GetJob(0); }
    BOOL IsJobSelected(int index) const;
    void SelectJob(int index, BOOL selected);
    BOOL AnyJobSelected() const;
    void MarkDetailsJob(int index);
    void RemoveJob(int index);
    // Moves the selected jobs behind the head before (moving up) or after
    // (moving down) the job at dropIndex, in list order, and saves the queue.
    // A drop index outside the list, the head, or a selected job moves nothing.
    BOOL MoveSelectedJobs(int dropIndex);
    void DeleteJobAt(int index);
    void GetJobRowTexts(int index, CString& title, CString& kind, DWORD& size, DWORD& time) const;
    void FillQueueView(CQueueView* view) const;
    CQueueView* GetQueueView() const;
    WORD QueryJobOption1(DWORD* out = nullptr) const;
    WORD QueryJobOption2(DWORD* out = nullptr) const;
    WORD QueryDensityLevel(DWORD* out = nullptr) const;

    // Drops, without touching any file, the jobs whose record names no plain
    // job file of the spool directory or whose path is another one.
    int DropUnsafeJobs();
    // Writes the queue file (the document's path) now; FALSE when it failed.
    BOOL SaveQueue();
    // The job file path a job may delete: its own path when that is the plain
    // name of its record in the spool directory, else empty.
    std::string DeletablePath(const CTSJob& job) const;

  private:
    void Refill();
    DWORD QueryJobSettings() const;

    CObList m_jobList{10};
    // Jobs taken out of the window's list after a close's Yes: still queued,
    // so every later save keeps them behind the head.
    CObList m_keptAtClose{10};
    CString m_strSpoolDir;
    BOOL m_bDiscarded = FALSE; // the user discarded the queue at close
};
