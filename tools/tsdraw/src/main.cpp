// tsdraw [--pages N] [--png FILE]: draws a document of text, lines, boxes and a
// picture through a printer DC of the root's queue (TS_ROOT) and stores its
// job in the spool directory as the port monitor does; prints the job file's
// Windows path. The job is not announced: tsprint plays the control
// program's part. With --png the same page is drawn into a 1-bit memory DC of
// the printer's page size and saved as a PNG file instead.
//
// A call the printer cannot draw ends the document unprinted: tsdraw says
// which and stores nothing.
#include "document.h"

#include "ts_gdi.h"
#include "ts_spooler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr char16_t kQueue[] = u"Corvantis RL-Q4800 GDI";

int Fail(const std::string& why) {
    std::fprintf(stderr, "tsdraw: %s\n", why.c_str());
    return 1;
}

std::string Joined(const std::vector<std::string>& calls) {
    std::string text;
    for (const auto& c : calls)
        text += (text.empty() ? "" : ", ") + c;
    return text;
}

int DrawPng(HDC printer, const char* path) {
    const int width = GetDeviceCaps(printer, HORZRES), height = GetDeviceCaps(printer, VERTRES);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP page = CreateBitmap(width, height, 1, 1, nullptr);
    if (page == nullptr)
        return Fail("no memory for a page of " + std::to_string(width) + " x " +
                    std::to_string(height));
    HGDIOBJ old = SelectObject(dc, page);
    const auto failed = tsdraw::DrawPage(dc, width, height, 1);
    std::string error;
    const bool saved = failed.empty() && tsgdi::SavePng(dc, path, &error);
    SelectObject(dc, old);
    DeleteObject(page);
    DeleteDC(dc);
    if (!failed.empty())
        return Fail("not drawn: " + Joined(failed));
    return saved ? 0 : Fail(error);
}

} // namespace

int main(int argc, char** argv) {
    int pages = 1;
    const char* png = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pages") == 0 && i + 1 < argc) {
            pages = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--png") == 0 && i + 1 < argc) {
            png = argv[++i];
        } else {
            std::fprintf(stderr, "usage: tsdraw [--pages N] [--png FILE]\n");
            return 2;
        }
    }
    if (pages < 1 || pages > 99)
        return Fail("the page count must be 1 to 99");
    HDC dc = CreateDCW(u"WINSPOOL", kQueue, nullptr, nullptr);
    if (dc == nullptr)
        return Fail("no printer DC for the queue (error " + std::to_string(GetLastError()) + ")");
    if (png != nullptr) {
        const int result = DrawPng(dc, png);
        DeleteDC(dc);
        return result;
    }
    tsspooler::SetSpoolAJobCall([](WORD number, WORD) -> std::optional<DWORD> { return number; });
    const int width = GetDeviceCaps(dc, HORZRES), height = GetDeviceCaps(dc, VERTRES);
    DOCINFOW doc{sizeof doc, u"tsdraw document", nullptr, nullptr, 0};
    const int job = StartDocW(dc, &doc);
    if (job <= 0) {
        DeleteDC(dc);
        return Fail("the job did not start (" + std::to_string(job) + ")");
    }
    std::vector<std::string> failed;
    for (int page = 1; page <= pages && failed.empty(); ++page) {
        if (StartPage(dc) <= 0) {
            failed.emplace_back("StartPage");
            break;
        }
        failed = tsdraw::DrawPage(dc, width, height, page);
        if (failed.empty() && EndPage(dc) <= 0)
            failed.emplace_back("EndPage");
    }
    if (!failed.empty()) {
        AbortDoc(dc);
        DeleteDC(dc);
        return Fail("not drawn: " + Joined(failed) + "; nothing was stored");
    }
    const bool ended = EndDoc(dc) > 0;
    const auto stored = tsgdi::LastJob(dc);
    DeleteDC(dc);
    if (!ended || !stored)
        return Fail("the job was not stored");
    if (stored->held)
        return Fail("the job is held: " + stored->message);
    std::printf("%s\n", stored->windowsPath.c_str());
    return 0;
}
