/*
 * Plays the control program's part for one job file: it checks the name and path, fills a job
 * record, takes the control slot and then makes one library call per page-order entry until a
 * result ends the loop. Notices reach the slot's window when this thread dispatches messages, and
 * the window procedure appends their page numbers to the same report that the loop is counting
 * into. A refusal before the loop returns early with an error and started still false; after the
 * loop, the error is worked out from the counts and the two final results.
 */
#include "print_loop.h"

#include "control_slot.h"
#include "library_log.h"
#include "ts_root.h"

#include <cstring>

namespace tsprint {
namespace {

constexpr DWORD kResultMask = 0xFFFF;
constexpr DWORD kEntryPrinted = 1;
constexpr DWORD kJobDeleted = 2;
constexpr DWORD kEntryNotPrinted = 3;
constexpr DWORD kNoPages = 0xFFFF;

// Both pointers are borrowed, so the library and the page list must outlive the window that uses
// them.
struct NoticeSink {
    Library* library = nullptr;
    std::vector<uint32_t>* pages = nullptr;
};

LRESULT CALLBACK NoticeProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_TSJOBNOTIFY) {
        return DefWindowProcA(window, msg, wParam, lParam);
    }
    auto* sink = reinterpret_cast<NoticeSink*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    LibMessage notice{};
    // One window message may stand for several notices, so the queue is read until it is empty.
    // Notices with other codes are taken off and dropped.
    while (sink != nullptr && sink->library->TSLibGetMsg(&notice, PROGRAM_SLOT_CONTROL) != 0) {
        if (notice.code == LIBMSG_PAGENUMBER) {
            sink->pages->push_back(notice.value);
        }
    }
    return 0;
}

void Pump() {
    MSG msg;
    // Returns as soon as the queue is empty instead of waiting, so it can run between page calls.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
    }
}

bool PlainName(const std::string& name) {
    // The strict size limit leaves room for the terminating NUL that PrintJobFile copies into the
    // record. Separators and colons are refused because the name is appended to the spool
    // directory.
    return !name.empty() && name.size() < JOB_FILE_NAME_CHARS &&
           name.find_first_of("\\/:") == std::string::npos && name != "." && name != "..";
}

// Why not every page came out, or empty when all did.
std::string Shortfall(const PrintReport& r, const std::vector<std::string>& reasons) {
    // Tested first because a deleted job usually has too few pages as well and would otherwise get
    // the general message below.
    if (r.lastPageResult == kJobDeleted) {
        return "the job was deleted after " + std::to_string(r.printed) + " of " +
               std::to_string(r.expected) + " pages";
    }
    if (r.lastPageResult == kNoPages) {
        return WithReason("the job file has no pages or no GDI header", reasons);
    }
    // With 2 pages expected and results 1, 3, 0, printed and notPrinted are both 1, giving "only 1
    // of 2 pages printed".
    if (r.notPrinted > 0 || r.printed < r.expected) {
        return WithReason("only " + std::to_string(r.printed) + " of " +
                              std::to_string(r.expected) + " pages printed",
                          reasons);
    }
    if (r.endResult != 0) {
        return "the printer did not finish the job (result " + std::to_string(r.endResult) + ")";
    }
    return {};
}

} // namespace

PrintReport PrintJobFile(Library& library, const std::string& fileName, const LibraryLog& log) {
    PrintReport report;
    if (!PlainName(fileName)) {
        report.error = "not a plain job file name of at most 13 characters: " + fileName;
        return report;
    }
    const std::string path = library.SpoolDirectory() + "\\" + fileName;
    if (!tsroot::HostPath(path)) {
        report.error = WithReason("the job file's path " + path +
                                      " leads out of the root's drives (a link, or characters "
                                      "no Windows path holds)",
                                  log.LinesAbout("NQGDI.INI"));
        return report;
    }
    if (GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        report.error = WithReason("no job file " + path, log.LinesAbout("NQGDI.INI"));
        return report;
    }

    // The job record as the control program fills it for a queued job file.
    JobRecord record{};
    record.recordMark = JOB_RECORD_MARK;
    record.jobSource = JOB_SOURCE_GDI_FILE;
    std::memcpy(record.fileName, fileName.c_str(), fileName.size() + 1);
    if (library.SPOOLER_IsGDIFile(path.c_str(), &record.resolutionCode) == 0xFFFF) {
        report.error = "not a GDI job file: " + path;
        return report;
    }
    char title[JOB_TITLE_CHARS + 64] = {};
    const std::string shown =
        library.SPOOLER_GetGDITitle(path.c_str(), title) != FALSE ? std::string(title) : path;
    // The record was zeroed, so a title cut at this length still ends in NUL.
    std::strncpy(record.title, shown.c_str(), JOB_TITLE_CHARS - 1);
    report.expected = library.SPOOLER_GetGDIPage(path.c_str());

    // Declared before the slot so that it is destroyed after it; NoticeProc reaches it through the
    // window.
    NoticeSink sink{&library, &report.pages};
    ControlSlot slot(library, NoticeProc, &sink);
    if (!slot.error().empty()) {
        report.error = slot.error();
        return report;
    }
    record.jobId = static_cast<uint16_t>(library.AcquireAJobID());
    record.printerCap = static_cast<uint16_t>(library.JobRes2PrtCap(record.resolutionCode));
    if (library.SPOOLER_StartDoc(&record) == 2) {
        report.error = "the library did not start the job (the printer port is not available)";
        return report;
    }
    report.started = true;
    // Results 1, 3, 1, 0 leave printed at 2, notPrinted at 1 and lastPageResult at 0. Pumping
    // first collects the notices of the previous call.
    for (;;) {
        Pump();
        const DWORD r = library.SPOOLER_GDIPrintAPage(fileName.c_str(), 1) & kResultMask;
        if (r == kEntryPrinted) {
            ++report.printed;
            continue;
        }
        if (r == kEntryNotPrinted) {
            ++report.notPrinted;
            continue;
        }
        report.lastPageResult = r;
        break;
    }
    library.SPOOLER_GDIPrintAPage(fileName.c_str(), 0);
    report.endResult = library.SPOOLER_EndDoc();
    // Collects notices still queued from the last page and the end of the job, before the slot
    // goes away on return.
    Pump();
    report.error = Shortfall(report, log.LinesAbout(fileName));
    return report;
}

} // namespace tsprint
