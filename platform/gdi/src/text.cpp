// TextOut, ExtTextOut, DrawText and the text metrics: one layout for what is
// measured and what is drawn.
#include "text.h"

#include "raster.h"

#include <algorithm>
#include <cstring>

using namespace tsgdi;

namespace tsgdi {

// Paints the background first and the glyphs over it. Glyph pixels are set straight to the ink
// colour, so the DC's R2_ mix plays no part in text.
void DrawTextRun(Dc& dc, FontFace& face, const TextRun& run) {
    Surface* s = dc.surface();
    if (s == nullptr)
        return;
    const bool clipped = (run.options & ETO_CLIPPED) != 0;
    Brush background;
    background.color = dc.state.bkColor;
    // ETO_OPAQUE fills the caller's rectangle whatever the background mode; otherwise an opaque
    // mode fills just the text cell, cut to the rectangle when clipping.
    if (run.options & ETO_OPAQUE)
        FillWithBrush(dc, run.rect, background, PATCOPY);
    else if (dc.state.bkMode == OPAQUE)
        FillWithBrush(dc, clipped ? Intersect(run.cell, run.rect) : run.cell, background, PATCOPY);
    const COLORREF ink = s->Realize(dc.state.textColor);
    LONG x = run.origin.x;
    for (char16_t ch : run.text) {
        const HGLYPH hg = face.glyphs->GlyphOf(ch);
        if (const GLYPHBITS* gb = face.glyphs->Bits(hg)) {
            // Glyph rows are one bit per pixel, padded to whole bytes, leftmost pixel in the high
            // bit. A glyph 10 wide takes (10 + 7) / 8 = 2 bytes a row, and gx = 9 is mask 0x40 of
            // the second byte.
            const LONG stride = (gb->sizlBitmap.cx + 7) / 8;
            for (LONG gy = 0; gy < gb->sizlBitmap.cy; ++gy) {
                for (LONG gx = 0; gx < gb->sizlBitmap.cx; ++gx) {
                    if (!(gb->aj[gy * stride + gx / 8] & (0x80 >> (gx % 8))))
                        continue;
                    // The bitmap's origin is relative to the pen position on the baseline, so a
                    // negative y puts rows above it.
                    const LONG px = x + gb->ptlOrigin.x + gx;
                    const LONG py = run.origin.y + gb->ptlOrigin.y + gy;
                    if (clipped && (px < run.rect.left || px >= run.rect.right ||
                                    py < run.rect.top || py >= run.rect.bottom))
                        continue;
                    if (dc.Visible(px, py))
                        s->Set(px, py, ink);
                }
            }
        }
        // The pen moves even when the glyph has no bitmap; otherwise the drawn text would fall
        // short of the width that TextWidth measured.
        x += face.glyphs->Advance(hg);
    }
}

} // namespace tsgdi

namespace {

// Each byte becomes the code unit of the same value, with no code page involved. The step through
// unsigned char matters where char is signed: 0xE9 would otherwise turn into 0xFFE9. A negative
// count means the text ends at its null.
std::u16string Widen(const char* text, int count) {
    std::u16string out;
    if (text == nullptr)
        return out;
    const size_t n = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
    for (size_t i = 0; i < n; ++i)
        out += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    return out;
}

// Copies nothing: the view points into the caller's buffer and is good only while that lives.
std::u16string_view View(const WCHAR* text, int count) {
    if (text == nullptr)
        return {};
    return count < 0 ? std::u16string_view(text) : std::u16string_view(text, size_t(count));
}

// Lays a string out at (x, y) by the DC's alignment and draws it.
BOOL Draw(Dc& dc, int x, int y, UINT options, const RECT* rect, std::u16string_view text) {
    // Takes no lock itself; TextAt and DrawLines already hold the GDI lock when they call it.
    FontFace* face = FaceOf(dc);
    if (face == nullptr)
        return FALSE;
    const UINT align = dc.state.textAlign;
    if (align & TA_UPDATECP) {
        x = dc.state.position.x;
        y = dc.state.position.y;
    }
    const LONG width = TextWidth(*face, text);
    LONG left = x;
    // TA_CENTER contains the TA_RIGHT bit, so it has to be compared whole and tested first. For x
    // = 100 and width 50, left becomes 75 centred and 50 right-aligned.
    if ((align & TA_CENTER) == TA_CENTER)
        left = x - width / 2;
    else if (align & TA_RIGHT)
        left = x - width;
    LONG baseline = y + face->ascent;
    // TA_BASELINE likewise contains the TA_BOTTOM bit. With ascent 12, descent 4 and y = 20, the
    // baseline is 32 for top, 20 for baseline and 16 for bottom alignment.
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = y;
    else if (align & TA_BOTTOM)
        baseline = y - face->descent;
    TextRun run;
    run.text = text;
    run.origin = POINT{left, baseline};
    run.cell = RECT{left, baseline - face->ascent, left + width, baseline + face->descent};
    // Both flags refer to the rectangle, so without one they are dropped, and DrawTextRun and
    // PrinterText never act on an unset rect.
    run.options = rect != nullptr ? options & (ETO_OPAQUE | ETO_CLIPPED) : 0;
    if (rect != nullptr)
        run.rect = *rect;
    if (align & TA_UPDATECP) {
        // Left-aligned text moves the current position right by its width, right-aligned text
        // moves it left, and centred text leaves it alone.
        if ((align & TA_CENTER) != TA_CENTER)
            dc.state.position.x += (align & TA_RIGHT) ? -width : width;
    }
    if (dc.printer)
        return PrinterText(dc, *face, run) ? TRUE : FALSE;
    DrawTextRun(dc, *face, run);
    return TRUE;
}

// A template because TEXTMETRICW and TEXTMETRICA differ in the type of their character fields. It
// is reached through WithFace, after a face was found for the DC.
template <class Metrics> BOOL FillMetrics(const Dc& dc, FontFace& face, Metrics& tm) {
    const LOGFONTW& lf = dc.state.fontObject->logFont;
    // Clears the fields that are not set below.
    tm = Metrics{};
    tm.tmHeight = face.Cell();
    tm.tmAscent = face.ascent;
    tm.tmDescent = face.descent;
    // The part of the cell beyond the em size: a cell of 16 with an em of 13 gives 3, and a cell
    // smaller than the em gives 0.
    tm.tmInternalLeading = std::max<LONG>(0, face.Cell() - face.em);
    tm.tmAveCharWidth = TextWidth(face, u"x");
    LONG widest = 0;
    // The maximum is taken over 0x20 to 0x7E only, so a character outside that range may be wider.
    for (char16_t ch = 0x20; ch < 0x7F; ++ch)
        widest = std::max(widest, TextWidth(face, std::u16string_view(&ch, 1)));
    tm.tmMaxCharWidth = widest;
    tm.tmWeight = lf.lfWeight == FW_DONTCARE ? FW_NORMAL : lf.lfWeight;
    tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = lf.lfItalic;
    tm.tmPitchAndFamily = lf.lfPitchAndFamily;
    tm.tmCharSet = lf.lfCharSet;
    return TRUE;
}

// Runs fn(dc, face) under the GDI lock for a DC with a face; FALSE without.
template <class Fn> BOOL WithFace(HDC hdc, Fn fn) {
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    FontFace* face = dc ? FaceOf(*dc) : nullptr;
    if (face == nullptr)
        return FALSE;
    return fn(*dc, *face);
}

// The height is the cell's even for empty or null text, which measures 0 wide. The size is written
// only on success.
BOOL ExtentOf(HDC hdc, std::u16string_view text, SIZE* size) {
    if (size == nullptr)
        return FALSE;
    return WithFace(hdc, [&](Dc&, FontFace& face) {
        *size = SIZE{TextWidth(face, text), face.Cell()};
        return TRUE;
    });
}

template <class Metrics> BOOL MetricsOf(HDC hdc, Metrics* tm) {
    if (tm == nullptr)
        return FALSE;
    return WithFace(hdc, [&](Dc& dc, FontFace& face) { return FillMetrics(dc, face, *tm); });
}

BOOL TextAt(HDC hdc, int x, int y, UINT options, const RECT* rect, std::u16string_view text,
            const INT* dx) {
    if (dx != nullptr)
        return FALSE; // per-character advances: nothing here lays them out
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    if (!dc)
        return FALSE;
    return Draw(*dc, x, y, options, rect, text);
}

int DrawLines(HDC hdc, std::u16string_view text, RECT* rect, UINT format) {
    if (rect == nullptr)
        return 0;
    std::lock_guard lock(GdiLock());
    auto dc = DcOf(hdc);
    FontFace* face = dc ? FaceOf(*dc) : nullptr;
    if (face == nullptr)
        return 0;
    std::vector<std::u16string_view> lines;
    if (format & DT_SINGLELINE) {
        lines.push_back(text);
    } else {
        size_t start = 0;
        for (;;) {
            const size_t end = text.find(u'\n', start);
            // On the last line end is npos, and substr cuts the oversized length at the end of the
            // text. Text ending in a newline yields a final empty line, so "a\n" counts as two
            // lines.
            std::u16string_view line = text.substr(start, end - start);
            if (!line.empty() && line.back() == u'\r')
                line.remove_suffix(1);
            lines.push_back(line);
            if (end == std::u16string_view::npos)
                break;
            start = end + 1;
        }
    }
    const LONG lineHeight = face->Cell();
    const LONG height = lineHeight * static_cast<LONG>(lines.size());
    // Measuring changes only the right and bottom edges and returns before anything is drawn.
    if (format & DT_CALCRECT) {
        LONG widest = 0;
        for (auto line : lines)
            widest = std::max(widest, TextWidth(*face, line));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }
    LONG top = rect->top;
    // Vertical placement applies to single lines only. In a rectangle from 100 to 140 with a line
    // height of 16, DT_VCENTER starts at 112 and DT_BOTTOM at 124.
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }
    const UINT savedAlign = dc->state.textAlign;
    // Draw would otherwise apply the DC's own alignment to the positions worked out here, or
    // replace them with the current position under TA_UPDATECP. The saved value is put back after
    // the loop, so no return may be added in between.
    dc->state.textAlign = TA_LEFT | TA_TOP;
    const UINT options = (format & DT_NOCLIP) ? 0 : ETO_CLIPPED;
    BOOL ok = TRUE;
    for (auto line : lines) {
        const LONG width = TextWidth(*face, line);
        LONG left = rect->left;
        if (format & DT_CENTER)
            left = rect->left + (rect->right - rect->left - width) / 2;
        else if (format & DT_RIGHT)
            left = rect->right - width;
        // After one line fails the remaining ones are skipped, and the call returns 0.
        ok = ok && Draw(*dc, left, top, options, rect, line);
        top += lineHeight;
    }
    dc->state.textAlign = savedAlign;
    return ok ? height : 0;
}

} // namespace

BOOL WINAPI GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, SIZE* size) {
    return ExtentOf(hdc, View(text, count), size);
}

BOOL WINAPI GetTextExtentPoint32A(HDC hdc, LPCSTR text, int count, SIZE* size) {
    // The widened string is a temporary that lives until the whole call has returned, so the view
    // passed on stays valid; the other A functions rely on the same.
    return ExtentOf(hdc, Widen(text, count), size);
}

BOOL WINAPI GetTextMetricsW(HDC hdc, TEXTMETRICW* metrics) {
    return MetricsOf(hdc, metrics);
}

BOOL WINAPI GetTextMetricsA(HDC hdc, TEXTMETRICA* metrics) {
    return MetricsOf(hdc, metrics);
}

BOOL WINAPI TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count) {
    return TextAt(hdc, x, y, 0, nullptr, View(text, count), nullptr);
}

BOOL WINAPI TextOutA(HDC hdc, int x, int y, LPCSTR text, int count) {
    return TextAt(hdc, x, y, 0, nullptr, Widen(text, count), nullptr);
}

BOOL WINAPI ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text,
                        UINT count, const INT* dx) {
    return TextAt(hdc, x, y, options, rect, View(text, static_cast<int>(count)), dx);
}

BOOL WINAPI ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text,
                        UINT count, const INT* dx) {
    return TextAt(hdc, x, y, options, rect, Widen(text, static_cast<int>(count)), dx);
}

int WINAPI DrawTextW(HDC hdc, LPCWSTR text, int count, RECT* rect, UINT format) {
    return DrawLines(hdc, View(text, count), rect, format);
}

int WINAPI DrawTextA(HDC hdc, LPCSTR text, int count, RECT* rect, UINT format) {
    return DrawLines(hdc, Widen(text, count), rect, format);
}
