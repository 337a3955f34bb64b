// Parses resource sources into module entries.
#include "compiler.h"

#include "bmp_file.h"
#include "lexer.h"
#include "symbols.h"

#include <fstream>
#include <iterator>

namespace tsrc {

namespace fs = std::filesystem;
using tsres::ResId;

namespace {

// Used only when a dialog has no STYLE line; a STYLE line replaces it as a whole.
constexpr uint32_t kDefaultDialogStyle = 0x80880000; // WS_POPUP | WS_BORDER | WS_SYSMENU
constexpr uint32_t kWsCaption = 0x00C00000;
constexpr uint32_t kDsSetFont = 0x40;
constexpr uint32_t kDefaultControlStyle = 0x50000000; // WS_CHILD | WS_VISIBLE

// Thrown anywhere in the parser and caught in SourceParser::Run(), so the first error ends the
// parse of that source.
struct ParseError {
    int line;
    std::string message;
};

// Keeps ASCII and turns every other UTF-16 unit into '?', so a surrogate pair becomes two of them.
std::string Utf8(std::u16string_view s) {
    std::string out;
    for (char16_t c : s)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

std::string DescribeName(const ResId& id) {
    return id.IsInt() ? std::to_string(id.id) : "\"" + Utf8(id.name) + "\"";
}

// What both image forms, .bmp file and pixel grid, are reduced to before they are stored. Both
// members are packed DIBs of the same width and height; a mask pixel of 1 marks a transparent one.
struct Image {
    std::vector<std::byte> color;
    std::vector<std::byte> mask; // empty: no transparent pixels
    int32_t width = 0;
    int32_t height = 0;
};

// Recursive descent parser for one source with a single token of lookahead in cur_. Statement()
// picks a method by keyword; that method reads its operands, encodes them and stores the entry
// through Add(). Strings are the exception: they gather in the Compiler until Finish(). All
// sources share one Compiler, so duplicates are found across files as well.
class SourceParser {
  public:
    // The lexer keeps only a view, so text must outlive the parser. cur_ holds no real token until
    // Run() makes the first Advance().
    SourceParser(Compiler& c, std::string file, fs::path base, std::string_view text)
        : c_(c), file_(std::move(file)), base_(std::move(base)), lex_(text) {}

    // Entries stored before an error stay in the writer, which does no harm to the result: the
    // recorded error makes Compiler::Finish() return an empty module.
    bool Run() {
        try {
            Advance();
            while (cur_.kind != Tok::End)
                Statement();
            return true;
        } catch (const ParseError& e) {
            c_.Error(file_, e.line, e.message);
            return false;
        }
    }

  private:
    // Reports the line of the current token. Once the faulty token has been consumed, use FailAt()
    // with a line saved earlier, since cur_ may already be on a later line.
    [[noreturn]] void Fail(const std::string& message) { throw ParseError{cur_.line, message}; }
    [[noreturn]] void FailAt(int line, const std::string& message) {
        throw ParseError{line, message};
    }

    // Lexer errors become ParseErrors here, so no other method has to deal with an Error token.
    void Advance() {
        cur_ = lex_.Next();
        if (cur_.kind == Tok::Error)
            throw ParseError{cur_.line, cur_.ident};
    }
    bool IsPunct(char p) const { return cur_.kind == Tok::Punct && cur_.punct == p; }
    bool IsWord(std::string_view w) const { return cur_.kind == Tok::Ident && cur_.ident == w; }
    // The Accept methods consume the token only on a match, so a chain of them can try
    // alternatives; the Expect form fails instead.
    bool AcceptPunct(char p) {
        if (!IsPunct(p))
            return false;
        Advance();
        return true;
    }
    bool AcceptWord(std::string_view w) {
        if (!IsWord(w))
            return false;
        Advance();
        return true;
    }
    std::string Describe() const {
        switch (cur_.kind) {
        case Tok::End:
            return "end of file";
        case Tok::Number:
            return "number " + std::to_string(cur_.number);
        case Tok::String:
            return "string \"" + Utf8(cur_.text) + "\"";
        case Tok::Ident:
            return "'" + cur_.ident + "'";
        case Tok::Punct:
            return std::string("'") + cur_.punct + "'";
        default:
            return "error";
        }
    }
    void Expect(char p) {
        if (!AcceptPunct(p))
            Fail(std::string("expected '") + p + "', found " + Describe());
    }

    // A text; adjacent string literals are joined.
    std::u16string String() {
        std::u16string s = OneString();
        while (cur_.kind == Tok::String)
            s += OneString();
        return s;
    }
    // A name or file name: one literal.
    std::u16string OneString() {
        if (cur_.kind != Tok::String)
            Fail("expected a string, found " + Describe());
        // The text must be moved out before Advance(), which overwrites cur_.
        std::u16string s = std::move(cur_.text);
        Advance();
        return s;
    }

    // The operand level of Expr(): a number, a known symbol, a negated operand or a parenthesized
    // expression. The minus applies to one operand only, so -1 | 4 is (-1) | 4.
    int64_t Primary() {
        if (cur_.kind == Tok::Number) {
            const int64_t v = cur_.number;
            Advance();
            return v;
        }
        if (cur_.kind == Tok::Ident) {
            auto v = LookupSymbol(cur_.ident);
            if (!v)
                Fail("unknown name '" + cur_.ident + "'");
            Advance();
            return *v;
        }
        if (AcceptPunct('-'))
            return -Primary();
        if (AcceptPunct('(')) {
            // The inner expression starts again from 0, not from the caller's default flags, so
            // NOT (A | B) clears exactly the bits of A and B.
            const int64_t v = Expr();
            Expect(')');
            return v;
        }
        Fail("expected a number, found " + Describe());
    }

    // term { '|' term }, a term being [NOT] primary; NOT clears its bits from
    // what came before (and from `initial`, the default flags).
    int64_t Expr(int64_t initial = 0) {
        // Terms apply from left to right. With the control default 0x50000000, "NOT WS_VISIBLE |
        // 0x10000" first clears 0x10000000, leaving 0x40000000, and then gives 0x40010000. Put
        // after a term that sets the same bits, NOT removes them; put before it, it has no effect
        // on them.
        int64_t v = initial;
        do {
            const bool clear = AcceptWord("NOT");
            const int64_t t = Primary();
            v = clear ? (v & ~t) : (v | t);
        } while (AcceptPunct('|'));
        return v;
    }

    // Evaluates an expression and checks it against both bounds, inclusive. The narrowing casts in
    // the callers rely on this check. The line is saved first, because the expression may run on
    // to later lines.
    int64_t Ranged(int64_t lo, int64_t hi, const char* what) {
        const int line = cur_.line;
        const int64_t v = Expr();
        if (v < lo || v > hi)
            FailAt(line, std::string(what) + " " + std::to_string(v) + " out of range " +
                             std::to_string(lo) + ".." + std::to_string(hi));
        return v;
    }
    // Accepts the signed and the unsigned spelling of a 32-bit value: -1 and 0xFFFFFFFF both give
    // 0xFFFFFFFF.
    uint32_t U32(const char* what) {
        return static_cast<uint32_t>(Ranged(INT32_MIN, UINT32_MAX, what) & 0xFFFFFFFF);
    }
    int16_t I16(const char* what) { return static_cast<int16_t>(Ranged(-32768, 32767, what)); }

    // A resource is named by a string or by an integer from 1 to 65535; 0 is refused. The integer
    // may be a full expression.
    ResId Name() {
        if (cur_.kind == Tok::String) {
            const int line = cur_.line;
            std::u16string s = OneString();
            if (s.empty() || s.size() > tsres::kMaxNameLength)
                FailAt(line, "resource name must have 1 to 256 characters");
            return ResId::Str(std::move(s));
        }
        return ResId::Int(static_cast<uint16_t>(Ranged(1, 0xFFFF, "resource id")));
    }

    // The writer refuses a second entry of the same type and name, and that is reported at the
    // line of the statement, which callers pass in because cur_ is past the statement by now.
    void Add(uint16_t type, const char* typeName, const ResId& name, int line,
             std::vector<std::byte> data) {
        if (!c_.Writer().Add(ResId::Int(type), name, std::move(data)))
            FailAt(line, std::string("duplicate ") + typeName + " " + DescribeName(name));
    }

    // The path is taken relative to the folder of the source; an absolute name replaces that
    // folder, as the path operator / does. The file becomes a dependency only once it has been
    // opened.
    std::vector<std::byte> ReadFile(const std::u16string& name, int line) {
        const fs::path p = base_ / fs::path(Utf8(name));
        std::ifstream in(p, std::ios::binary);
        if (!in)
            FailAt(line, "cannot read " + p.string());
        std::vector<char> raw((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        c_.AddDependency(p);
        std::vector<std::byte> out(raw.size());
        for (size_t i = 0; i < raw.size(); ++i)
            out[i] = static_cast<std::byte>(raw[i]);
        return out;
    }

    void Statement() {
        // Line and keyword are saved before Advance() replaces cur_. The keyword is matched
        // exactly, so lower case is an unknown statement.
        const int line = cur_.line;
        if (cur_.kind != Tok::Ident)
            Fail("expected a statement, found " + Describe());
        const std::string word = cur_.ident;
        Advance();
        if (word == "STRINGTABLE")
            StringTable();
        else if (word == "RCDATA")
            RcData(line);
        else if (word == "BITMAP")
            Bitmap(line);
        else if (word == "ICON" || word == "CURSOR")
            Cursor(line, word == "CURSOR");
        else if (word == "DIALOG")
            Dialog(line);
        else if (word == "MENU")
            Menu(line);
        else if (word == "ACCELERATORS")
            Accelerators(line);
        else
            FailAt(line, "unknown statement '" + word + "'");
    }

    // Only collects the texts. The map in the Compiler is shared by all sources, so several tables
    // merge into one and an id defined twice is caught even across files, with the place of the
    // first definition in the message.
    void StringTable() {
        Expect('{');
        while (!AcceptPunct('}')) {
            const int line = cur_.line;
            const auto id = static_cast<uint16_t>(Ranged(0, 0xFFFF, "string id"));
            // The comma between id and text is optional.
            AcceptPunct(',');
            std::u16string text = String();
            // Counts UTF-16 units after adjacent literals have been joined.
            if (text.size() > 0xFFFF)
                FailAt(line, "string too long");
            auto& strings = c_.Strings();
            if (auto it = strings.find(id); it != strings.end())
                FailAt(line, "string " + std::to_string(id) + " already defined at " +
                                 it->second.file + ":" + std::to_string(it->second.line));
            strings[id] = Compiler::StringDef{std::move(text), file_, line};
        }
    }

    // The data is either the raw content of a named file or a list of 16-bit words in braces. An
    // empty list is accepted and gives an entry of zero bytes.
    void RcData(int line) {
        const ResId name = Name();
        std::vector<std::byte> data;
        if (cur_.kind == Tok::String) {
            const int fileLine = cur_.line;
            data = ReadFile(OneString(), fileLine);
        } else {
            Expect('{');
            while (!AcceptPunct('}')) {
                // Commas are skipped wherever they stand, so they may be left out, doubled or
                // trailing.
                if (AcceptPunct(','))
                    continue;
                // Signed and unsigned words are both accepted and stored low byte first: 0x1234
                // becomes 34 12 and -1 becomes FF FF.
                const auto v = static_cast<uint16_t>(Ranged(-32768, 0xFFFF, "word") & 0xFFFF);
                data.push_back(static_cast<std::byte>(v & 0xFF));
                data.push_back(static_cast<std::byte>(v >> 8));
            }
        }
        Add(tsres::kTypeRcData, "RCDATA", name, line, std::move(data));
    }

    // Without allowTransparent the word TRANSPARENT is left unread, and Statement() then rejects
    // it as an unknown statement.
    Image ImageFromFile(bool allowTransparent) {
        const int line = cur_.line;
        Image img;
        std::string error;
        auto dib = DibFromBmpFile(ReadFile(OneString(), line), error);
        if (!dib)
            FailAt(line, error);
        img.color = std::move(*dib);
        // The result is used unchecked because DibFromBmpFile() returns a DIB only after the same
        // parse has succeeded on it.
        auto parsed = tsres::ParseDib(img.color);
        img.width = parsed->width;
        img.height = parsed->height;
        if (allowTransparent && AcceptWord("TRANSPARENT")) {
            const auto key = static_cast<uint32_t>(Ranged(0, 0xFFFFFF, "colour"));
            // The source writes colours as 0xRRGGBB, while Pixel() is compared with red in the low
            // byte, so the outer bytes are swapped: 0xFF8000 becomes 0x0080FF.
            const uint32_t bgr = ((key & 0xFF) << 16) | (key & 0xFF00) | ((key >> 16) & 0xFF);
            std::vector<uint8_t> mask(static_cast<size_t>(img.width) * img.height);
            for (int32_t y = 0; y < img.height; ++y)
                for (int32_t x = 0; x < img.width; ++x)
                    mask[static_cast<size_t>(y) * img.width + x] = parsed->Pixel(x, y) == bgr;
            // Index 0 is black and index 1 white, so transparent pixels are white in the mask.
            const uint32_t bw[] = {0x000000, 0xFFFFFF};
            img.mask = tsres::EncodeIndexedDib(img.width, img.height, bw, mask);
        }
        return img;
    }

    // { COLOR "c" 0xRRGGBB ... [TRANSPARENT "c"] ROW "..." ... }
    Image ImageFromGrid(bool allowTransparent) {
        // Kept for errors that show up only after the whole grid has been read, when cur_ is past
        // the closing brace.
        const int open = cur_.line;
        Expect('{');
        std::vector<std::pair<char16_t, uint32_t>> palette;
        std::optional<char16_t> transparent;
        std::vector<std::u16string> rows;
        // The length is counted in UTF-16 units, so a character outside the basic plane, which
        // takes two, is refused.
        auto oneChar = [this](const char* what) {
            const int line = cur_.line;
            std::u16string s = OneString();
            if (s.size() != 1)
                FailAt(line, std::string(what) + " takes a one-character string");
            return s[0];
        };
        while (!AcceptPunct('}')) {
            const int line = cur_.line;
            if (AcceptWord("COLOR")) {
                const char16_t ch = oneChar("COLOR");
                const auto rgb = static_cast<uint32_t>(Ranged(0, 0xFFFFFF, "colour"));
                for (auto& [c, v] : palette)
                    if (c == ch)
                        FailAt(line, "colour character defined twice");
                // Keeps every palette index within the uint8_t that is stored per pixel.
                if (palette.size() == 256)
                    FailAt(line, "more than 256 colours");
                palette.emplace_back(ch, rgb);
            } else if (AcceptWord("TRANSPARENT")) {
                if (!allowTransparent)
                    FailAt(line, "TRANSPARENT is only for icons and cursors");
                transparent = oneChar("TRANSPARENT");
            } else if (AcceptWord("ROW")) {
                std::u16string row = OneString();
                // The first row sets the width, and the others must match it; the pixel count is
                // then exactly width times height.
                if (row.empty() || (!rows.empty() && row.size() != rows[0].size()))
                    FailAt(line, "rows must be non-empty and of equal length");
                // Tested before the row is added, so the largest grid is 4096 by 4096.
                if (row.size() > 4096 || rows.size() >= 4096)
                    FailAt(line, "image too large");
                rows.push_back(std::move(row));
            } else {
                Fail("expected COLOR, TRANSPARENT or ROW, found " + Describe());
            }
        }
        if (rows.empty())
            FailAt(open, "image has no ROW");
        Image img;
        img.width = static_cast<int32_t>(rows[0].size());
        img.height = static_cast<int32_t>(rows.size());
        std::vector<uint8_t> indices, mask;
        bool anyTransparent = false;
        // Pixels are resolved only now, so COLOR and TRANSPARENT lines may also follow the rows
        // that use them.
        for (const auto& row : rows) {
            for (char16_t ch : row) {
                // Tested before the palette, so a character that is both transparent and a COLOR
                // counts as transparent. Its colour index is 0, merely to keep the index valid.
                if (transparent && ch == *transparent) {
                    indices.push_back(0);
                    mask.push_back(1);
                    anyTransparent = true;
                    continue;
                }
                // The index is the position of the COLOR line: the third one defined has index 2.
                size_t i = 0;
                while (i < palette.size() && palette[i].first != ch)
                    ++i;
                if (i == palette.size())
                    FailAt(open, "pixel '" + Utf8(std::u16string(1, ch)) + "' has no COLOR");
                indices.push_back(static_cast<uint8_t>(i));
                mask.push_back(0);
            }
        }
        std::vector<uint32_t> colors;
        for (auto& [c, v] : palette)
            colors.push_back(v);
        // A grid of transparent pixels only may have no COLOR at all; one black entry gives their
        // index 0 something to refer to.
        if (colors.empty())
            colors.push_back(0);
        img.color = tsres::EncodeIndexedDib(img.width, img.height, colors, indices);
        // A TRANSPARENT character that occurs in no row leaves the mask empty.
        if (anyTransparent) {
            const uint32_t bw[] = {0x000000, 0xFFFFFF};
            img.mask = tsres::EncodeIndexedDib(img.width, img.height, bw, mask);
        }
        return img;
    }

    // The first token decides between the two forms, and both return the same Image, so callers
    // need not know which one was used.
    Image ParseImage(bool allowTransparent) {
        if (cur_.kind == Tok::String)
            return ImageFromFile(allowTransparent);
        if (IsPunct('{'))
            return ImageFromGrid(allowTransparent);
        Fail("expected a .bmp file name or a pixel grid, found " + Describe());
    }

    void Bitmap(int line) {
        const ResId name = Name();
        Image img = ParseImage(false);
        Add(tsres::kTypeBitmap, "BITMAP", name, line, std::move(img.color));
    }

    // Serves ICON and CURSOR, which share one encoding and differ in type and hot spot.
    void Cursor(int line, bool cursor) {
        const ResId name = Name();
        Image img = ParseImage(true);
        // An icon has its hot spot in the middle, 16,16 for a 32 by 32 image. A cursor starts from
        // 0,0 and may move it with HOTSPOT, which an icon does not accept.
        uint16_t hx = static_cast<uint16_t>(img.width / 2),
                 hy = static_cast<uint16_t>(img.height / 2);
        if (cursor) {
            hx = hy = 0;
            if (AcceptWord("HOTSPOT")) {
                const int hl = cur_.line;
                hx = static_cast<uint16_t>(Ranged(0, 0xFFFF, "hot spot"));
                Expect(',');
                hy = static_cast<uint16_t>(Ranged(0, 0xFFFF, "hot spot"));
                // Coordinates count from 0, so in an image 32 wide the last valid column is 31.
                if (hx >= img.width || hy >= img.height)
                    FailAt(hl, "hot spot outside the image");
            }
        }
        Add(cursor ? tsres::kTypeGroupCursor : tsres::kTypeGroupIcon, cursor ? "CURSOR" : "ICON",
            name, line, tsres::EncodeCursorImage(hx, hy, img.color, img.mask));
    }

    // Position and size come first in fixed order; the lines in braces may come in any order. A
    // repeated STYLE, EXSTYLE, CAPTION or FONT line overrides the earlier one, while CONTROL lines
    // add up in source order.
    void Dialog(int line) {
        const ResId name = Name();
        tsres::DialogTemplate d;
        d.x = I16("x");
        Expect(',');
        d.y = I16("y");
        Expect(',');
        d.cx = I16("width");
        Expect(',');
        d.cy = I16("height");
        // Stays empty without a STYLE line, which tells an absent style from an explicit STYLE 0.
        std::optional<uint32_t> style;
        bool caption = false;
        Expect('{');
        while (!AcceptPunct('}')) {
            if (AcceptWord("STYLE")) {
                style = U32("style");
            } else if (AcceptWord("EXSTYLE")) {
                d.exStyle = U32("extended style");
            } else if (AcceptWord("CAPTION")) {
                d.caption = String();
                caption = true;
            } else if (AcceptWord("FONT")) {
                d.fontSize = static_cast<uint16_t>(Ranged(1, 0xFFFF, "font size"));
                Expect(',');
                d.fontFace = String();
            } else if (AcceptWord("CONTROL")) {
                d.controls.push_back(Control());
            } else {
                Fail("expected STYLE, EXSTYLE, CAPTION, FONT or CONTROL, found " + Describe());
            }
        }
        // The style is put together after the closing brace, so the order of the lines does not
        // matter. CAPTION and FONT add their bits even to an explicit style: without STYLE, a
        // dialog with both gets 0x80880000 | 0x00C00000 | 0x40 = 0x80C80040.
        d.style = style.value_or(kDefaultDialogStyle);
        if (caption)
            d.style |= kWsCaption;
        // The size is at least 1 when a FONT line was read, so 0 means there was none.
        if (d.fontSize != 0)
            d.style |= kDsSetFont;
        if (d.controls.size() > 0xFFFF)
            FailAt(line, "too many controls");
        Add(tsres::kTypeDialog, "DIALOG", name, line, tsres::EncodeDialog(d));
    }

    // CONTROL text, id, class, style, x, y, cx, cy [, exstyle]
    tsres::DialogControl Control() {
        tsres::DialogControl c;
        // A string is the text itself; anything else is read as the id of a resource.
        if (cur_.kind == Tok::String)
            c.text = String();
        else
            c.textId = static_cast<uint16_t>(Ranged(1, 0xFFFF, "resource id"));
        Expect(',');
        c.id = U32("control id");
        Expect(',');
        c.className = OneString();
        if (c.className.empty())
            Fail("control class must not be empty");
        Expect(',');
        const int line = cur_.line;
        // Starts from the default flags, so the source only lists additions, and a hidden control
        // needs NOT WS_VISIBLE. Ranged() cannot pass on a start value, which is why the range is
        // checked by hand below.
        const int64_t style = Expr(kDefaultControlStyle);
        if (style < INT32_MIN || style > UINT32_MAX)
            FailAt(line, "style out of range");
        c.style = static_cast<uint32_t>(style & 0xFFFFFFFF);
        Expect(',');
        c.x = I16("x");
        Expect(',');
        c.y = I16("y");
        Expect(',');
        c.cx = I16("width");
        Expect(',');
        c.cy = I16("height");
        // The extended style is the only optional operand, and a comma after the height announces
        // it.
        if (AcceptPunct(','))
            c.exStyle = U32("extended style");
        return c;
    }

    // Reads the options after a menu entry. Each comma must be followed by a known option, so a
    // trailing comma is an error; with no comma the flags are 0.
    uint16_t MenuFlags() {
        uint16_t flags = 0;
        while (AcceptPunct(',')) {
            if (AcceptWord("GRAYED"))
                flags |= tsres::kMenuGrayed;
            else if (AcceptWord("INACTIVE"))
                flags |= tsres::kMenuDisabled;
            else if (AcceptWord("CHECKED"))
                flags |= tsres::kMenuChecked;
            else if (AcceptWord("MENUBREAK"))
                flags |= tsres::kMenuBreak;
            else if (AcceptWord("MENUBARBREAK"))
                flags |= tsres::kMenuBarBreak;
            else if (AcceptWord("HELP"))
                flags |= tsres::kMenuHelp;
            else
                Fail("expected a menu option, found " + Describe());
        }
        return flags;
    }

    // Reads one brace level into out and calls itself for each POPUP, whose entries go into the
    // item's own children before the item is appended.
    void MenuItems(std::vector<tsres::MenuItem>& out, unsigned depth) {
        const int open = cur_.line;
        Expect('{');
        // Checked before any entry of the level is read, which also bounds the recursion. Menu()
        // starts at depth 1, so the outermost braces count as a level.
        if (depth > tsres::kMaxMenuDepth)
            FailAt(open, "menus nest at most " + std::to_string(tsres::kMaxMenuDepth) + " deep");
        while (!AcceptPunct('}')) {
            tsres::MenuItem item;
            if (AcceptWord("MENUITEM")) {
                // A separator takes neither text, id nor options.
                if (AcceptWord("SEPARATOR")) {
                    item.flags = tsres::kMenuSeparator;
                } else {
                    item.text = String();
                    Expect(',');
                    item.id = U32("command id");
                    item.flags = MenuFlags();
                }
            } else if (AcceptWord("POPUP")) {
                item.text = String();
                // The popup flag is set here and cannot be written as an option. A popup has no
                // command id in the source.
                item.flags = static_cast<uint16_t>(MenuFlags() | tsres::kMenuPopup);
                MenuItems(item.children, depth + 1);
            } else {
                Fail("expected MENUITEM or POPUP, found " + Describe());
            }
            // Limits each level on its own to 65535 entries, not the menu as a whole.
            if (out.size() == 0xFFFF)
                Fail("too many menu items");
            out.push_back(std::move(item));
        }
    }

    void Menu(int line) {
        const ResId name = Name();
        tsres::MenuTemplate m;
        MenuItems(m.items, 1);
        Add(tsres::kTypeMenu, "MENU", name, line, tsres::EncodeMenu(m));
    }

    // key, command [, VIRTKEY | ASCII | NOINVERT | SHIFT | CONTROL | ALT]...
    void Accelerators(int line) {
        const ResId name = Name();
        std::vector<tsres::Accel> table;
        Expect('{');
        while (!AcceptPunct('}')) {
            const int entryLine = cur_.line;
            tsres::Accel a;
            std::u16string keyText;
            bool virtKey = false, ascii = false;
            if (cur_.kind == Tok::String) {
                keyText = OneString();
                // Caret notation gives a control character: "^c" is raised to 'C' (67), and 67 -
                // 64 is 3. The range from '@' to '_' covers the codes 0 to 31.
                if (keyText.size() == 2 && keyText[0] == u'^') {
                    const char16_t ch = keyText[1] >= u'a' && keyText[1] <= u'z'
                                            ? static_cast<char16_t>(keyText[1] - 32)
                                            : keyText[1];
                    if (ch < u'@' || ch > u'_')
                        FailAt(entryLine, "bad control key");
                    a.key = static_cast<uint16_t>(ch - u'@');
                } else if (keyText.size() == 1) {
                    a.key = keyText[0];
                } else {
                    FailAt(entryLine, "an accelerator key is one character or ^ and a letter");
                }
            } else {
                // Must look at the token before Ranged() consumes it. A key that begins with a
                // virtual key symbol implies VIRTKEY; a plain number needs the option written out.
                virtKey = cur_.kind == Tok::Ident && IsVirtualKeySymbol(cur_.ident);
                a.key = static_cast<uint16_t>(Ranged(0, 0xFFFF, "key"));
            }
            Expect(',');
            a.cmd = static_cast<uint16_t>(Ranged(0, 0xFFFF, "command id"));
            // Options may come in any order, so the checks on how they combine wait until the list
            // has ended.
            while (AcceptPunct(',')) {
                if (AcceptWord("VIRTKEY"))
                    virtKey = true;
                else if (AcceptWord("ASCII"))
                    ascii = true;
                else if (AcceptWord("NOINVERT"))
                    a.flags |= tsres::kAccelNoInvert;
                else if (AcceptWord("SHIFT"))
                    a.flags |= tsres::kAccelShift;
                else if (AcceptWord("CONTROL"))
                    a.flags |= tsres::kAccelControl;
                else if (AcceptWord("ALT"))
                    a.flags |= tsres::kAccelAlt;
                else
                    Fail("expected an accelerator option, found " + Describe());
            }
            // ASCII sets no flag; it only conflicts with VIRTKEY, including the one implied by a
            // key symbol.
            if (virtKey && ascii)
                FailAt(entryLine, "VIRTKEY and ASCII together");
            if (virtKey) {
                // Length 2 can only be a caret key here, since other strings of that length were
                // refused above.
                if (keyText.size() == 2)
                    FailAt(entryLine, "a ^ key is not a virtual key");
                // A letter in quotes names its key; a number or symbol is the key itself
                // (VK_F5 is 0x74, which is no 't').
                if (keyText.size() == 1 && a.key >= u'a' && a.key <= u'z')
                    a.key = static_cast<uint16_t>(a.key - 32);
                a.flags |= tsres::kAccelVirtKey;
            }
            table.push_back(a);
        }
        Add(tsres::kTypeAccelerator, "ACCELERATORS", name, line, tsres::EncodeAccelerators(table));
    }

    Compiler& c_;
    std::string file_;
    fs::path base_;
    Lexer lex_;
    Token cur_;
};

} // namespace

// Only records the error; any recorded error makes Finish() return an empty module.
void Compiler::Error(const std::string& file, int line, std::string message) {
    errors_.push_back(Diagnostic{file, line, std::move(message)});
}

// The parser lives only for this call, so the view of text is not kept afterwards. What it parsed
// stays in the writer and the string map.
bool Compiler::AddText(std::string_view text, const std::string& fileName,
                       const fs::path& baseDir) {
    return SourceParser(*this, fileName, baseDir, text).Run();
}

bool Compiler::AddFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Error(path.string(), 0, "cannot read the source file");
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Recorded before parsing, so a source with errors is a dependency too.
    deps_.push_back(path);
    return AddText(text, path.string(), path.parent_path());
}

// Strings go into the writer only here, since any source may still add to them. Callers must look
// at Errors() afterwards, because both steps below can add one.
std::vector<std::byte> Compiler::Finish() {
    if (!errors_.empty())
        return {};
    std::vector<std::pair<uint16_t, std::u16string>> strings;
    // The map is ordered, so the strings are handed over by ascending id, whatever their order in
    // the sources.
    for (auto& [id, def] : strings_)
        strings.emplace_back(id, def.text);
    if (!tsres::AddStringTable(writer_, strings)) {
        Error("", 0, "string table conflicts with another resource");
        return {};
    }
    std::vector<std::byte> out = writer_.Finish();
    std::string why;
    // Reads the finished bytes back with the module parser and validates the entries, so a module
    // that fails this is reported here and not returned.
    auto parsed = tsres::ResourceFile::Parse(out, &why);
    if (!parsed || !tsres::ValidateEntries(*parsed, &why)) {
        Error("", 0, "internal error: the module does not read back: " + why);
        return {};
    }
    return out;
}

} // namespace tsrc
