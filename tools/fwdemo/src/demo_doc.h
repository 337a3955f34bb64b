// CDemoDoc: the demo's document, a list of jobs stored as a queue file
// (the count, then each job with its class tag). It handles the command
// that adds a row.
#pragma once

#include <vector>

#include "ts_job.h"
#include "tsframework.h"

class CDemoDoc : public CDocument {
    DECLARE_DYNCREATE(CDemoDoc)
  public:
    CDemoDoc() = default;
    ~CDemoDoc() override;
    void Serialize(CArchive& ar) override;
    void DeleteContents() override;

    int GetJobCount() const { return static_cast<int>(m_jobList.GetCount()); }
    CTSJob* GetJob(int index) const;
    void AddJob(const char* path, DWORD time);
    void RemoveJobs(const std::vector<int>& indexes);
    // The jobs at indexes go, in their order, just before the job at target.
    void MoveJobs(const std::vector<int>& indexes, int target);

    void OnAddRow();

  private:
    CObList m_jobList;
    DECLARE_MESSAGE_MAP()
};
