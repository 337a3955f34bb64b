#include "document.h"

#include <cstring>
#include <string>

namespace tsdraw {
namespace {

struct Page {
    HDC dc;
    std::vector<std::string> failed;

    void Check(bool ok, const char* call) {
        if (!ok)
            failed.emplace_back(call);
    }
};

// A 1-bit DIB of an arrow pointing right, 32 x 32, black on white.
struct ArrowDib {
    ArrowDib() {
        header.bmiHeader = BITMAPINFOHEADER{40, 32, 32, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
        header.colors[0] = RGBQUAD{0, 0, 0, 0};
        header.colors[1] = RGBQUAD{255, 255, 255, 0};
        std::memset(bits, 0xFF, sizeof bits);
        for (int y = 0; y < 32; ++y) {
            const int reach = y < 16 ? y : 31 - y; // the head widens to the middle row
            for (int x = 0; x < 32; ++x) {
                const bool shaft = y >= 12 && y < 20 && x < 16;
                const bool head = x >= 16 && x < 16 + reach;
                if (shaft || head)
                    bits[(31 - y) * 4 + x / 8] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
            }
        }
    }
    struct {
        BITMAPINFOHEADER bmiHeader;
        RGBQUAD colors[2];
    } header{};
    uint8_t bits[32 * 4];
};

// Writes a line of text in a face, em height and weight at (x, y), its top;
// answers its height.
int Write(Page& p, const char* face, int em, int weight, int x, int y, const std::string& text) {
    LOGFONTA lf{};
    lf.lfHeight = -em;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(p.dc, font);
    p.Check(TextOutA(p.dc, x, y, text.c_str(), static_cast<int>(text.size())) != FALSE, "TextOut");
    TEXTMETRICA tm{};
    GetTextMetricsA(p.dc, &tm);
    SelectObject(p.dc, old);
    DeleteObject(font);
    return tm.tmHeight;
}

} // namespace

std::vector<std::string> DrawPage(HDC dc, int width, int height, int page) {
    Page p{dc, {}};
    const int m = width / 20; // margin
    RECT all{0, 0, width, height};
    p.Check(FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))) != 0,
            "FillRect (page)");
    // A frame of four lines.
    MoveToEx(dc, m, m, nullptr);
    p.Check(LineTo(dc, width - m, m), "LineTo");
    p.Check(LineTo(dc, width - m, height - m), "LineTo");
    p.Check(LineTo(dc, m, height - m), "LineTo");
    p.Check(LineTo(dc, m, m), "LineTo");
    // Boxes: a solid one, an outlined one with a hatch inside, one bar per page.
    RECT solid{2 * m, 2 * m, width / 2 - m / 2, 4 * m};
    p.Check(FillRect(dc, &solid, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))) != 0,
            "FillRect");
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(dc, hatch);
    p.Check(Rectangle(dc, width / 2 + m / 2, 2 * m, width - 2 * m, 4 * m), "Rectangle");
    SelectObject(dc, old);
    DeleteObject(hatch);
    for (int i = 0; i < page; ++i) {
        const int y = 5 * m + i * m / 2;
        p.Check(PatBlt(dc, 2 * m, y, width / 3, m / 4, BLACKNESS), "PatBlt");
    }
    // The picture, at its own size in the middle of the page.
    ArrowDib arrow;
    p.Check(SetDIBitsToDevice(dc, width / 2 - 16, height / 2 - 16, 32, 32, 0, 0, 0, 32, arrow.bits,
                              reinterpret_cast<const BITMAPINFO*>(&arrow.header),
                              DIB_RGB_COLORS) == 32,
            "SetDIBitsToDevice");
    // Text of two faces, sizes and weights, black on the white page; the
    // DC's state is the page's again after it.
    const int saved = SaveDC(dc);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    int y = height / 2 + 2 * m;
    y += Write(p, "Arial", m / 2, FW_BOLD, 2 * m, y, "Page " + std::to_string(page));
    y += Write(p, "Times New Roman", m / 4, FW_NORMAL, 2 * m, y,
               "Lines, boxes, a picture and text through the printer's driver.");
    Write(p, "Helvetica", m / 3, FW_NORMAL, 2 * m, y,
          "The quick brown fox jumps over the lazy dog");
    RestoreDC(dc, saved);
    return p.failed;
}

} // namespace tsdraw
