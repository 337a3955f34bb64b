/*
 * Pins the byte layout of the GDI page file records and the behaviour of the functions that
 * recognise, load and convert their headers. FilledNtHeader and the hand-written PackedImage
 * describe one document in the two header forms, and the conversion, recognition and loading tests
 * use them as input or expected result. The images carry literal offsets and values, so a moved
 * field shows up as a differing byte. A change to the header fields must be made in both helpers
 * and in the NT image of the first test.
 */
#include "gdi_file.h"

#include "golden_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using golden::Bytes;
using golden::Image;

// A 64-character document name fills its field with no terminator.
const std::string kDocName64(64, 'D');

// An NT header with a distinct value in every field.
GdiPageHeader FilledNtHeader() {
    GdiPageHeader h{};
    golden::Put(h.magic, "TSNT");
    // In the 16-bit fields up to reserved26, except twoSidedLayout, the low byte is the field's
    // own offset, 4 here. From indexOffset on, the bytes count up from the offset, high byte
    // first: 0x1C to 0x1F for offset 28. A misplaced value thus tells where it belongs.
    h.pageCount = 0x0104;
    h.copies = 0x0206;
    h.twoSidedLayout = 0xFF05;
    h.sideOrder = 0x030A;
    h.resolutionCode = 0x040C;
    h.reserved14[0] = 0x050E;
    h.reserved14[1] = 0x0610;
    h.reserved14[2] = 0x0712;
    h.method = 0x0814;
    h.options = 0x0916;
    h.headerForm = 0x0A18;
    h.reserved26 = 0x0B1A;
    h.indexOffset = 0x1C1D1E1F;
    h.coverOffset = 0x20212223;
    h.trailerOffset = 0x24252627;
    h.reserved40 = 0x28292A2B;
    h.fixedWord44 = 0x2C2D;
    h.fixedWord46 = 0x2E2F;
    golden::Put(h.coverPath, "C:\\TS\\COVER.GDI");
    golden::Put(h.trailerPath, "C:\\TS\\TRAILER.GDI");
    golden::Put(h.overlayPath, "C:\\TS\\OVERLAY.GDI");
    golden::Put(h.docName, kDocName64);
    return h;
}

// The expected packed image of FilledNtHeader(), written by hand.
Bytes PackedImage() {
    // Against the NT form, the fields up to 20 move down by 4 as the leading magic is gone, those
    // from 22 to 34 by 6 as reserved26 has no place, and those from 42 on by 2 because TSFW comes
    // in at 38. headerForm becomes 3, and the last two of the 544 bytes stay zero because docName
    // ends at 542.
    return Image(544,
                 {{0, 2, 0x0104},
                  {2, 2, 0x0206},
                  {4, 2, 0xFF05},
                  {6, 2, 0x030A},
                  {8, 2, 0x040C},
                  {10, 2, 0x050E},
                  {12, 2, 0x0610},
                  {14, 2, 0x0712},
                  {16, 2, 0x0814},
                  {18, 2, 0x0916},
                  {20, 2, 3},
                  {22, 4, 0x1C1D1E1F},
                  {26, 4, 0x20212223},
                  {30, 4, 0x24252627},
                  {34, 4, 0x28292A2B},
                  {42, 2, 0x2C2D},
                  {44, 2, 0x2E2F}},
                 {{38, "TSFW"},
                  {46, "C:\\TS\\COVER.GDI"},
                  {190, "C:\\TS\\TRAILER.GDI"},
                  {334, "C:\\TS\\OVERLAY.GDI"},
                  {478, kDocName64}});
}

// The view does not own the bytes, so with a temporary it is good only until the end of the full
// expression.
std::span<const std::byte> AsBytes(const Bytes& b) {
    return std::as_bytes(std::span(b));
}

TEST(GdiFileRecords, NtHeaderGoldenBytes) {
    const Bytes want = Image(544,
                             {{4, 2, 0x0104},
                              {6, 2, 0x0206},
                              {8, 2, 0xFF05},
                              {10, 2, 0x030A},
                              {12, 2, 0x040C},
                              {14, 2, 0x050E},
                              {16, 2, 0x0610},
                              {18, 2, 0x0712},
                              {20, 2, 0x0814},
                              {22, 2, 0x0916},
                              {24, 2, 0x0A18},
                              {26, 2, 0x0B1A},
                              {28, 4, 0x1C1D1E1F},
                              {32, 4, 0x20212223},
                              {36, 4, 0x24252627},
                              {40, 4, 0x28292A2B},
                              {44, 2, 0x2C2D},
                              {46, 2, 0x2E2F}},
                             {{0, "TSNT"},
                              {48, "C:\\TS\\COVER.GDI"},
                              {192, "C:\\TS\\TRAILER.GDI"},
                              {336, "C:\\TS\\OVERLAY.GDI"},
                              {480, kDocName64}});
    // docName ends exactly at 480 + 64 = 544, so the image also fixes the size of the record.
    EXPECT_TRUE(golden::Same(golden::Of(FilledNtHeader()), want));
}

TEST(GdiFileRecords, IndexAndDirectoryGoldenBytes) {
    GdiPageDirEntry e{};
    e.dataLength = 0x01020304;
    e.dataOffset = 0x05060708;
    e.bytesPerLine = 0x090A;
    e.lineCount = 0x0B0C;
    e.paperCode = 0x0D0E;
    e.sourceCode = 0x0F10;
    e.placementA = 0x1112;
    e.placementB = 0xFFFF;
    const Bytes entryImage = Image(20, {{0, 4, 0x01020304},
                                        {4, 4, 0x05060708},
                                        {8, 2, 0x090A},
                                        {10, 2, 0x0B0C},
                                        {12, 2, 0x0D0E},
                                        {14, 2, 0x0F10},
                                        {16, 2, 0x1112},
                                        {18, 2, 0xFFFF}});
    EXPECT_TRUE(golden::Same(golden::Of(e), entryImage));

    // Entry 37 of a block sits 37 records in; the rest of the block stays 0.
    GdiPageDirBlock block{};
    block.entry[37] = e;
    Bytes blockImage(2000, 0);
    std::copy(entryImage.begin(), entryImage.end(), blockImage.begin() + 37 * 20);
    EXPECT_TRUE(golden::Same(golden::Of(block), blockImage));

    GdiPageIndex index{};
    // The image writes 944 as a literal, which ties the constant to 544 header bytes plus 400
    // index bytes. Slot 99, at 99 * 4 = 396, is the last.
    index.blockOffset[0] = GDI_FIRST_BLOCK_OFFSET;
    index.blockOffset[1] = 0x00A1B2C3;
    index.blockOffset[99] = 0x11223344;
    EXPECT_TRUE(golden::Same(golden::Of(index),
                             Image(400, {{0, 4, 944}, {4, 4, 0x00A1B2C3}, {396, 4, 0x11223344}})));
}

TEST(GdiFileRecords, JobHeaderGoldenBytes) {
    GdiJobHeader j{};
    golden::Put(j.magic, "GDIJ");
    j.jobPages = 0x0102;
    j.jobCopies = 0x0304;
    j.jobResolution = 0x0506;
    j.jobMethod = 0x0708;
    j.jobNup = 0x090A;
    j.jobCollate = 0x10111213;
    j.jobSpoolOption = 0x14151617;
    j.jobForceSpool = 0x18191A1B;
    j.jobSpooled = 0x1C1D1E1F;
    j.jobTwoSided = 0x20212223;
    // Element 0 stays zero and the text is expected from 37, which places jobServer at 36.
    j.jobServer[1] = 'S';
    j.jobServer[2] = 'R';
    golden::Put(j.jobText, "job text");
    // 128 characters from 292 run right up to jobFlags at 420, with no room for a terminator.
    golden::Put(j.jobDocName, std::string(128, 'N'));
    j.jobFlags = GDI_JOB_FLAG_DIRECT | GDI_JOB_FLAG_DUPLEX_BIN;
    const Bytes want =
        Image(468,
              {{4, 2, 0x0102},
               {6, 2, 0x0304},
               {8, 2, 0x0506},
               {10, 2, 0x0708},
               {12, 2, 0x090A},
               {16, 4, 0x10111213},
               {20, 4, 0x14151617},
               {24, 4, 0x18191A1B},
               {28, 4, 0x1C1D1E1F},
               {32, 4, 0x20212223},
               {420, 4, 0x90}},
              {{0, "GDIJ"}, {37, "SR"}, {164, "job text"}, {292, std::string(128, 'N')}});
    EXPECT_TRUE(golden::Same(golden::Of(j), want));
}

TEST(GdiFileRecords, PackedConversionGivesExpectedBytes) {
    EXPECT_TRUE(golden::Same(golden::Of(ConvertToWin95Header(FilledNtHeader())), PackedImage()));
}

TEST(GdiFileRecords, InPlaceConversionLeavesIndexAndDirectory) {
    // A file head: header slot, index and block with a recognisable fill.
    Bytes file(GDI_FIRST_PAGE_DATA_OFFSET, 0x5A);
    const Bytes nt = golden::Of(FilledNtHeader());
    std::copy(nt.begin(), nt.end(), file.begin());

    // This overload rewrites the header through a span of exactly GDI_HEADER_SIZE bytes; the 0x5A
    // fill behind it would show even one byte written too far.
    ConvertToWin95Header(std::span<std::byte, GDI_HEADER_SIZE>(
        reinterpret_cast<std::byte*>(file.data()), GDI_HEADER_SIZE));

    EXPECT_TRUE(golden::Same(Bytes(file.begin(), file.begin() + 544), PackedImage()));
    EXPECT_TRUE(std::all_of(file.begin() + 544, file.end(), [](uint8_t b) { return b == 0x5A; }));
}

struct FormCase {
    const char* name;
    Bytes bytes;
    size_t base;
    GdiHeaderKind want;
};

Bytes WithText(size_t size, size_t at, std::string_view text) {
    return Image(size, {}, {{at, text}});
}

TEST(GdiFileRecords, FormTest) {
    const Bytes nt = golden::Of(FilledNtHeader());
    const Bytes packed = PackedImage();
    Bytes embedded(1000, 0);
    std::copy(packed.begin(), packed.end(), embedded.begin() + 300);

    // The NT magic is expected at base and the packed one at base + 38, so 4 and 42 bytes are the
    // shortest inputs that match. A match does not mean that a whole header is there: the four
    // bytes TSNT pass here but are refused by LoadPageHeader.
    const FormCase cases[] = {
        {"NT header", nt, 0, GDI_FORM_NT},
        {"packed header", packed, 0, GDI_FORM_PACKED},
        {"neither magic", Bytes(544, 0), 0, GDI_NOT_GDI_FILE},
        {"magics in lower case", Image(544, {}, {{0, "tsnt"}, {38, "tsfw"}}), 0, GDI_NOT_GDI_FILE},
        {"TSNT wins over TSFW", Image(544, {}, {{0, "TSNT"}, {38, "TSFW"}}), 0, GDI_FORM_NT},
        {"four bytes TSNT", WithText(4, 0, "TSNT"), 0, GDI_FORM_NT},
        {"three bytes", WithText(3, 0, "TSN"), 0, GDI_NOT_GDI_FILE},
        {"empty", Bytes{}, 0, GDI_NOT_GDI_FILE},
        {"packed magic cut short", WithText(41, 38, "TSF"), 0, GDI_NOT_GDI_FILE},
        {"packed magic just fits", WithText(42, 38, "TSFW"), 0, GDI_FORM_PACKED},
        {"embedded packed at base", embedded, 300, GDI_FORM_PACKED},
        {"embedded, wrong base", embedded, 0, GDI_NOT_GDI_FILE},
        {"base at the end", nt, nt.size(), GDI_NOT_GDI_FILE},
        {"base past the end", nt, nt.size() + 100, GDI_NOT_GDI_FILE},
    };
    for (const FormCase& c : cases) {
        EXPECT_EQ(CheckGdiFileMagic(AsBytes(c.bytes), c.base), c.want) << c.name;
    }
}

TEST(GdiFileRecords, LoadPageHeaderNtFormIsReadWhole) {
    const GdiPageHeader nt = FilledNtHeader();
    GdiPageHeader got;
    ASSERT_TRUE(LoadPageHeader(AsBytes(golden::Of(nt)), got));
    EXPECT_TRUE(golden::Same(golden::Of(got), golden::Of(nt)));
}

TEST(GdiFileRecords, LoadPageHeaderPackedFormLandsInNtPlaces) {
    // Packed at base 300 of a larger buffer, as an embedded document is.
    Bytes file(1500, 0x77);
    const Bytes packed = PackedImage();
    std::copy(packed.begin(), packed.end(), file.begin() + 300);

    // Loading moves packed fields to their NT places but keeps the TSFW magic. reserved26 has no
    // packed counterpart, so it must come back as zero and not as the 0x77 around the header.
    GdiPageHeader want = FilledNtHeader();
    golden::Put(want.magic, "TSFW");
    want.headerForm = GDI_HEADER_FORM_PACKED;
    want.reserved26 = 0;

    GdiPageHeader got;
    ASSERT_TRUE(LoadPageHeader(AsBytes(file), got, 300));
    EXPECT_TRUE(golden::Same(golden::Of(got), golden::Of(want)));
    // The literal ties the constant used in want to the 3 stored in the packed image.
    EXPECT_EQ(got.headerForm, 3);
}

TEST(GdiFileRecords, LoadPageHeaderRefusesAndClears) {
    const Bytes nt = golden::Of(FilledNtHeader());
    const Bytes packed = PackedImage();
    // A magic alone is not enough: all 544 bytes must be present, even for the packed form, whose
    // last field ends at 542. Base 545 lies one past the end, where size minus base would wrap.
    const struct {
        const char* name;
        Bytes bytes;
        size_t base;
    } cases[] = {
        {"no magic", Bytes(544, 0), 0},
        {"NT header one byte short", Bytes(nt.begin(), nt.end() - 1), 0},
        {"packed header one byte short", Bytes(packed.begin(), packed.end() - 1), 0},
        {"magic only", WithText(4, 0, "TSNT"), 0},
        {"base past the end", nt, 545},
    };
    for (const auto& c : cases) {
        GdiPageHeader got;
        // got starts as 0xEE so that the zeros afterwards prove that a refusal clears the whole
        // header.
        std::memset(&got, 0xEE, sizeof got);
        EXPECT_FALSE(LoadPageHeader(AsBytes(c.bytes), got, c.base)) << c.name;
        EXPECT_TRUE(golden::Same(golden::Of(got), Bytes(544, 0))) << c.name;
    }
}

// Pages count from 1 with 100 to a block: page 150 gives 149, hence block 1 and entry 49. The 100
// blocks end at page 10000. Page 0 must be refused, since 0 - 1 would wrap to a huge index.
TEST(GdiFileRecords, PageToBlockAndEntry) {
    const struct {
        uint32_t page;
        uint32_t block;
        uint32_t entry;
    } cases[] = {
        {1, 0, 0},    {100, 0, 99}, {101, 1, 0},   {150, 1, 49},
        {200, 1, 99}, {201, 2, 0},  {9901, 99, 0}, {10000, 99, 99},
    };
    for (const auto& c : cases) {
        const auto slot = LocatePageEntry(c.page);
        // The test must stop here on an empty result, since slot is dereferenced below.
        ASSERT_TRUE(slot.has_value()) << c.page;
        EXPECT_EQ(slot->block, c.block) << c.page;
        EXPECT_EQ(slot->entry, c.entry) << c.page;
    }
    for (uint32_t page : {0u, 10001u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(LocatePageEntry(page).has_value()) << page;
    }
}

} // namespace
