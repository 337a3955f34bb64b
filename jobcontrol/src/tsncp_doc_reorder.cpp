// CTsncpDoc: the reordering of the queue by a drag of selected jobs.
#include <vector>

#include "tsncp_doc.h"

BOOL CTsncpDoc::MoveSelectedJobs(int dropIndex) {
    // The drop row may stem from before the list changed under the drag.
    if (dropIndex <= 0 || dropIndex >= GetJobCount()) {
        return FALSE;
    }
    CTSJob* target = GetJob(dropIndex);
    if (target->m_bSelected) {
        return FALSE;
    }
    std::vector<CTSJob*> taken;
    int first = -1;
    for (int i = GetJobCount() - 1; i >= 1; --i) {
        CTSJob* job = GetJob(i);
        if (job->m_bSelected) {
            m_jobList.RemoveAt(m_jobList.FindIndex(i));
            taken.insert(taken.begin(), job);
            first = i;
        }
    }
    if (taken.empty()) {
        return FALSE;
    }
    const bool up = first > dropIndex;
    for (CTSJob* job : taken) {
        job->m_bSelected = FALSE;
        POSITION at = m_jobList.Find(target);
        if (up) {
            m_jobList.InsertBefore(at, job);
        } else {
            m_jobList.InsertAfter(at, job);
            target = job;
        }
    }
    SaveQueue();
    UpdateAllViews(nullptr);
    Refill();
    return TRUE;
}
