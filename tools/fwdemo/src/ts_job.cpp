/*
 * Stores path, time and raw record in that order; reading and writing must keep the same order and
 * record length.
 */
#include "ts_job.h"

IMPLEMENT_SERIAL(CTSJob, CObject, 1)

CTSJob::CTSJob(const char* path, DWORD time) : m_strSpoolPath(path), m_time(time) {}

void CTSJob::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar << m_strSpoolPath << m_time;
        ar.Write(m_record.data(), static_cast<UINT>(m_record.size()));
    } else {
        ar >> m_strSpoolPath >> m_time;
        ar.Read(m_record.data(), static_cast<UINT>(m_record.size()));
    }
}
