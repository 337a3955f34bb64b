// settings_probe get FILE [a4]: asks the root's queue (TS_ROOT) for its
// default DEVMODE through DocumentPropertiesW, or with "a4" for one of A4,
// landscape, 300 dpi and 3 copies, and writes it to FILE. settings_probe print FILE|-: prints a
// one-page document through a printer DC made with that DEVMODE (or none), stores the job as the
// port monitor does and prints the job file's Windows path. settings_probe print FILE|- PAGES
// [FIRST]: a document of that many pages, page n with its box (FIRST + n) x 150 dots lower.
#include <windows.h>

#include "ts_gdi.h"
#include "ts_spooler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr char16_t kQueue[] = u"Corvantis RL-Q4800 GDI";

int Fail(const std::string& why) {
    std::fprintf(stderr, "settings_probe: %s\n", why.c_str());
    return 1;
}

int Get(const char* file, bool a4) {
    HANDLE printer = nullptr;
    std::u16string name = kQueue;
    if (!OpenPrinterW(name.data(), &printer, nullptr))
        return Fail("no queue");
    const LONG size = DocumentPropertiesW(nullptr, printer, name.data(), nullptr, nullptr, 0);
    if (size <= 0)
        return Fail("no DEVMODE size");
    std::vector<BYTE> first(static_cast<size_t>(size)), second(static_cast<size_t>(size));
    auto* dm = reinterpret_cast<DEVMODEW*>(first.data());
    if (DocumentPropertiesW(nullptr, printer, name.data(), dm, nullptr, DM_OUT_BUFFER) != IDOK)
        return Fail("no default DEVMODE");
    if (!a4) {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(first.data()), dm->dmSize + dm->dmDriverExtra);
        ClosePrinter(printer);
        return 0;
    }
    dm->dmFields |= DM_PAPERSIZE | DM_ORIENTATION | DM_PRINTQUALITY | DM_COPIES;
    dm->dmPaperSize = DMPAPER_A4;
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    dm->dmPrintQuality = 300;
    dm->dmCopies = 3;
    auto* out = reinterpret_cast<DEVMODEW*>(second.data());
    const LONG r =
        DocumentPropertiesW(nullptr, printer, name.data(), out, dm, DM_IN_BUFFER | DM_OUT_BUFFER);
    ClosePrinter(printer);
    if (r != IDOK)
        return Fail("DocumentPropertiesW answered " + std::to_string(r));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(second.data()), out->dmSize + out->dmDriverExtra);
    return 0;
}

int Print(const char* file, int pages, int first) {
    std::vector<char> bytes;
    if (std::strcmp(file, "-") != 0) {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        if (bytes.size() < sizeof(DEVMODEW))
            return Fail("no DEVMODE in the file");
    }
    const auto* dm = bytes.empty() ? nullptr : reinterpret_cast<const DEVMODEW*>(bytes.data());
    HDC dc = CreateDCW(u"WINSPOOL", kQueue, nullptr, dm);
    if (dc == nullptr)
        return Fail("no printer DC");
    tsspooler::SetSpoolAJobCall([](WORD number, WORD) -> std::optional<DWORD> { return number; });
    DOCINFOW doc{sizeof doc, u"settings", nullptr, nullptr, 0};
    if (StartDocW(dc, &doc) <= 0)
        return Fail("the job did not start");
    bool ended = true;
    for (int page = 0; ended && page < pages; ++page) {
        ended = StartPage(dc) > 0;
        PatBlt(dc, 100, 100 + 150 * (first + page), 400, 200, BLACKNESS);
        ended = ended && EndPage(dc) > 0;
    }
    ended = EndDoc(dc) > 0 && ended;
    const auto stored = tsgdi::LastJob(dc);
    DeleteDC(dc);
    if (!ended || !stored || stored->held)
        return Fail("the job was not stored");
    std::printf("%s\n", stored->windowsPath.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "get") == 0)
        return Get(argv[2], argc == 4 && std::strcmp(argv[3], "a4") == 0);
    if (argc >= 3 && argc <= 5 && std::strcmp(argv[1], "print") == 0) {
        const int pages = argc >= 4 ? std::atoi(argv[3]) : 1;
        const int first = argc == 5 ? std::atoi(argv[4]) : 0;
        if (pages < 1 || pages > 20 || first < 0 || first > 20)
            return Fail("a document has 1 to 20 pages, its first box 0 to 20 steps down");
        return Print(argv[2], pages, first);
    }
    std::fprintf(stderr, "usage: settings_probe get FILE [a4] | print FILE|- [PAGES [FIRST]]\n");
    return 2;
}
