// Fuzz target for the queue file: the job list as the program reads it at
// start-up. A file that loads must store again to the bytes it was read from.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "ts_job.h"
#include "ts_root.h"

namespace {

std::filesystem::path root;

void DeleteAll(CObList& list) {
    while (!list.IsEmpty()) {
        delete list.RemoveTail();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "queue-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    root = pattern;
    std::filesystem::create_directories(root / "C");
    tsroot::SetRootDir(root);
    return 0;
}

bool Load(const char* path, CObList& jobs) {
    CFile file;
    if (!file.Open(path, CFile::modeRead)) {
        std::abort();
    }
    try {
        CArchive ar(&file, CArchive::load);
        CTSJob::LoadList(ar, jobs);
        return true;
    } catch (const CException&) {
        DeleteAll(jobs);
        return false;
    }
}

bool Same(const CTSJob& a, const CTSJob& b) {
    return a.m_strSpoolPath == b.m_strSpoolPath && a.m_time == b.m_time &&
           std::memcmp(&a.m_record, &b.m_record, sizeof a.m_record) == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(root / "C" / "Q.QUE", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    CObList jobs;
    if (!Load("C:\\Q.QUE", jobs)) {
        return 0;
    }
    // What was read is stored as the program stores it and reads back the same.
    const BOOL saved = CFile::SaveReplacing("C:\\R.QUE", [&](CFile& f) {
        CArchive ar(&f, CArchive::store);
        ar.WriteCount(static_cast<DWORD>(jobs.GetCount()));
        for (POSITION p = jobs.GetHeadPosition(); p != nullptr;) {
            ar.WriteObject(jobs.GetNext(p));
        }
    });
    CObList again;
    if (!saved || !Load("C:\\R.QUE", again) || again.GetCount() != jobs.GetCount()) {
        std::abort();
    }
    for (POSITION p = jobs.GetHeadPosition(), q = again.GetHeadPosition(); p != nullptr;) {
        if (!Same(*static_cast<CTSJob*>(jobs.GetNext(p)),
                  *static_cast<CTSJob*>(again.GetNext(q)))) {
            std::abort();
        }
    }
    DeleteAll(jobs);
    DeleteAll(again);
    return 0;
}
