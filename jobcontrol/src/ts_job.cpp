/*
 * Stores a job and reads it back, rebuilds the job list from an archive, and turns settings values
 * into string ids. Both branches of Serialize must keep the same order: path, time, record.
 */
#include "ts_job.h"

IMPLEMENT_SERIAL(CTSJob, CObject, 1)

CTSJob::CTSJob(const char* path, const JobRecord& record, DWORD time)
    : m_strSpoolPath(path), m_record(record), m_time(time) {}

void CTSJob::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strSpoolPath << m_time;
        // The record goes out as raw bytes, so the size and layout of JobRecord are part of the
        // queue file's format.
        ar.Write(&m_record, sizeof m_record);
    } else {
        ar >> m_strSpoolPath >> m_time;
        ar.Read(&m_record, sizeof m_record);
    }
}

void CTSJob::LoadList(CArchive& ar, CObList& list) {
    const DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        CObject* job = ar.ReadObject(RUNTIME_CLASS(CTSJob));
        // A null tag or a reference back to a job already read would put
        // one job in the queue twice (and delete it twice): refused.
        if (job == nullptr || list.Find(job) != nullptr) {
            // Jobs appended before the throw stay in the list, and the caller has to delete them.
            throw CArchiveException(CArchiveException::badIndex);
        }
        list.AddTail(job);
    }
}

UINT CTSJob::JobOption1Text(WORD value) {
    switch (value) {
    case 1:
        return 7004;
    case 2:
        return 7005;
    case 3:
        return 7006;
    default:
        return 7019;
    }
}

UINT CTSJob::JobOption2Text(WORD value) {
    switch (value) {
    case 1:
        return 7012;
    case 2:
        return 7013;
    case 3:
        return 7014;
    default:
        return 7019;
    }
}

UINT CTSJob::DensityText(WORD value) {
    switch (value) {
    case 0:
        return 7007;
    case 1:
        return 7008;
    case 3:
        return 7010;
    case 4:
        return 7011;
    // Density 2 ends here together with every value above 4.
    default:
        return 7009;
    }
}
