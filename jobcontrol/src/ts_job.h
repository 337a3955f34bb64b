// CTSJob: one queued job, as the queue file holds it: the job file's path,
// the job's own copy of its record, and the job file's write time; plus the
// view's selection and details marks, which are not stored.
#pragma once

#include "job_record.h"
#include "tsframework.h"

class CTSJob : public CObject {
    DECLARE_SERIAL(CTSJob)
  public:
    CTSJob() = default;
    CTSJob(const char* path, const JobRecord& record, DWORD time);
    ~CTSJob() override = default;
    void Serialize(CArchive& ar) override;

    CString m_strSpoolPath;
    JobRecord m_record{};
    DWORD m_time = 0;
    BOOL m_bSelected = FALSE;
    BOOL m_bDetailsShown = FALSE;

    // Reads a queue's job list (count, then each job with its tag) onto the
    // tail of list; anything but a CTSJob throws, as does a short file.
    static void LoadList(CArchive& ar, CObList& list);

    // String ids describing a settings value (taken as 16 bits).
    static UINT JobOption1Text(WORD value);
    static UINT JobOption2Text(WORD value);
    static UINT DensityText(WORD value);
};
