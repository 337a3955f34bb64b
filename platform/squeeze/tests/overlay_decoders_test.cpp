/*
 * Drives the two line decoders, LZRW and M9, through one table so that both must meet the same
 * contract. Each test encodes lines, wraps them with OnePageFile, prepares a SquzLineDecoder with
 * the init function and then pulls one line per call. All progress lives in that record, which the
 * caller owns, so the init must succeed before lines can be read and the calls must come in page
 * order. A failed line call returns FALSE and leaves the line zeroed.
 */
#include "nqsquz.h"

#include "one_page_gdi_file.h"
#include "lzrw.h"
#include "m9.h"

#include <gtest/gtest.h>

#include <string>
#include <memory>

namespace {

using testsupport::Bytes;
using testsupport::OnePageFile;
using testsupport::PatternLines;

constexpr uint16_t kBpl = 40;
constexpr uint16_t kLines = 12;

Bytes Lzrw(const Bytes& src) {
    auto st = std::make_unique<lzrw::CompressState>();
    lzrw::ResetCompressor(*st);
    Bytes out(lzrw::CompressBound(src.size()));
    out.resize(lzrw::Compress(*st, src, out).written);
    return out;
}

// The source must be whole rows of kBpl bytes, since the division that sizes the output drops a
// partial row. The empty seed means that the first row has no row before it.
Bytes M9(const Bytes& src) {
    Bytes out(src.size() / kBpl * m9::RowBound(kBpl));
    out.resize(m9::Encode(src, kBpl, {}, out).written);
    return out;
}

struct Method {
    const char* name;
    uint16_t code;
    Bytes (*encode)(const Bytes&);
    PFN_InitDecoder init;
    PFN_GetOneLine line;
};

// DamagedFilesAreRefused picks "the other method" by comparing with the first entry, so it counts
// on exactly two entries here.
const Method kMethods[] = {
    {"LZRW", GDI_METHOD_LZRW, Lzrw, InitDeLzw, GetOneScanLine},
    {"M9", GDI_METHOD_M9, M9, InitDeMode9, GetOneLineMode9},
};

BOOL Init(const Method& m, SquzLineDecoder* state, const Bytes& file) {
    return m.init(state, file.data(), static_cast<ULONG>(file.size()));
}

// make_unique value-initializes the record, and the tests use one fresh from here as the state
// that was never prepared.
std::unique_ptr<SquzLineDecoder> NewState() {
    return std::make_unique<SquzLineDecoder>();
}

TEST(OverlayDecoders, YieldTheFirstPagesLinesThenBlankLines) {
    // The page's own lines and its 4 blank trailer lines.
    Bytes lines = PatternLines(kLines - 4, kBpl);
    lines.resize(size_t{kLines} * kBpl, 0);
    for (const Method& m : kMethods) {
        for (bool packed : {true, false}) {
            const Bytes file = OnePageFile(m.code, m.encode(lines), kBpl, kLines, packed);
            auto state = NewState();
            ASSERT_TRUE(Init(m, state.get(), file)) << m.name << packed;
            // Three calls go past the last line: they still return TRUE, and the 0xEE fill proves
            // that the zeros are written rather than left over.
            for (size_t y = 0; y < kLines + 3; ++y) {
                Bytes line(kBpl, 0xEE);
                ASSERT_TRUE(m.line(state.get(), line.data(), kBpl)) << m.name << y;
                const Bytes expect =
                    y < kLines ? Bytes(lines.begin() + static_cast<ptrdiff_t>(y * kBpl),
                                       lines.begin() + static_cast<ptrdiff_t>((y + 1) * kBpl))
                               : Bytes(kBpl, 0);
                EXPECT_EQ(line, expect) << m.name << " packed " << packed << " line " << y;
            }
        }
    }
}

TEST(OverlayDecoders, LineLengthOtherThanThePages) {
    const Bytes lines = PatternLines(kLines, kBpl);
    for (const Method& m : kMethods) {
        const Bytes file = OnePageFile(m.code, m.encode(lines), kBpl, kLines, true);
        auto state = NewState();
        ASSERT_TRUE(Init(m, state.get(), file));
        // A 48-byte request gets the 40 bytes of the page's line and 8 zeros.
        Bytes wide(kBpl + 8, 0xEE);
        ASSERT_TRUE(m.line(state.get(), wide.data(), static_cast<ULONG>(wide.size())));
        EXPECT_EQ(Bytes(wide.begin(), wide.begin() + kBpl),
                  Bytes(lines.begin(), lines.begin() + kBpl));
        EXPECT_EQ(Bytes(wide.begin() + kBpl, wide.end()), Bytes(8, 0));
        Bytes narrow(10, 0xEE);
        ASSERT_TRUE(m.line(state.get(), narrow.data(), 10));
        EXPECT_EQ(narrow, Bytes(lines.begin() + kBpl, lines.begin() + kBpl + 10)) << m.name;
        Bytes third(kBpl);
        ASSERT_TRUE(m.line(state.get(), third.data(), kBpl));
        EXPECT_EQ(third, Bytes(lines.begin() + 2 * kBpl, lines.begin() + 3 * kBpl)) << m.name;
    }
}

// Damaged files are refused at the start, without reading past the view.
TEST(OverlayDecoders, DamagedFilesAreRefused) {
    const Bytes lines = PatternLines(kLines, kBpl);
    for (const Method& m : kMethods) {
        const Bytes good = OnePageFile(m.code, m.encode(lines), kBpl, kLines, true);
        // Patches a copy, so each case differs from the good file in one field. For a width of 2
        // the memcpy takes the low half of the value, which holds on a little-endian machine.
        auto with = [&](size_t off, uint32_t value, size_t width) {
            Bytes f = good;
            std::memcpy(f.data() + off, &value, width);
            return f;
        };
        // The offsets are fixed by the layout OnePageFile writes and must change with it. The
        // large values also test the arithmetic: 0xFFFFFFF0 plus 16 is 0 in 32 bits, so a sum of
        // offset and length can wrap to a small number. The block case starts inside the file, 10
        // bytes before its end, so checking the start alone would not refuse it.
        const struct {
            std::string name;
            Bytes file;
        } cases[] = {
            {"data cut short", Bytes(good.begin(), good.end() - 1)},
            {"only the header", Bytes(good.begin(), good.begin() + 544)},
            {"no magic", with(38, 0, 4)},
            {"index past the end", with(22, 0x7FFFFFF0, 4)},
            {"block past the end", with(544, static_cast<uint32_t>(good.size() - 10), 4)},
            {"no block", with(544, 0, 4)},
            {"data offset past the end", with(944 + 4, 0xFFFFFFF0, 4)},
            {"data length past the end", with(944, 0xFFFFFFFF, 4)},
            {"no lines", with(944 + 10, 0, 2)},
            {"no line length", with(944 + 8, 0, 2)},
            {"line longer than a decoder serves", with(944 + 8, SQUZ_LINE_MAX + 1, 2)},
            {"other method",
             with(16, m.code == GDI_METHOD_LZRW ? GDI_METHOD_M9 : GDI_METHOD_LZRW, 2)},
        };
        for (const auto& c : cases) {
            auto state = NewState();
            EXPECT_FALSE(Init(m, state.get(), c.file)) << m.name << ": " << c.name;
            Bytes line(kBpl, 0xEE);
            // A caller that ignores the failed init still gets FALSE and a blank line, not stale
            // bytes.
            EXPECT_FALSE(m.line(state.get(), line.data(), kBpl)) << m.name << ": " << c.name;
            EXPECT_EQ(line, Bytes(kBpl, 0)) << m.name << ": " << c.name;
        }
        auto state = NewState();
        EXPECT_FALSE(m.init(state.get(), nullptr, 0));
        EXPECT_FALSE(m.init(nullptr, good.data(), static_cast<ULONG>(good.size())));
        // A record that was never prepared, or prepared for the other method.
        Bytes line(kBpl, 0xEE);
        EXPECT_FALSE(m.line(NewState().get(), line.data(), kBpl));
        auto other = NewState();
        // The record is validly prepared, but by the other method's init, so the line function has
        // to tell from the record whose it is.
        const Method& o = &m == &kMethods[0] ? kMethods[1] : kMethods[0];
        ASSERT_TRUE(Init(o, other.get(), OnePageFile(o.code, o.encode(lines), kBpl, kLines, true)));
        EXPECT_FALSE(m.line(other.get(), line.data(), kBpl)) << m.name;
    }
}

// Page data cut inside an item (with the length to match) fail when the
// decoder reaches the cut, and keep failing.
TEST(OverlayDecoders, TruncatedPageDataFailCleanly) {
    const Bytes lines = PatternLines(kLines, kBpl);
    for (const Method& m : kMethods) {
        Bytes data = m.encode(lines);
        data.resize(data.size() / 2);
        // M9: cut inside a row whatever the cut; LZRW: end inside a copy item.
        if (m.code == GDI_METHOD_LZRW) {
            // The control word 0x0002 marks item 0 as a literal, the 9, and item 1 as a copy. 5 <<
            // 2 gives that copy a length of 5, but its second byte is missing, so only one byte
            // decodes before the cut, far short of a 40-byte line.
            data = {0x02, 0x00, 9, 5 << 2};
        } else if (!data.empty() && data.back() == 0x00) {
            // A half that ends in 0x00 may stop just at the end of a row; one more byte opens a
            // row that cannot be finished.
            data.push_back(0x85);
        }
        // The file is built after the cut, so its recorded length matches the data and the init
        // succeeds; the damage shows only while decoding.
        const Bytes file = OnePageFile(m.code, data, kBpl, kLines, true);
        auto state = NewState();
        ASSERT_TRUE(Init(m, state.get(), file)) << m.name;
        bool failed = false;
        for (int y = 0; y < kLines && !failed; ++y) {
            Bytes line(kBpl, 0xEE);
            failed = !m.line(state.get(), line.data(), kBpl);
            if (failed) {
                EXPECT_EQ(line, Bytes(kBpl, 0)) << m.name;
            }
        }
        EXPECT_TRUE(failed) << m.name;
        // The failure has to stick: a further call must not pick up again behind the cut.
        Bytes line(kBpl);
        EXPECT_FALSE(m.line(state.get(), line.data(), kBpl)) << m.name;
    }
}

// Two decoders on one thread, taken in turn, each go on where they were.
TEST(OverlayDecoders, StateBelongsToTheCaller) {
    const Bytes lines = PatternLines(kLines, kBpl);
    // Every byte is 0x5A, so anything that leaks in from the pattern page shows at once.
    const Bytes other = Bytes(size_t{kLines} * kBpl, 0x5A);
    for (const Method& m : kMethods) {
        const Bytes fileA = OnePageFile(m.code, m.encode(lines), kBpl, kLines, true);
        const Bytes fileB = OnePageFile(m.code, m.encode(other), kBpl, kLines, false);
        auto a = NewState();
        auto b = NewState();
        ASSERT_TRUE(Init(m, a.get(), fileA));
        ASSERT_TRUE(Init(m, b.get(), fileB));
        // The calls alternate line by line, so a position or previous row shared between the
        // decoders would spoil the very next line.
        for (size_t y = 0; y < kLines; ++y) {
            Bytes lineA(kBpl);
            Bytes lineB(kBpl);
            ASSERT_TRUE(m.line(a.get(), lineA.data(), kBpl));
            ASSERT_TRUE(m.line(b.get(), lineB.data(), kBpl));
            EXPECT_EQ(lineA, Bytes(lines.begin() + static_cast<ptrdiff_t>(y * kBpl),
                                   lines.begin() + static_cast<ptrdiff_t>((y + 1) * kBpl)))
                << m.name << y;
            EXPECT_EQ(lineB, Bytes(kBpl, 0x5A)) << m.name << y;
        }
    }
}

} // namespace
