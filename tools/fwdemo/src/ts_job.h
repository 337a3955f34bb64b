// CTSJob: one row of the demo's document, stored as the control program's
// queue file stores a job: the job file's path, its write time and the 360
// bytes of its record (kept as bytes; the demo does not read them).
#pragma once

#include <array>

#include "tsframework.h"

class CTSJob : public CObject {
    DECLARE_SERIAL(CTSJob)
  public:
    CTSJob() = default;
    CTSJob(const char* path, DWORD time);
    void Serialize(CArchive& ar) override;

    CString m_strSpoolPath;
    DWORD m_time = 0;
    std::array<BYTE, 360> m_record{};
};
