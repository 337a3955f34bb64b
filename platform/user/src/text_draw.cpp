// DrawText with the engine's font service. The DC's font (its LOGFONT) picks
// the face and size at 96 dots per inch; the glyphs' set bits are drawn in
// the text colour, through the DC's clip.
#include "text_draw.h"

#include "ts_engine_lines_text.h"
#include "ts_root.h"
#include "wingdi.h"
#include "winddi_lines_text.h"

#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace {

constexpr LONG kScreenDpi = 96;

// Identifies one opened font. The ordering compares all three fields, so two DCs with equal face,
// pixel size and boldness share a glyph source.
struct FaceKey {
    std::u16string face;
    int pixels = 0;
    bool bold = false;
    bool operator<(const FaceKey& o) const {
        return std::tie(face, pixels, bold) < std::tie(o.face, o.pixels, o.bold);
    }
};

// The glyph sources opened so far. The mutex guards the map and also the use of a source, since
// SourceOf hands the held lock to its caller.
struct Faces {
    std::mutex mutex;
    std::map<FaceKey, std::unique_ptr<tsengine::GlyphSource>> open;
};

Faces& AllFaces() {
    static Faces* f = new Faces; // outlives thread-exit clean-up at process end
    return *f;
}

FaceKey KeyOf(HDC hdc) {
    // These values stand for whatever the DC's font does not supply: no font, an empty face name
    // or a zero height.
    FaceKey key{u"MS Sans Serif", 11, false};
    LOGFONTW lf{};
    HGDIOBJ font = GetCurrentObject(hdc, OBJ_FONT);
    // Anything but a full LOGFONTW is ignored, and the defaults stay.
    if (font != nullptr && GetObjectW(font, sizeof lf, &lf) == sizeof lf) {
        if (lf.lfFaceName[0] != 0) {
            key.face = lf.lfFaceName;
        }
        // For example, -13 gives 13 pixels, and 20 gives 20 * 8 / 10 = 16.
        if (lf.lfHeight != 0) {
            // A negative height is the characters' height, a positive one the cell's.
            key.pixels = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight * 8 / 10;
        }
        key.bold = lf.lfWeight >= 600;
    }
    return key;
}

// The glyph source of the DC's font; nullptr when no face can be opened.
tsengine::GlyphSource* SourceOf(HDC hdc, std::unique_lock<std::mutex>& lock) {
    FaceKey key = KeyOf(hdc);
    auto& faces = AllFaces();
    // The lock moves into the caller's variable. It must stay held there for as long as the
    // returned source is in use.
    lock = std::unique_lock(faces.mutex);
    auto it = faces.open.find(key);
    // A failed open is stored as a null entry, so later calls with the same key get nullptr at
    // once without another attempt.
    if (it == faces.open.end()) {
        // A point is 1/72 inch, so 11 pixels at 96 dpi become 8.25 points.
        double points = key.pixels * 72.0 / kScreenDpi;
        auto source = tsengine::FontService::Instance().Open(key.face, points, kScreenDpi, key.bold);
        it = faces.open.emplace(key, std::move(source)).first;
    }
    return it->second.get();
}

// The characters to draw: '&' marks the next character (and "&&" is one '&').
std::u16string Visible(std::u16string_view text, bool noPrefix) {
    if (noPrefix) {
        return std::u16string(text);
    }
    std::u16string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skipping one '&' and taking the next character unseen handles both cases: "&File" gives
        // "File" and "A&&B" gives "A&B". A lone '&' at the very end has nothing to mark and is
        // kept.
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
        }
        out.push_back(text[i]);
    }
    return out;
}

// Sums the pen advances, the same steps DrawLine takes, so measured and drawn positions agree.
LONG Width(tsengine::GlyphSource& source, std::u16string_view line) {
    LONG width = 0;
    for (char16_t ch : line) {
        width += source.Advance(source.GlyphOf(ch));
    }
    return width;
}

void DrawLine(HDC hdc, tsengine::GlyphSource& source, std::u16string_view line, LONG x,
              LONG baseline, COLORREF color) {
    for (char16_t ch : line) {
        HGLYPH glyph = source.GlyphOf(ch);
        if (const GLYPHBITS* bits = source.Bits(glyph)) {
            LONG cx = bits->sizlBitmap.cx;
            LONG cy = bits->sizlBitmap.cy;
            // Glyph rows start on whole bytes: a glyph 9 pixels wide uses 2 bytes a row.
            size_t stride = static_cast<size_t>((cx + 7) / 8);
            for (LONG row = 0; row < cy; ++row) {
                for (LONG col = 0; col < cx; ++col) {
                    BYTE b = bits->aj[static_cast<size_t>(row) * stride + static_cast<size_t>(col / 8)];
                    // The leftmost pixel is the highest bit. Column 10 is in byte 1 under the mask
                    // 0x20.
                    if (b & (0x80 >> (col % 8))) {
                        // The bitmap's origin is relative to the pen on the baseline, so a
                        // negative y puts rows above the baseline.
                        SetPixel(hdc, x + bits->ptlOrigin.x + col, baseline + bits->ptlOrigin.y + row,
                                 color);
                    }
                }
            }
        }
        // The pen moves even when there is no bitmap, otherwise blanks would take no room.
        x += source.Advance(glyph);
    }
}

// Lines of the text: split at line ends, and with wordBreak at blanks so
// that each fits width.
std::vector<std::u16string> Lines(tsengine::GlyphSource& source, const std::u16string& text,
                                  bool single, bool wordBreak, LONG width) {
    std::vector<std::u16string> lines;
    // Line ends are dropped with nothing in their place, so "a\nb" becomes "ab". There is one line
    // even for empty text.
    if (single) {
        std::u16string one;
        for (char16_t c : text) {
            if (c != u'\r' && c != u'\n') {
                one.push_back(c);
            }
        }
        lines.push_back(one);
        return lines;
    }
    size_t start = 0;
    // The <= lets a final empty line through: "a\n" gives "a" and "", and empty text gives one
    // empty line, which still counts in the height.
    while (start <= text.size()) {
        size_t end = text.find(u'\n', start);
        std::u16string line =
            text.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
        if (!line.empty() && line.back() == u'\r') {
            line.pop_back();
        }
        // Searches from the right for the last blank whose left part fits. With characters one
        // unit wide and a width of 5, "aa bb cc" is cut at blank 5 into "aa bb" and "cc".
        while (wordBreak && Width(source, line) > width) {
            size_t cut = line.size();
            while (cut > 0) {
                size_t blank = line.rfind(u' ', cut - 1);
                // A blank at position 0 is no place to cut, since it would produce an empty line.
                if (blank == std::u16string::npos || blank == 0) {
                    cut = 0;
                    break;
                }
                if (Width(source, std::u16string_view(line).substr(0, blank)) <= width) {
                    cut = blank;
                    break;
                }
                // The next search starts left of this blank, so the loop always moves towards the
                // start and ends.
                cut = blank;
            }
            if (cut == 0) {
                break; // one word longer than the line
            }
            lines.push_back(line.substr(0, cut));
            // The blank at the cut belongs to neither line. Dropping it also makes the rest
            // shorter on each pass.
            line = line.substr(cut + 1);
        }
        lines.push_back(line);
        if (end == std::u16string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

int Draw(HDC hdc, std::u16string_view text, LPRECT rect, UINT format) {
    if (hdc == nullptr || rect == nullptr) {
        return 0;
    }
    // SourceOf fills this lock, and it is held until Draw returns, covering both measuring and
    // drawing.
    std::unique_lock<std::mutex> lock;
    tsengine::GlyphSource* source = SourceOf(hdc, lock);
    if (source == nullptr) {
        return 0;
    }
    std::u16string shown = Visible(text, (format & DT_NOPREFIX) != 0);
    LONG lineHeight = source->Ascent() + source->Descent();
    auto lines = Lines(*source, shown, (format & DT_SINGLELINE) != 0,
                       (format & DT_WORDBREAK) != 0, rect->right - rect->left);
    LONG height = lineHeight * static_cast<LONG>(lines.size());
    // Measuring draws nothing. Left and top stay, while right and bottom are moved to fit the
    // text; word breaks have already used the width passed in, so the caller must set it
    // beforehand.
    if (format & DT_CALCRECT) {
        LONG widest = 0;
        for (const auto& l : lines) {
            widest = std::max(widest, Width(*source, l));
        }
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return static_cast<int>(height);
    }
    LONG top = rect->top;
    // Vertical placement applies to single-line text, and centring wins over bottom. In a
    // rectangle 20 high, a line of 14 starts 3 below the top.
    if ((format & DT_SINGLELINE) && (format & DT_VCENTER)) {
        top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
    } else if ((format & DT_SINGLELINE) && (format & DT_BOTTOM)) {
        top = rect->bottom - lineHeight;
    }
    // Keeps the caller's clip region; RestoreDC with -1 brings back this latest saved state, so no
    // return may come between the two.
    SaveDC(hdc);
    if (!(format & DT_NOCLIP)) {
        IntersectClipRect(hdc, rect->left, rect->top, rect->right, rect->bottom);
    }
    // The background is filled before the glyphs, which it would otherwise cover. The band spans
    // the rectangle's width but just the height of the lines.
    if (GetBkMode(hdc) == OPAQUE) {
        HBRUSH back = CreateSolidBrush(GetBkColor(hdc));
        RECT all{rect->left, top, rect->right, top + height};
        FillRect(hdc, &all, back);
        DeleteObject(back);
    }
    COLORREF color = GetTextColor(hdc);
    for (const auto& line : lines) {
        LONG w = Width(*source, line);
        LONG x = rect->left;
        // Alignment is worked out per line. Text wider than the rectangle gets a negative offset
        // when centred and sticks out on both sides, up to the clip.
        if (format & DT_CENTER) {
            x = rect->left + (rect->right - rect->left - w) / 2;
        } else if (format & DT_RIGHT) {
            x = rect->right - w;
        }
        DrawLine(hdc, *source, line, x, top + source->Ascent(), color);
        top += lineHeight;
    }
    RestoreDC(hdc, -1);
    return static_cast<int>(height);
}

} // namespace

namespace tsuser::detail {

// Takes the text as one line without splitting it at line ends. Without a usable face the size is
// 0 by 0.
SIZE MeasureLine(HDC hdc, std::u16string_view text, bool noPrefix) {
    std::unique_lock<std::mutex> lock;
    tsengine::GlyphSource* source = SourceOf(hdc, lock);
    if (source == nullptr) {
        return SIZE{0, 0};
    }
    return SIZE{Width(*source, Visible(text, noPrefix)), source->Ascent() + source->Descent()};
}

} // namespace tsuser::detail

int WINAPI DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format) {
    if (text == nullptr) {
        return 0;
    }
    // A negative count means the text ends at its terminating zero; otherwise exactly count
    // characters are taken.
    std::u16string_view view = count < 0 ? std::u16string_view(text)
                                         : std::u16string_view(text, static_cast<size_t>(count));
    return Draw(hdc, view, rect, format);
}

int WINAPI DrawTextA(HDC hdc, LPCSTR text, int count, LPRECT rect, UINT format) {
    if (text == nullptr) {
        return 0;
    }
    std::string_view view =
        count < 0 ? std::string_view(text) : std::string_view(text, static_cast<size_t>(count));
    return Draw(hdc, tsroot::Widen(view), rect, format);
}

BOOL WINAPI DrawEdge(HDC hdc, LPRECT rect, UINT edge, UINT) {
    if (hdc == nullptr || rect == nullptr) {
        return FALSE;
    }
    // EDGE_SUNKEN combines an outer and an inner bit, so both must be present; a plain nonzero
    // test would accept either one alone.
    bool sunken = (edge & EDGE_SUNKEN) == EDGE_SUNKEN;
    int topLeft = sunken ? COLOR_3DSHADOW : COLOR_3DHIGHLIGHT;
    int bottomRight = sunken ? COLOR_3DHIGHLIGHT : COLOR_3DDKSHADOW;
    RECT r = *rect;
    RECT line{r.left, r.top, r.right, r.top + 1};
    FillRect(hdc, &line, GetSysColorBrush(topLeft));
    line = RECT{r.left, r.top, r.left + 1, r.bottom};
    FillRect(hdc, &line, GetSysColorBrush(topLeft));
    // The bottom and right lines come last and so own the corners they share with the top and left
    // lines.
    line = RECT{r.left, r.bottom - 1, r.right, r.bottom};
    FillRect(hdc, &line, GetSysColorBrush(bottomRight));
    line = RECT{r.right - 1, r.top, r.right, r.bottom};
    FillRect(hdc, &line, GetSysColorBrush(bottomRight));
    return TRUE;
}
