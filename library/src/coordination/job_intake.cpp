// Jobs handed to the control program: a record, a job number, and the
// code-501 notice. A job counts as taken only when the control program took
// its notice; otherwise the caller gets 0 and the job file stays to be found.
#include "coordination.h"
#include "nqgdi_ini.h"
#include "nqtslib.h"
#include "startup.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace tslib {
namespace {

constexpr WORD kKindMarked = 1;
constexpr WORD kKindPortMonitor = 6;
constexpr char kUntitled[] = "Untitled";

std::string FileNameOf(const JobRecord& record) {
    return std::string(record.fileName, strnlen(record.fileName, sizeof record.fileName));
}

struct ModelFields {
    uint16_t model;
    uint16_t printerCap;
    uint16_t resolutionCode;
};
constexpr ModelFields kModelFields[] = {{68, 3, 2}, {69, 5, 1}, {70, 2, 3}};

} // namespace
} // namespace tslib

using namespace tslib;

extern "C" DWORD WINAPI SpoolAJob(JobRecord* record, WORD kind) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr || record == nullptr) {
        return 0;
    }
    HWND control = GetHandle(PROGRAM_SLOT_CONTROL, SW_SHOWMINNOACTIVE, "ByDLL");
    if (control == nullptr) {
        return 0;
    }
    // Built apart and then published, so that two callers at once do not mix their records.
    JobRecord request = *record;
    std::string key = FileNameOf(request);
    if (kind == kKindMarked) {
        request.recordMark = JOB_RECORD_MARK;
    } else if (kind == kKindPortMonitor) {
        GetPrivateProfileStringA(nqgdi_ini::JobDescriptions::Section, key.c_str(), kUntitled,
                                 request.title, sizeof request.title, ctx->iniPath);
        request.title[sizeof request.title - 1] = '\0';
    }
    DWORD number = AcquireAJobID();
    request.jobId = static_cast<uint16_t>(number);
    record->jobId = request.jobId;
    ctx->spoolRequest = request;

    NoticeResult sent = DeliverNotice(control, LIBMSG_NEWJOB, 0, &request, false);
    if (!sent.delivered && !IsWindow(control)) {
        // The program closed itself between being found and taking the notice: once more,
        // with the instance that now runs or is started.
        control = GetHandle(PROGRAM_SLOT_CONTROL, SW_SHOWMINNOACTIVE, "ByDLL");
        if (control != nullptr) {
            sent = DeliverNotice(control, LIBMSG_NEWJOB, 0, &request, false);
        }
    }
    if (!sent.delivered) {
        return 0;
    }
    // The title has gone with the job; a job not taken keeps it for whoever finds the file.
    if (kind == kKindPortMonitor) {
        WritePrivateProfileStringA(nqgdi_ini::JobDescriptions::Section, key.c_str(), nullptr,
                                   ctx->iniPath);
    }
    return number;
}

extern "C" DWORD WINAPI PortMonitorSpoolAJob(WORD number, WORD source) {
    SharedContext* ctx = Shared();
    if (ctx == nullptr) {
        return 0;
    }
    JobRecord record{};
    record.recordMark = JOB_RECORD_MARK;
    record.recordVersion = JOB_RECORD_VERSION;
    record.jobSource = source;
    std::snprintf(record.fileName, sizeof record.fileName, "GDI%X.TMP", number);

    uint32_t model = ctx->detectedModel != 0 ? ctx->detectedModel : GetPrinterType();
    for (const auto& row : kModelFields) {
        if (row.model == model) {
            record.printerCap = row.printerCap;
            record.resolutionCode = row.resolutionCode;
        }
    }
    uint16_t settings = ctx->gdiJobSettings;
    record.jobOption2 = (settings & GDIJOB_OPTION2_MASK) >> 2;
    record.jobOption1 = settings & GDIJOB_OPTION1_MASK;
    record.densityLevel = (settings & GDIJOB_DENSITY_MASK) >> 4;
    return SpoolAJob(&record, kKindPortMonitor);
}
