// The other process of the printer DC tests: prints a document of N pages
// through a printer DC of a queue and says where the job went.
//   print_peer <root> <queue> <pages>
#include "ts_gdi.h"
#include "ts_root.h"
#include "ts_spooler.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    tsroot::SetRootDir(argv[1]);
    // The job is stored; the printer library is not part of this test.
    tsspooler::SetSpoolAJobCall([](WORD number, WORD) -> std::optional<DWORD> { return number; });
    std::u16string queue;
    for (const char* c = argv[2]; *c; ++c)
        queue.push_back(static_cast<char16_t>(*c));
    const int pages = std::atoi(argv[3]);
    HDC dc = CreateDCW(u"WINSPOOL", queue.c_str(), nullptr, nullptr);
    if (dc == nullptr)
        return 1;
    DOCINFOW doc{sizeof doc, u"Peer document", nullptr, nullptr, 0};
    bool ok = StartDocW(dc, &doc) > 0;
    for (int i = 0; ok && i < pages; ++i) {
        RECT r{0, 0, 10 + i, 10};
        ok = StartPage(dc) > 0 &&
             FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))) &&
             EndPage(dc) > 0;
    }
    ok = ok && EndDoc(dc) > 0;
    const auto job = tsgdi::LastJob(dc);
    DeleteDC(dc);
    if (!ok || !job || !job->announced)
        return 1;
    std::printf("%s\n", job->windowsPath.c_str());
    return 0;
}
