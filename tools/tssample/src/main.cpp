// tssample [--pages N] [--report] [--hand-over]: draws a sample document
// through the driver installed in the root of TS_ROOT and stores its job
// stream as a job file of the library's spool directory, as the port monitor
// of "GDI1:" does. Prints the job file's Windows path; with --report, each
// page's CPU time and its shares (drawing, the engine's drawing, end of page,
// output) on stderr. Without --hand-over the job is not announced to the
// library (tsprint then plays the control program's part); with it the job
// goes to the library as the port monitor hands it over, and the library gives
// it to the control program.
// tssample --announce JOBFILE: hands a stored job file ("GDI1A.TMP" or its
// path) to the library as the port monitor does; prints the job number.
#include "cpu_report.h"
#include "sample_pages.h"

#include "ts_engine.h"
#include "ts_engine_draw.h"
#include "ts_spooler.h"
#include "winkernel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr char16_t kDriver[] = u"C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\TSGDI.DLL";

using StartDocFn = BOOL(APIENTRY*)(SURFOBJ*, LPWSTR, DWORD);
using PageFn = BOOL(APIENTRY*)(SURFOBJ*);
using EndDocFn = BOOL(APIENTRY*)(SURFOBJ*, FLONG);

int Fail(const std::string& why) {
    std::fprintf(stderr, "tssample: %s\n", why.c_str());
    return 1;
}

} // namespace

// The number of a port monitor's job file name "GDI%X.TMP", or -1.
long JobNumber(const std::string& given) {
    const size_t slash = given.find_last_of('\\');
    const std::string name = slash == std::string::npos ? given : given.substr(slash + 1);
    if (name.size() < 8 || name.compare(0, 3, "GDI") != 0 ||
        name.compare(name.size() - 4, 4, ".TMP") != 0) {
        return -1;
    }
    const std::string hex = name.substr(3, name.size() - 7);
    char* end = nullptr;
    const long number = std::strtol(hex.c_str(), &end, 16);
    return !hex.empty() && *end == '\0' && number >= 0 && number <= 0xFFFF ? number : -1;
}

int Announce(const std::string& jobFile) {
    const long number = JobNumber(jobFile);
    if (number < 0) {
        return Fail("not a job file name GDI<hex>.TMP: " + jobFile);
    }
    char dir[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryA(dir, sizeof dir);
    HMODULE library = n > 0 && n < sizeof dir
                          ? LoadLibraryA((std::string(dir, n) + "\\NQTSLIB.DLL").c_str())
                          : nullptr;
    using SpoolFn = DWORD(WINAPI*)(WORD, WORD);
    auto spool = library != nullptr
                     ? reinterpret_cast<SpoolFn>(GetProcAddress(library, "PortMonitorSpoolAJob"))
                     : nullptr;
    if (spool == nullptr) {
        return Fail("cannot load NQTSLIB.DLL");
    }
    constexpr WORD kJobSourceGdiFile = 3;
    const DWORD job = spool(static_cast<WORD>(number), kJobSourceGdiFile);
    FreeLibrary(library);
    if (job == 0) {
        return Fail("the library did not take in " + jobFile);
    }
    std::printf("job %lu\n", static_cast<unsigned long>(job));
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--announce") == 0) {
        return Announce(argv[2]);
    }
    int pages = 3;
    bool report = false;
    bool handOver = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pages") == 0 && i + 1 < argc) {
            pages = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--report") == 0) {
            report = true;
        } else if (std::strcmp(argv[i], "--hand-over") == 0) {
            handOver = true;
        } else {
            std::fprintf(stderr, "usage: tssample [--pages N] [--report] [--hand-over]\n"
                                 "       tssample --announce JOBFILE\n");
            return 2;
        }
    }
    if (pages < 1 || pages > 99) {
        return Fail("the page count must be 1 to 99");
    }
    std::string error;
    auto driver = tsengine::Driver::Load(kDriver, &error);
    if (!driver) {
        return Fail("cannot load the driver: " + error);
    }
    auto startDoc = reinterpret_cast<StartDocFn>(driver->Function(INDEX_DrvStartDoc));
    auto startPage = reinterpret_cast<PageFn>(driver->Function(INDEX_DrvStartPage));
    auto sendPage = reinterpret_cast<PageFn>(driver->Function(INDEX_DrvSendPage));
    auto endDoc = reinterpret_cast<EndDocFn>(driver->Function(INDEX_DrvEndDoc));
    if (!startDoc || !startPage || !sendPage || !endDoc) {
        return Fail("the driver lacks a document entry point");
    }

    if (!handOver) {
        tsspooler::SetSpoolAJobCall(
            [](WORD number, WORD) -> std::optional<DWORD> { return number; });
    }
    tsspooler::JobWriter writer;
    tsengine::DeviceSetup setup;
    HANDLE printer = setup.hPrinter;
    bool writeFailed = false;
    uint64_t outputNs = 0;
    tsengine::SetPrinterSink(printer, [&](std::span<const BYTE> bytes, ULONG* taken) {
        const uint64_t begin = tssample::ThreadCpuNs();
        writeFailed = writeFailed || !writer.Write(std::as_bytes(bytes));
        outputNs += tssample::ThreadCpuNs() - begin;
        *taken = writeFailed ? 0 : static_cast<ULONG>(bytes.size());
        return !writeFailed;
    });

    tsengine::Device device(*driver, setup);
    if (!device.Enable() || device.EnableSurface() == nullptr) {
        return Fail("the driver refused the device");
    }
    SURFOBJ* pso = EngLockSurface(device.Surface());
    if (pso == nullptr) {
        return Fail("no page surface");
    }
    pso->dhpdev = device.Pdev();
    std::u16string name = u"Sample document";
    bool ok = startDoc(pso, name.data(), 1) != FALSE;
    std::vector<tssample::PageCpu> costs;
    for (int page = 1; ok && page <= pages; ++page) {
        const uint64_t start = tssample::ProcessCpuNs();
        const uint64_t engine = tsengine::BlitCpuNanoseconds();
        ok = startPage(pso) && tssample::DrawSamplePage(*driver, pso, page);
        const uint64_t drawn = tssample::ProcessCpuNs();
        const uint64_t engineDrawn = tsengine::BlitCpuNanoseconds();
        const uint64_t outputBefore = outputNs;
        ok = ok && sendPage(pso);
        const uint64_t end = tssample::ProcessCpuNs();
        const uint64_t output = outputNs - outputBefore;
        costs.push_back({end - start, drawn - start, engineDrawn - engine,
                         end - drawn > output ? end - drawn - output : 0, output});
    }
    ok = endDoc(pso, 0) && ok;
    EngUnlockSurface(pso);
    device.Disable();
    tsengine::SetPrinterSink(printer, nullptr);
    if (!ok || writeFailed) {
        return Fail("the driver did not print the document");
    }
    tsspooler::JobResult result = writer.Close();
    if (!result.ok()) {
        return Fail("the job was not stored: " + result.message);
    }
    if (report) {
        tssample::PrintCpuReport(stderr, costs);
    }
    std::printf("%s\n", result.windowsPath.c_str());
    return 0;
}
