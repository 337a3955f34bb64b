// A 10-page job through the library to the in-process printer emulator, as
// the control program prints it: SPOOLER_StartDoc, SPOOLER_GDIPrintAPage
// until the page order is done, SPOOLER_GDIPrintAPage (name, 0),
// SPOOLER_EndDoc, on the virtual clock. Reports the host CPU time a page
// costs, with the share spent below the library's port-library calls (the
// port library stand-in and the emulator, which decodes every page and writes
// it as a PNG file) measured apart. Exits non-zero when the job did not come
// out as ten pages.
#include "bench_pages.h"
#include "emulator.h"
#include "gdi_job_files.h"
#include "job_bench_root.h"
#include "job_record.h"
#include "job_session.h"
#include "library_entry.h"
#include "lzrw.h"
#include "nqmfpl.h"
#include "nqtslib.h"
#include "nqtslib_session.h"
#include "packets.h"
#include "printer_status.h"
#include "process_context.h"
#include "shared_context.h"
#include "ts_clock.h"
#include "ts_portlib.h"
#include "ts_user.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kPages = 10;
constexpr int kRuns = 3; // jobs per model; the median is reported
constexpr const char* kJobFile = "GDI1.TMP";

// Process CPU time in seconds.
double CpuSeconds() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

// CPU time spent inside the port library's entry points (and so in the
// emulator); of it, the emulator's page decoding, and the calls in which
// pages came out (the PNG files written), less any decoding in them.
struct BelowLibrary {
    double port = 0;
    double decode = 0;
    double output = 0;
    long calls = 0;
    int printed = 0; // pages the emulator reported written
};
BelowLibrary& Below() {
    static BelowLibrary below;
    return below;
}

// Entry points bound that the wrappers below do not cover.
std::vector<std::string>& UntimedEntries() {
    static std::vector<std::string> names;
    return names;
}

// The time of one port library call.
class Span {
  public:
    Span() : start_(CpuSeconds()), decode_(Below().decode), printed_(Below().printed) {}
    ~Span() {
        BelowLibrary& below = Below();
        const double spent = CpuSeconds() - start_;
        below.port += spent;
        ++below.calls;
        if (below.printed != printed_) {
            below.output += spent - (below.decode - decode_);
        }
    }
    Span(const Span&) = delete;
    Span& operator=(const Span&) = delete;

  private:
    double start_;
    double decode_;
    int printed_;
};

// Wraps a port library entry point so that the time spent in it is counted.
template <auto Real> struct Timed;
template <typename R, typename... A, R (*Real)(A...)> struct Timed<Real> {
    static R WINAPI Call(A... args) {
        const Span span;
        return Real(args...);
    }
};
template <auto Real> void* TimedEntry() {
    return reinterpret_cast<void*>(&Timed<Real>::Call);
}

// The port library as the library binds it by name, every entry timed.
void* TimedEntryPoint(const char* name) {
    static const std::unordered_map<std::string_view, void*> entries = {
        {"mfplResvPortH", TimedEntry<&mfplResvPortH>()},
        {"mfplFreePortH", TimedEntry<&mfplFreePortH>()},
        {"mfplSetChannelModeH", TimedEntry<&mfplSetChannelModeH>()},
        {"mfplGetHandle", TimedEntry<&mfplGetHandle>()},
        {"mfplSendCmdDataH", TimedEntry<&mfplSendCmdDataH>()},
        {"mfplGetDataH", TimedEntry<&mfplGetDataH>()},
        {"mfplWhoResvChnH", TimedEntry<&mfplWhoResvChnH>()},
        {"mfplWhoResvChn", TimedEntry<&mfplWhoResvChn>()},
        {"mfplDeviceOperationControl", TimedEntry<&mfplDeviceOperationControl>()},
        {"mfplSetCurrentMode", TimedEntry<&mfplSetCurrentMode>()},
        {"mfplSetCurrentModel", TimedEntry<&mfplSetCurrentModel>()},
        {"mfplNQZGetStatusByte", TimedEntry<&mfplNQZGetStatusByte>()},
        {"mfplBoiseProtocol", TimedEntry<&mfplBoiseProtocol>()},
        {"TsPortDeviceIoControl", TimedEntry<&TsPortDeviceIoControl>()},
        {"TsPortWriteFile", TimedEntry<&TsPortWriteFile>()},
    };
    if (name == nullptr) {
        return nullptr;
    }
    const auto it = entries.find(name);
    if (it != entries.end()) {
        return it->second;
    }
    void* real = tsportlib::EntryPoint(name);
    if (real != nullptr) {
        UntimedEntries().push_back(name);
    }
    return real;
}

// The control program's main window: takes the library's notices from
// mailbox 0 and counts the page numbers among them.
int& PageNotices() {
    static int count = 0;
    return count;
}

LRESULT CALLBACK ControlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_TSJOBNOTIFY) {
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
    LibMessage notice{};
    if (TSLibGetMsg(&notice, 0) != 0 && notice.code == LIBMSG_PAGENUMBER) {
        ++PageNotices();
    }
    return 0;
}

HWND ControlWindow() {
    static bool registered = false;
    if (!registered) {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ControlProc;
        wc.lpszClassName = "JobBenchControl";
        RegisterClassA(&wc);
        registered = true;
    }
    return CreateWindowA("JobBenchControl", "job bench", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                         nullptr);
}

void Drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
    }
}

struct Model {
    int number;
    uint32_t cap;
    uint32_t protocolMode;
    uint16_t resolutionCode; // the code of a 600-dpi page for this printer
};

const Model kModels[] = {
    {70, 2, tslib::MODE_RASTER, GDI_RES_1260},
    {69, 5, tslib::MODE_RASTER, GDI_RES_600},
    {68, 3, tslib::MODE_PJL, GDI_RES_1260},
};

// The job file: ten Letter text pages at 600 dpi, LZRW as the driver writes them.
Bytes JobFile(uint16_t resolutionCode, size_t* pageData) {
    const Bytes page = benchpages::TextPage();
    lzrw::CompressState state;
    lzrw::ResetCompressor(state);
    Bytes compressed(lzrw::CompressBound(page.size()));
    const lzrw::CompressResult r = lzrw::Compress(state, page, compressed);
    if (r.consumed != page.size()) {
        throw std::runtime_error("page not compressed whole");
    }
    compressed.resize(r.written);
    *pageData = compressed.size();

    std::vector<readertest::Page> pages(kPages);
    for (readertest::Page& p : pages) {
        p.data = compressed;
        p.entry.bytesPerLine = benchpages::kBytesPerLine;
        p.entry.lineCount = benchpages::kLines;
        p.entry.paperCode = 0;   // Letter
        p.entry.sourceCode = 0;  // the default tray
        p.entry.placementA = 80; // Letter's placement values, doubled at 600 dpi
        p.entry.placementB = 80;
    }
    GdiPageHeader header = readertest::Header(kPages, "Job bench");
    header.resolutionCode = resolutionCode;
    return readertest::GdiFile(pages, header);
}

struct JobResult {
    double total = 0;  // the whole job, s of CPU
    double port = 0;   // of which in the port library and the emulator
    double decode = 0; // of which in the emulator's decoding
    double output = 0; // of which in writing the pages out
    long portCalls = 0;
};

[[noreturn]] void Fail(int model, const std::string& what) {
    throw std::runtime_error("model " + std::to_string(model) + ": " + what);
}

JobResult RunJob(const Model& model) {
    jobbench::BenchRoot root;
    size_t pageData = 0;
    const Bytes file = JobFile(model.resolutionCode, &pageData);
    root.StoreJobFile(kJobFile, file);

    tsclock::UseVirtual();
    tsuser::ClearMessageBoxLog();
    tsuser::ClearMessageBoxScript();
    emulator::Settings settings;
    settings.model = model.number;
    settings.pageDir = root.Dir() / "pages";
    emulator::Printer printer(settings);
    tsportlib::UseInProcessPrinter(&printer);

    tslib::SetPortLibraryResolver(TimedEntryPoint);
    if (!tslib::AttachProcess(nullptr) || tslib::Shared() == nullptr) {
        Fail(model.number, "the library did not attach");
    }
    tslib::ResetTemplates();
    tslib::SharedContext& ctx = *tslib::Shared();
    ctx.detectedModel = static_cast<uint32_t>(model.number);
    ctx.configuredModel = static_cast<uint16_t>(model.number);
    ctx.printerCap = model.cap;
    ctx.protocolMode = model.protocolMode;
    HWND control = ControlWindow();
    SetHandle(control, PROGRAM_SLOT_CONTROL);
    PageNotices() = 0;

    double decodeStart = 0;
    printer.SetLogSink([&decodeStart](const emulator::LogEntry& e) {
        if (e.kind != emulator::LogKind::Page) {
            return;
        }
        if (e.text.starts_with("page data ")) {
            decodeStart = CpuSeconds();
        } else if (e.text.starts_with("page accepted")) {
            Below().decode += CpuSeconds() - decodeStart;
        } else if (e.text.starts_with("page ") && e.text.find(" printed: ") != std::string::npos) {
            ++Below().printed;
        }
    });

    JobRecord record{};
    record.jobSource = JOB_SOURCE_GDI_FILE;
    record.printerCap = static_cast<uint16_t>(model.cap);
    record.resolutionCode = model.resolutionCode;
    record.method = GDI_METHOD_LZRW;
    record.fileSize = static_cast<uint32_t>(file.size());
    std::strcpy(record.fileName, kJobFile);
    std::strcpy(record.title, "Job bench");

    Below() = {};
    const double start = CpuSeconds();
    const DWORD started = SPOOLER_StartDoc(&record);
    std::vector<DWORD> results;
    if (started == tslib::JOB_STARTED) {
        for (int i = 0; i <= kPages + 5; ++i) {
            results.push_back(SPOOLER_GDIPrintAPage(kJobFile, 1));
            if (results.back() != 1) {
                break;
            }
        }
        SPOOLER_GDIPrintAPage(kJobFile, 0);
    }
    const DWORD ended = SPOOLER_EndDoc();
    JobResult result;
    result.total = CpuSeconds() - start;

    // Pages still in the printer come out; that is the emulator's time too.
    if (printer.PagesInPrinter() > 0) {
        const double t = CpuSeconds();
        {
            const Span span;
            tsclock::Advance(5000);
            printer.Tick();
        }
        result.total += CpuSeconds() - t;
    }
    result.port = Below().port;
    result.decode = Below().decode;
    result.output = Below().output;
    result.portCalls = Below().calls;
    printer.SetLogSink({});
    Drain();

    const std::vector<emulator::PageRecord> pages = printer.Pages();
    const std::vector<tsuser::MessageBoxRecord> boxes = tsuser::MessageBoxLog();
    const int notices = PageNotices();
    DestroyWindow(control);
    tslib::DetachProcess();
    tslib::SetPortLibraryResolver({});
    tsportlib::UseInProcessPrinter(nullptr);
    tsclock::UseReal();

    if (started != tslib::JOB_STARTED) {
        Fail(model.number, "SPOOLER_StartDoc gave " + std::to_string(started));
    }
    std::vector<DWORD> expected(kPages, 1);
    expected.push_back(0);
    if (results != expected) {
        std::string got;
        for (DWORD r : results) {
            got += std::to_string(r) + " ";
        }
        Fail(model.number, "SPOOLER_GDIPrintAPage gave " + got);
    }
    if (!UntimedEntries().empty()) {
        Fail(model.number, "port library entry " + UntimedEntries().front() + " is not timed");
    }
    if (ended != tslib::JOB_ENDED) {
        Fail(model.number, "SPOOLER_EndDoc gave " + std::to_string(ended));
    }
    if (!boxes.empty()) {
        Fail(model.number, "message box \"" + boxes.front().text + "\"");
    }
    if (pages.size() != kPages) {
        Fail(model.number, std::to_string(pages.size()) + " pages came out of the printer, not " +
                               std::to_string(kPages));
    }
    for (const emulator::PageRecord& p : pages) {
        if (p.bytesPerLine != benchpages::kBytesPerLine || p.lines != benchpages::kLines) {
            Fail(model.number, "page " + std::to_string(p.number) + " came out as " +
                                   std::to_string(p.bytesPerLine) + " x " +
                                   std::to_string(p.lines));
        }
    }
    if (notices != kPages) {
        Fail(model.number,
             std::to_string(notices) + " page-number notices, not " + std::to_string(kPages));
    }
    return result;
}

JobResult Median(std::vector<JobResult> runs) {
    std::sort(runs.begin(), runs.end(),
              [](const JobResult& a, const JobResult& b) { return a.total < b.total; });
    return runs[runs.size() / 2];
}

} // namespace

int main() {
    try {
        size_t pageData = 0;
        JobFile(GDI_RES_600, &pageData);
        std::printf("Job: %d Letter text pages at 600 dpi, %zu x %zu = %zu bytes each,\n"
                    "LZRW (method 2) to %zu bytes each; printed as the control program does\n"
                    "(StartDoc, GDIPrintAPage per entry of the page order, EndDoc) on the\n"
                    "virtual clock. Host process CPU time, median of %d jobs per model.\n"
                    "The emulator decodes every page and writes it as a PNG file (its page\n"
                    "directory cannot be left empty to skip that: empty means its state\n"
                    "folder), so PNG writing is inside the emulator's share.\n\n",
                    kPages, benchpages::kBytesPerLine, benchpages::kLines,
                    benchpages::kBytesPerLine * benchpages::kLines, pageData, kRuns);
        std::printf("CPU ms a page:\n%-6s %8s %9s %15s %9s %11s %9s %11s\n", "model", "all",
                    "library", "port+emulator", "decode", "page out", "rest", "port calls");
        for (const Model& model : kModels) {
            std::vector<JobResult> runs;
            for (int i = 0; i < kRuns; ++i) {
                runs.push_back(RunJob(model));
            }
            const JobResult m = Median(runs);
            const double perPage = 1000.0 / kPages;
            std::printf("%-6d %8.2f %9.2f %15.2f %9.2f %11.2f %9.2f %11.1f\n", model.number,
                        m.total * perPage, (m.total - m.port) * perPage, m.port * perPage,
                        m.decode * perPage, m.output * perPage,
                        (m.port - m.decode - m.output) * perPage,
                        static_cast<double>(m.portCalls) / kPages);
        }
        std::printf("\nAll jobs: %d pages out of the emulator each, every page %zu x %zu.\n",
                    kPages, benchpages::kBytesPerLine, benchpages::kLines);
        std::printf("library: the library with the platform stand-ins it calls (all less\n"
                    "port+emulator). port+emulator: inside the port library's entry points\n"
                    "(the stand-in and the in-process emulator), of which decode: the\n"
                    "emulator's LZRW decoding; page out: the calls in which pages came out\n"
                    "(PNG writing); rest: the protocol. port calls: entry points called a page.\n");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "job_bench FAILED: %s\n", e.what());
        return 1;
    }
    return 0;
}
