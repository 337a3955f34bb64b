#include "print_loop.h"

#include <cstring>

namespace tsprint {
namespace {

constexpr char kWindowClass[] = "TsPrintNotices";
constexpr DWORD kResultMask = 0xFFFF;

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
    while (sink != nullptr && sink->library->TSLibGetMsg(&notice, PROGRAM_SLOT_CONTROL) != 0) {
        if (notice.code == LIBMSG_PAGENUMBER) {
            sink->pages->push_back(notice.value);
        }
    }
    return 0;
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
    }
}

// The control program's window in slot 0 for as long as the job prints.
class ControlWindow {
  public:
    ControlWindow(Library& library, NoticeSink& sink) : library_(library) {
        static const bool registered = [] {
            WNDCLASSA wc{};
            wc.lpfnWndProc = NoticeProc;
            wc.lpszClassName = kWindowClass;
            return RegisterClassA(&wc) != 0;
        }();
        if (!registered) {
            return;
        }
        window_ = CreateWindowA(kWindowClass, "tsprint", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                                nullptr);
        if (window_ != nullptr) {
            SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&sink));
            library_.SetHandle(window_, PROGRAM_SLOT_CONTROL);
        }
    }
    ~ControlWindow() {
        if (window_ != nullptr) {
            Pump();
            library_.ResetHandle(PROGRAM_SLOT_CONTROL);
            DestroyWindow(window_);
        }
    }
    ControlWindow(const ControlWindow&) = delete;
    ControlWindow& operator=(const ControlWindow&) = delete;
    bool ok() const { return window_ != nullptr; }

  private:
    Library& library_;
    HWND window_ = nullptr;
};

bool PlainName(const std::string& name) {
    return !name.empty() && name.size() < JOB_FILE_NAME_CHARS &&
           name.find_first_of("\\/:") == std::string::npos && name != "." && name != "..";
}

} // namespace

PrintReport PrintJobFile(Library& library, const std::string& fileName) {
    PrintReport report;
    if (!PlainName(fileName)) {
        report.error = "not a plain job file name of at most 13 characters: " + fileName;
        return report;
    }
    const std::string path = library.SpoolDirectory() + "\\" + fileName;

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
    std::strncpy(record.title, shown.c_str(), JOB_TITLE_CHARS - 1);
    record.jobId = static_cast<uint16_t>(library.AcquireAJobID());
    record.printerCap = static_cast<uint16_t>(library.JobRes2PrtCap(record.resolutionCode));

    NoticeSink sink{&library, &report.pages};
    ControlWindow window(library, sink);
    if (!window.ok()) {
        report.error = "cannot create the control window";
        return report;
    }
    if (library.SPOOLER_StartDoc(&record) == 2) {
        report.error = "the library did not start the job";
        return report;
    }
    report.started = true;
    for (;;) {
        Pump();
        const DWORD r = library.SPOOLER_GDIPrintAPage(fileName.c_str(), 1) & kResultMask;
        if (r == 1 || r == 3) {
            ++report.entries;
            continue;
        }
        report.lastPageResult = r;
        break;
    }
    library.SPOOLER_GDIPrintAPage(fileName.c_str(), 0);
    report.endResult = library.SPOOLER_EndDoc();
    Pump();
    if (report.lastPageResult != 0) {
        report.error = report.lastPageResult == 2 ? "the job was deleted"
                                                  : "the job file has no pages or no GDI header";
    } else if (report.entries == 0) {
        report.error = "the job file could not be read";
    } else if (report.endResult != 0) {
        report.error =
            "the printer did not finish the job (result " + std::to_string(report.endResult) + ")";
    }
    return report;
}

} // namespace tsprint
