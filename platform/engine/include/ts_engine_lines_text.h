// The engine stand-in's path, transform, font and string objects for callers
// and tests, built from plain values: a polyline, a Bezier, a string in a face
// at a size and position. Each registers its engine object while it lives.
#pragma once

#include "winddi.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tsengine {

// FIX (28.4) of a pixel value.
constexpr FIX ToFix(LONG pixels) {
    return static_cast<FIX>(pixels * 16);
}

// A path of subpaths of lines and cubic Bezier runs, in FIX coordinates.
// PATHOBJ_bEnum hands out at most batchPoints points a batch (a subpath is
// split where it is longer), so tests can see several batches.
class Path {
  public:
    explicit Path(ULONG batchPoints = 64);
    ~Path();
    Path(const Path&) = delete;
    Path& operator=(const Path&) = delete;

    // Starts a subpath at p.
    Path& MoveTo(POINTFIX p);
    Path& LineTo(POINTFIX p);
    // A cubic Bezier from the current point through c1, c2 to end.
    Path& BezierTo(POINTFIX c1, POINTFIX c2, POINTFIX end);
    // Closes the current subpath (PD_CLOSEFIGURE on its last batch).
    Path& Close();

    // A polyline in pixels, closed or open.
    static std::unique_ptr<Path> Polyline(const std::vector<POINTL>& pixels, bool closed = false,
                                          ULONG batchPoints = 64);
    // Bezier curves in pixels: the start, then three points a curve (points
    // past the last whole curve are ignored).
    static std::unique_ptr<Path> Bezier(const std::vector<POINTL>& pixels, bool closed = false,
                                        ULONG batchPoints = 64);

    PATHOBJ* get() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// A world-to-device transform (XFORMOBJ).
class Xform {
  public:
    explicit Xform(const XFORML& m = XFORML{1, 0, 0, 1, 0, 0});
    ~Xform();
    Xform(const Xform&) = delete;
    Xform& operator=(const Xform&) = delete;
    XFORMOBJ* get() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// One glyph of a face at a device size.
struct GlyphImage {
    POINTL origin{0, 0}; // top left of the bitmap from the glyph's origin (y down)
    SIZEL size{0, 0};
    LONG advance = 0;         // pen advance in device pixels
    std::vector<BYTE> bits{}; // rows of (cx + 7) / 8 bytes, most significant bit first
};

// Where a font object takes its glyphs from.
class GlyphSource {
  public:
    virtual ~GlyphSource() = default;
    virtual HGLYPH GlyphOf(char32_t ch) = 0;
    // The glyph's bits; nullptr for an unknown handle. The result lives as
    // long as the source.
    virtual const GLYPHBITS* Bits(HGLYPH hg) = 0;
    virtual LONG Advance(HGLYPH hg) = 0;
    // Underline position below the baseline and thickness, in pixels.
    virtual LONG UnderlineOffset() = 0;
    virtual LONG UnderlineThickness() = 0;
    virtual LONG Ascent() = 0;
    virtual LONG Descent() = 0;
};

// A source of made-up glyphs: each character maps to a given image.
class MadeUpGlyphs : public GlyphSource {
  public:
    void Add(char32_t ch, const GlyphImage& image);
    HGLYPH GlyphOf(char32_t ch) override;
    const GLYPHBITS* Bits(HGLYPH hg) override;
    LONG Advance(HGLYPH hg) override;
    LONG UnderlineOffset() override { return 2; }
    LONG UnderlineThickness() override { return 1; }
    LONG Ascent() override;
    LONG Descent() override;

  private:
    std::vector<char32_t> chars_;
    std::vector<GlyphImage> images_;
    std::vector<std::vector<BYTE>> records_; // GLYPHBITS of each image
};

// The font service: faces through fontconfig, glyphs from FreeType at the
// device resolution. Windows face names map to faces of this machine, and a
// face that always exists stands in when nothing matches.
class FontService {
  public:
    static FontService& Instance();
    // The file of the face that serves a Windows face name.
    std::string FaceFile(std::u16string_view faceName, bool bold = false, bool italic = false);
    // Glyphs of a face at pointSize at dpi, with the engine's glyph cache;
    // nullptr when the face cannot be opened. A positive averageWidth (a
    // LOGFONT's lfWidth, in pixels) widens or narrows every glyph and advance
    // so the face's average character width is that many pixels (within
    // 1/64 to 64 times its own); 0 keeps the face's proportions.
    std::unique_ptr<GlyphSource> Open(std::u16string_view faceName, double pointSize, LONG dpi,
                                      bool bold = false, bool italic = false,
                                      LONG averageWidth = 0);
    // Glyphs of a font file, uncached: every Bits call renders again.
    std::unique_ptr<GlyphSource> OpenUncached(const std::string& file, double pointSize, LONG dpi);

  private:
    FontService() = default;
};

// A font object over a glyph source (which it does not own).
class Font {
  public:
    explicit Font(GlyphSource& source, LONG dpi = 600);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    FONTOBJ* get() const;
    GlyphSource& Source() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// A string laid out on the device: glyph origins along the baseline from
// origin by each glyph's advance.
class Text {
  public:
    // withPositions: STROBJ.pgp is set; otherwise the glyphs come through
    // STROBJ_bEnum in batches of batchGlyphs.
    Text(Font& font, std::u16string_view text, POINTL origin, bool withPositions = true,
         ULONG batchGlyphs = 100);
    ~Text();
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;
    STROBJ* get() const;
    const std::vector<GLYPHPOS>& Positions() const;
    // The underline rectangles as prclExtra wants them (ended by an empty one).
    std::vector<RECTL> Underline() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

// The DDI functions of a device's driver, which the engine's own drawing
// calls for the hooks the device's surfaces asked for (the engine caller sets
// them when it enables a device).
void SetDeviceFunctions(HDEV hdev, std::vector<DRVFN> functions);

} // namespace tsengine
