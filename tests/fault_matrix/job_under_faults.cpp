/*
 * Prints one job through the library to an emulated printer and gathers both accounts of it: what
 * the library returned and counted, and what the printer put out. RunJob lays out a root directory
 * with settings and a job file from JobFile, attaches the library, makes the print calls while a
 * control window takes the notices, then detaches and reads the printer's pages and log.
 * PageBitmap feeds both the job file and the expected pages, so it must give the same bytes for
 * the same number. Root, clock and port hooks are set by global calls, so runs must not overlap.
 */
#include "job_under_faults.h"

#include "gdi_job_files.h"
#include "library_entry.h"
#include "lzrw.h"
#include "nqtslib.h"
#include "nqtslib_session.h"
#include "pages_in_printer.h"
#include "printer_status.h"
#include "png_bits.h"
#include "process_context.h"
#include "ts_clock.h"
#include "ts_portlib.h"
#include "ts_root.h"
#include "ts_user.h"

#include <windows.h>

#include <cstring>
#include <fstream>
#include <random>

namespace faultmatrix {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t kBytesPerLine = 16;
constexpr uint16_t kLines = 24;
constexpr char kJobFile[] = "GDI1.TMP";

// Page n of the job: a pattern of its own, so that pages out of order show.
Bytes PageBitmap(int n) {
    // 16 bytes by 24 lines: 384 bytes, a bitmap 128 pixels wide.
    Bytes page(size_t{kBytesPerLine} * kLines);
    // The seed depends on n alone (7919 for page 1, 15838 for page 2), which makes a second call
    // for the same page repeat its bytes.
    std::mt19937 random(static_cast<uint32_t>(n) * 7919u);
    for (auto& b : page) {
        b = static_cast<uint8_t>(random());
    }
    return page;
}

// Each page starts from a reset compressor, so no page depends on the one before it. The buffer is
// sized for the worst case first and cut to the written length once Compress has returned.
Bytes Lzrw(const Bytes& plain) {
    lzrw::CompressState state;
    lzrw::ResetCompressor(state);
    Bytes out(lzrw::CompressBound(plain.size()));
    out.resize(lzrw::Compress(state, plain, out).written);
    return out;
}

// The job file as the port monitor stores it, with the driver's pages.
Bytes JobFile(const JobPlan& plan) {
    std::vector<readertest::Page> pages;
    for (int n = 1; n <= plan.pages; ++n) {
        readertest::Page page;
        page.data = Lzrw(PageBitmap(n));
        // These two must agree with the size PageBitmap fills, since they are what describes the
        // 384 unpacked bytes.
        page.entry.bytesPerLine = kBytesPerLine;
        page.entry.lineCount = kLines;
        page.entry.paperCode = 1;
        page.entry.sourceCode = 1;
        page.entry.placementA = 40;
        page.entry.placementB = 80;
        pages.push_back(std::move(page));
    }
    GdiPageHeader header = readertest::Header(static_cast<uint16_t>(plan.pages));
    header.copies = static_cast<uint16_t>(plan.copies);
    // The resolution each model prints as it is given.
    header.resolutionCode = plan.model == 69 ? 1 : 2;
    return readertest::GdiFile(pages, header);
}

// The control program's window: it fetches every notice the library sends.
LRESULT CALLBACK ControlProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != WM_TSJOBNOTIFY) {
        // Creating the window already sends messages here; the default answers let the creation go
        // through.
        return DefWindowProcA(window, msg, wParam, lParam);
    }
    LibMessage notice{};
    // The call itself takes a notice off, hence the empty body; the first 0 ends the loop.
    while (TSLibGetMsg(&notice, PROGRAM_SLOT_CONTROL) != 0) {
    }
    return 0;
}

HWND ControlWindow() {
    // A static local, because the class can be registered only once per process while RunJob may
    // be called many times.
    static const bool registered = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ControlProc;
        wc.lpszClassName = "FaultMatrixControl";
        return RegisterClassA(&wc) != 0;
    }();
    if (!registered) {
        return nullptr;
    }
    return CreateWindowA("FaultMatrixControl", "control", 0, 0, 0, 10, 10, nullptr, nullptr,
                         nullptr, nullptr);
}

// Empties the message queue without waiting: PeekMessageA returns at once when nothing is left,
// where GetMessageA would block.
void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&msg);
    }
}

// Model 68 gives 3, 69 gives 5 and any other number 2; RunJob stores it in the shared context
// before the job starts.
uint32_t CapabilityOf(int model) {
    return model == 68 ? 3 : model == 69 ? 5 : 2;
}

size_t CountLog(const emulator::Printer& printer, emulator::LogKind kind, std::string_view words) {
    size_t n = 0;
    for (const auto& e : printer.Log()) {
        n += e.kind == kind && e.text.find(words) != std::string::npos ? 1 : 0;
    }
    return n;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// A whole job of 3 entries leaves the results 1, 1, 1, 0: one 1 for each entry, then the 0 that
// says nothing is left. The size is tested before back(), which must not be called on an empty
// list, as after a failed start.
bool JobOutcome::ReportedWhole() const {
    if (startResult != 4 || endResult != 0 ||
        pageResults.size() != static_cast<size_t>(entries) + 1 || pageResults.back() != 0) {
        return false;
    }
    for (size_t i = 0; i + 1 < pageResults.size(); ++i) {
        if (pageResults[i] != 1) {
            return false;
        }
    }
    return true;
}

JobOutcome RunJob(const JobPlan& plan, const fs::path& dir) {
    JobOutcome outcome;
    outcome.entries = plan.pages;
    // Everything under dir is deleted first, so the caller must pass a directory that holds
    // nothing else.
    fs::remove_all(dir);
    const fs::path system = dir / "C" / "WINNT" / "system32";
    fs::create_directories(system);
    fs::create_directories(dir / "C" / "SPOOL");
    tsroot::SetRootDir(dir);
    fs::copy_file(NQTSLIB_RES, system / "NQTSLIB.RES");
    // The unnamed stream is closed at the end of the statement, so the settings are on disk before
    // the library is attached.
    std::ofstream(system / "NQGDI.INI") << "[Spooler]\nSpoolDir=C:\\SPOOL\\\n"
                                        << "[Options]\nIOSPEED=3\nQ48IOSPEED=3\n";
    const Bytes file = JobFile(plan);
    std::ofstream(dir / "C" / "SPOOL" / kJobFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()),
               static_cast<std::streamsize>(file.size()));
    for (int n = 1; n <= plan.pages; ++n) {
        for (int c = 0; c < plan.copies; ++c) {
            // Copies of a page stand together: 2 pages in 2 copies are expected as 1, 1, 2, 2.
            outcome.expected.push_back(PageBitmap(n));
        }
    }

    tsclock::UseVirtual();
    tsuser::ClearMessageBoxLog();
    tsuser::ClearMessageBoxScript();
    {
        emulator::Settings settings;
        settings.model = plan.model;
        settings.pageDir = dir / "pages";
        settings.timing.pageMs = plan.pageMs;
        settings.pageMemory = plan.pageMemory;
        settings.script = plan.script;
        emulator::Printer printer(settings);
        // Both hooks are in place before AttachProcess, so the library can reach only the
        // in-process printer from its first port call on.
        tsportlib::UseInProcessPrinter(&printer);
        tslib::SetPortLibraryResolver(tsportlib::EntryPoint);
        if (tslib::AttachProcess(nullptr) && tslib::Shared() != nullptr) {
            tslib::SharedContext& ctx = *tslib::Shared();
            // The printer as the installation and an earlier job identified it.
            ctx.detectedModel = static_cast<uint32_t>(plan.model);
            ctx.configuredModel = static_cast<uint16_t>(plan.model);
            ctx.printerCap = CapabilityOf(plan.model);
            ctx.protocolMode = tslib::MODE_PJL;
            HWND control = ControlWindow();
            SetHandle(control, PROGRAM_SLOT_CONTROL);

            JobRecord record{};
            record.recordMark = 1;
            record.jobSource = JOB_SOURCE_GDI_FILE;
            std::strcpy(record.fileName, kJobFile);
            std::strcpy(record.title, "Fault matrix");
            outcome.startResult = SPOOLER_StartDoc(&record);
            if (outcome.startResult == 4) {
                // Two calls more than there are pages: one for the closing 0, and one that bounds
                // the loop. With 3 pages a library that keeps answering 1 stops after 5 results,
                // and ReportedWhole rejects that count.
                for (int entry = 0; entry < plan.pages + 2; ++entry) {
                    Pump();
                    // Only the low 16 bits are kept and compared.
                    outcome.pageResults.push_back(SPOOLER_GDIPrintAPage(kJobFile, 1) & 0xFFFF);
                    if (outcome.pageResults.back() != 1) {
                        break;
                    }
                }
                SPOOLER_GDIPrintAPage(kJobFile, 0);
                outcome.endResult = SPOOLER_EndDoc();
            }
            outcome.copiesReportedPrinted = tslib::CopiesPrinted();
            outcome.copiesReportedUnsure = tslib::CopiesUnsure();
            // Notices still queued are delivered while the window exists and its handle is
            // registered.
            Pump();
            ResetHandle(PROGRAM_SLOT_CONTROL);
            DestroyWindow(control);
        }
        // The library is detached and both hooks cleared before the block ends, because printer is
        // a local that they must not outlive.
        tslib::DetachProcess();
        tslib::SetPortLibraryResolver({});
        tsportlib::UseInProcessPrinter(nullptr);
        // Whatever the printer still holds comes out before it is looked at.
        tsclock::Advance(60000);
        printer.Tick();
        for (const auto& page : printer.Pages()) {
            uint32_t width = 0;
            uint32_t height = 0;
            outcome.printed.push_back(testsupport::PngBits(page.png, &width, &height));
        }
        for (const auto& e : printer.Log()) {
            if (e.kind != emulator::LogKind::RegisterWrite && e.kind != emulator::LogKind::Reply) {
                outcome.printerLog += emulator::FormatLogEntry(e) + "\n";
            }
        }
        // The identification's model query (1C 0F 03) goes to a printer that says
        // nothing in PJL by design; anything else in the raster language is a fault.
        for (const auto& e : printer.Log()) {
            // The size test comes first, so that entries with fewer than two bytes are not
            // indexed.
            const bool modelQuery = e.bytes.size() >= 2 && e.bytes[0] == 0x1C && e.bytes[1] == 0x0F;
            outcome.rasterBytesInPjl += e.kind == emulator::LogKind::Malformed &&
                                                e.text.find("non-PJL") != std::string::npos &&
                                                !modelQuery
                                            ? 1
                                            : 0;
        }
        outcome.pagesRefused = CountLog(printer, emulator::LogKind::Malformed, "page refused");
    }
    for (const auto& box : tsuser::MessageBoxLog()) {
        outcome.boxes.push_back(box.caption + " | " + box.text);
    }
    // A debug log that was never written reads as an empty string.
    outcome.debugLog = ReadAll(tsroot::StateDir("debug") / "debug.log");
    tsclock::UseReal();
    return outcome;
}

} // namespace faultmatrix
