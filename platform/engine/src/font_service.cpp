// The font service: Windows face names to faces of this machine through
// fontconfig, glyphs rasterised by FreeType at the device resolution in
// one-bit bitmaps, kept in the engine's glyph cache.
#include "glyph_record.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <unordered_map>

namespace tsengine {

namespace {

// The faces programs ask for by their Windows names, as the metric-compatible
// families this machine has.
struct FaceAlias {
    // Must be written in lower case: FaceFile lowers the requested name but compares this one as
    // it stands.
    const char* windows;
    const char* family;
};
constexpr FaceAlias kAliases[] = {
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"ms sans serif", "Liberation Sans"},
    {"microsoft sans serif", "Liberation Sans"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"ms serif", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
};
// A face that is always there (the install script provides it).
constexpr char kFallbackFamily[] = "DejaVu Sans";
// The last resort of FaceFile, which needs no answer from fontconfig.
constexpr char kFallbackFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Stops at an embedded NUL, so a fixed-size name buffer may be passed whole. Each UTF-16 unit
// outside ASCII becomes a question mark, which makes two for a surrogate pair.
std::string Narrow(std::u16string_view s) {
    std::string out;
    for (char16_t c : s) {
        if (c == 0) {
            break;
        }
        out += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return out;
}

std::string Lower(std::string s) {
    for (char& c : s) {
        // The cast to unsigned char is needed because tolower is undefined for negative values
        // other than EOF.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

// The fontconfig state of the process, released at its end (so that leak
// checks see nothing left).
struct FontConfig {
    std::mutex mutex;
    FcConfig* config = nullptr;
    // This call does not install the configuration as the current one, so Match passes it
    // explicitly to the fontconfig calls that need it.
    FontConfig() { config = FcInitLoadConfigAndFonts(); }
    ~FontConfig() {
        if (config != nullptr) {
            // The configuration goes before FcFini, which tears down the library's own state.
            FcConfigDestroy(config);
            FcFini();
        }
    }
};

FontConfig& Fc() {
    static FontConfig fc;
    return fc;
}

// The file fontconfig picks for a family; with exact, empty when it names
// another family.
std::string Match(const std::string& family, bool bold, bool italic, bool exact) {
    FontConfig& fc = Fc();
    std::lock_guard lock(fc.mutex);
    // With no configuration the answer is empty, and FaceFile ends at its fixed file.
    if (fc.config == nullptr) {
        return {};
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects a pattern that has gone through both substitutions, the configuration's
    // rules first and the defaults after them.
    FcConfigSubstitute(fc.config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(fc.config, pattern, &result);
    std::string file;
    if (match != nullptr) {
        FcChar8* path = nullptr;
        FcChar8* got = nullptr;
        // FcFontMatch returns the nearest font even when the family is not installed, so the name
        // it found has to be compared. Only the first family name of the match is looked at,
        // without regard to case.
        bool sameFamily = FcPatternGetString(match, FC_FAMILY, 0, &got) == FcResultMatch &&
                          Lower(reinterpret_cast<const char*>(got)) == Lower(family);
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
            (sameFamily || !exact)) {
            // The path belongs to the match, so it is copied before the pattern is destroyed.
            file = reinterpret_cast<const char*>(path);
        }
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

// Glyphs of one face at one device size. Cached: each glyph is rendered once.
class FreeTypeGlyphs : public GlyphSource {
  public:
    // On failure face_ stays null and the constructor returns normally. Ok must be asked before
    // any other method, since those use face_ without a check. An averageWidth of 0 keeps the
    // face's natural proportions.
    FreeTypeGlyphs(const std::string& file, double pointSize, LONG dpi, bool cached,
                   LONG averageWidth = 0)
        : cached_(cached) {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
            return;
        }
        if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0) {
            face_ = nullptr;
            return;
        }
        // FreeType takes sizes in 1/64 point: 12 points become 768, which at 96 dpi is an em of 16
        // pixels.
        const auto height = static_cast<FT_F26Dot6>(std::lround(pointSize * 64));
        FT_Set_Char_Size(face_, 0, height, static_cast<FT_UInt>(dpi), static_cast<FT_UInt>(dpi));
        // Measured only after the square size is set, because the figure is in pixels at that
        // size. The second call then changes the width alone: for a wanted average of 10 and a
        // natural one of 8 the scale is 1.25, so 12 points give a width of 960 beside a height of
        // 768.
        const double natural = NaturalAverageWidth();
        if (averageWidth > 0 && natural > 0) {
            const double scale = std::clamp(averageWidth / natural, 1.0 / 64, 64.0);
            FT_Set_Char_Size(face_, static_cast<FT_F26Dot6>(std::lround(pointSize * 64 * scale)),
                             height, static_cast<FT_UInt>(dpi), static_cast<FT_UInt>(dpi));
        }
    }
    ~FreeTypeGlyphs() override {
        // The face is released before the library that made it.
        if (face_ != nullptr) {
            FT_Done_Face(face_);
        }
        if (library_ != nullptr) {
            FT_Done_FreeType(library_);
        }
    }
    bool Ok() const { return face_ != nullptr; }

    // FreeType answers 0, the font's missing-glyph image, for a character the face lacks.
    HGLYPH GlyphOf(char32_t ch) override { return FT_Get_Char_Index(face_, ch); }
    const GLYPHBITS* Bits(HGLYPH hg) override {
        const Entry* e = Render(hg);
        return e ? reinterpret_cast<const GLYPHBITS*>(e->record.data()) : nullptr;
    }
    LONG Advance(HGLYPH hg) override {
        const Entry* e = Render(hg);
        return e ? e->advance : 0;
    }
    LONG UnderlineOffset() override {
        // The scaled value is in 1/64 pixel with up as positive, and the result counts downwards.
        // A position of -96 is -1.5 pixels, rounds to -2 and is returned as 2.
        return static_cast<LONG>(-std::lround(
            FT_MulFix(face_->underline_position, face_->size->metrics.y_scale) / 64.0));
    }
    LONG UnderlineThickness() override {
        // At least one pixel, so that a thin underline does not vanish at small sizes.
        return std::max<LONG>(
            1, static_cast<LONG>(std::lround(
                   FT_MulFix(face_->underline_thickness, face_->size->metrics.y_scale) / 64.0)));
    }
    // Adding 63 before the shift rounds up to whole pixels: 848, or 13.25 pixels, gives 14.
    LONG Ascent() override { return static_cast<LONG>((face_->size->metrics.ascender + 63) >> 6); }
    LONG Descent() override {
        // FreeType's descender is normally negative, below the baseline, so it is negated before
        // rounding up: -200 gives 4.
        return static_cast<LONG>((-face_->size->metrics.descender + 63) >> 6);
    }

  private:
    struct Entry {
        std::vector<BYTE> record;
        LONG advance = 0;
    };

    // The face's average character width in pixels at the square size, as
    // the Windows faces state it: the lower-case letters and the blank
    // weighted by their frequency in English text (so a metric-compatible
    // face gives the figure of the face it stands for); the font's own OS/2
    // figure when it lacks one of them.
    double NaturalAverageWidth() {
        // Entries 0 to 25 are the letters a to z and entry 26 is the blank. They add up to 1000,
        // the divisor used below, so a changed weight must keep that total.
        static constexpr int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                             56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
        double sum = 0;
        for (int i = 0; i < 27; ++i) {
            const FT_ULong ch = i < 26 ? static_cast<FT_ULong>('a' + i) : ' ';
            const FT_UInt glyph = FT_Get_Char_Index(face_, ch);
            FT_Fixed advance = 0;
            // One missing character spoils the average, so the sum is made negative to force the
            // OS/2 figure. Unhinted advances keep their fractions, in 1/65536 pixel.
            if (glyph == 0 || FT_Get_Advance(face_, glyph, FT_LOAD_NO_HINTING, &advance) != 0) {
                sum = -1;
                break;
            }
            sum += kWeights[i] * (advance / 65536.0);
        }
        if (sum > 0) {
            return sum / 1000;
        }
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
        if (os2 != nullptr && os2->xAvgCharWidth > 0 && face_->units_per_EM > 0) {
            // From font units to pixels: 1000 units of a 2048-unit em at 16 pixels per em give
            // 7.8125.
            return os2->xAvgCharWidth * double(face_->size->metrics.x_ppem) / face_->units_per_EM;
        }
        // Zero tells the constructor to leave the width unscaled.
        return 0;
    }

    // Loads and renders a glyph and packs it as a record. The result stays valid for the life of
    // the object when cached, since map nodes do not move; otherwise only until the next call.
    // Failures give nullptr and are not remembered, so they are tried again.
    const Entry* Render(HGLYPH hg) {
        if (cached_) {
            auto it = cache_.find(hg);
            if (it != cache_.end()) {
                return &it->second;
            }
        }
        if (FT_Load_Glyph(face_, hg, FT_LOAD_TARGET_MONO) != 0 ||
            FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_MONO) != 0) {
            return nullptr;
        }
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        GlyphImage image;
        // FreeType measures bitmap_top upwards from the baseline while the record's y runs down: a
        // top of 12 becomes -12.
        image.origin = POINTL{slot->bitmap_left, -slot->bitmap_top};
        image.size = SIZEL{static_cast<LONG>(bm.width), static_cast<LONG>(bm.rows)};
        // Rounds 1/64 pixel to the nearest pixel: 544, or 8.5, gives 9.
        image.advance = static_cast<LONG>((slot->advance.x + 32) >> 6);
        // Rows are packed to whole bytes without FreeType's padding, so a glyph 9 pixels wide
        // takes 2 bytes a row.
        const size_t stride = (bm.width + 7) / 8;
        image.bits.resize(stride * bm.rows);
        for (unsigned row = 0; row < bm.rows; ++row) {
            // A negative pitch means the rows are stored bottom up, so the top row is the last one
            // in the buffer.
            const unsigned char* src =
                bm.pitch >= 0 ? bm.buffer + row * static_cast<size_t>(bm.pitch)
                              : bm.buffer + (bm.rows - 1 - row) * static_cast<size_t>(-bm.pitch);
            std::copy(src, src + stride, image.bits.begin() + static_cast<long>(row * stride));
        }
        // The slot is overwritten by the next load, so the bits have to be copied out before
        // returning.
        Entry entry{detail::GlyphRecord(image), image.advance};
        if (!cached_) {
            last_ = std::move(entry);
            return &last_;
        }
        return &cache_.emplace(hg, std::move(entry)).first->second;
    }

    bool cached_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    std::unordered_map<HGLYPH, Entry> cache_;
    Entry last_;
};

} // namespace

FontService& FontService::Instance() {
    static FontService service;
    return service;
}

std::string FontService::FaceFile(std::u16string_view faceName, bool bold, bool italic) {
    std::string name = Narrow(faceName);
    std::string family = name;
    for (const FaceAlias& alias : kAliases) {
        // The last matching alias would win; a name without an alias is looked up unchanged.
        if (Lower(name) == alias.windows) {
            family = alias.family;
        }
    }
    // The exact lookup keeps fontconfig from silently answering with some other family. Only after
    // that fails is the fallback family asked for, where any answer will do.
    std::string file = family.empty() ? std::string() : Match(family, bold, italic, true);
    if (file.empty()) {
        file = Match(kFallbackFamily, bold, italic, false);
    }
    if (file.empty() || !std::filesystem::exists(file)) {
        file = kFallbackFile;
    }
    return file;
}

std::unique_ptr<GlyphSource> FontService::Open(std::u16string_view faceName, double pointSize,
                                               LONG dpi, bool bold, bool italic,
                                               LONG averageWidth) {
    auto source = std::make_unique<FreeTypeGlyphs>(FaceFile(faceName, bold, italic), pointSize, dpi,
                                                   true, averageWidth);
    return source->Ok() ? std::move(source) : nullptr;
}

std::unique_ptr<GlyphSource> FontService::OpenUncached(const std::string& file, double pointSize,
                                                       LONG dpi) {
    // Takes a font file, not a face name, and keeps just the last glyph, so a pointer from Bits
    // ends with the next glyph asked for.
    auto source = std::make_unique<FreeTypeGlyphs>(file, pointSize, dpi, false);
    return source->Ok() ? std::move(source) : nullptr;
}

} // namespace tsengine
