// DeviceCapabilitiesW through the spooler into the installed UI DLL.
#include "ui_root.h"

#include <cstring>
#include <vector>

namespace {

using DeviceCapsTest = UiRoot;

// A null output asks only for the return value; a null dm leaves the answer to the queue's own
// settings.
int Caps(WORD index, void* output, const DEVMODEW* dm = nullptr) {
    return DeviceCapabilitiesW(kQueue, u"GDI1:", index, static_cast<LPWSTR>(output), dm);
}

// Counts and scalars come back as the return value. DC_SIZE and DC_EXTRA add up to 220 + 1328 =
// 1548 bytes for the whole DEVMODE, and the indexes 19 and 0 are answered with -1.
TEST_F(DeviceCapsTest, ValuesAnsweredWithoutAnOutput) {
    const struct {
        WORD index;
        int answer;
    } cases[] = {
        {DC_FIELDS, DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_DEFAULTSOURCE |
                        DM_PRINTQUALITY | DM_DUPLEX},
        {DC_PAPERS, 11},
        {DC_PAPERSIZE, 11},
        {DC_MINEXTENT, 11},
        {DC_MAXEXTENT, 11},
        {DC_BINS, 3},
        {DC_DUPLEX, 1},
        {DC_SIZE, 220},
        {DC_EXTRA, 1328},
        {DC_VERSION, 0x401},
        {DC_DRIVER, 0x400},
        {DC_BINNAMES, 3},
        {DC_ENUMRESOLUTIONS, 2},
        {DC_FILEDEPENDENCIES, 0},
        {DC_TRUETYPE, 0},
        {DC_PAPERNAMES, 11},
        {DC_ORIENTATION, 90},
        {DC_COPIES, 99},
        {19, -1},
        {0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(Caps(c.index, nullptr), c.answer);
    }
}

TEST_F(DeviceCapsTest, TablesAnsweredIntoTheOutput) {
    // A custom size in the caller's DEVMODE answers for the user-size row.
    DEVMODEW custom{};
    custom.dmSize = 220;
    custom.dmSpecVersion = 0x401;
    custom.dmFields = DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION | DM_TTOPTION;
    custom.dmPaperSize = DMPAPER_USER;
    custom.dmPaperWidth = 1900;
    custom.dmPaperLength = 3550;
    custom.dmOrientation = DMORIENT_LANDSCAPE;

    // The call takes no output length, so each vector is sized by the count the previous test
    // pins, such as 11 papers or 3 bins.
    std::vector<WORD> papers(11);
    ASSERT_EQ(Caps(DC_PAPERS, papers.data()), 11);
    EXPECT_EQ(papers, (std::vector<WORD>{1, 5, 9, 13, 7, 11, 37, 20, 27, 28, 256}));

    std::vector<POINT> sizes(11);
    ASSERT_EQ(Caps(DC_PAPERSIZE, sizes.data(), &custom), 11);
    EXPECT_EQ(sizes[0].x, 2159);
    EXPECT_EQ(sizes[0].y, 2794);
    EXPECT_EQ(sizes[2].x, 2099); // A4 in the table's unit, truncated
    // Row 10 is paper 256, so it reports the caller's 190 by 355 mm.
    EXPECT_EQ(sizes[10].x, 1900);
    EXPECT_EQ(sizes[10].y, 3550);

    POINT extent{};
    // The extent arrives through the pointer while the return value stays 11, the same as without
    // an output.
    ASSERT_EQ(Caps(DC_MINEXTENT, &extent), 11);
    EXPECT_EQ(extent.x, 984);
    EXPECT_EQ(extent.y, 1905);
    ASSERT_EQ(Caps(DC_MAXEXTENT, &extent), 11);
    EXPECT_EQ(extent.x, 2159);
    EXPECT_EQ(extent.y, 3556);

    std::vector<WORD> bins(3);
    ASSERT_EQ(Caps(DC_BINS, bins.data()), 3);
    EXPECT_EQ(bins, (std::vector<WORD>{1, 4, 2}));
    // The question marks make untouched characters visible. Slots are 24 characters, so the second
    // name starts at 24, and a zero at 47 shows its slot written to the end.
    std::vector<WCHAR> binNames(3 * 24, u'?');
    ASSERT_EQ(Caps(DC_BINNAMES, binNames.data()), 3);
    EXPECT_EQ(std::u16string_view(&binNames[24]), u"Manual Feed");
    EXPECT_EQ(binNames[24 + 23], 0);

    std::vector<LONG> resolutions(4);
    ASSERT_EQ(Caps(DC_ENUMRESOLUTIONS, resolutions.data()), 2);
    EXPECT_EQ(resolutions, (std::vector<LONG>{300, 300, 600, 600}));

    std::vector<WCHAR> names(11 * 64, u'?');
    ASSERT_EQ(Caps(DC_PAPERNAMES, names.data()), 11);
    // Slots are 64 characters apart: the fourth name starts at 192, its last written character is
    // 223, and 224 keeps the question mark.
    EXPECT_EQ(std::u16string_view(&names[64 * 3]), u"B5 (JIS)");
    EXPECT_EQ(names[64 * 3 + 31], 0);
    EXPECT_EQ(names[64 * 3 + 32], u'?'); // the slot's rest is not written

    WCHAR dependency = u'?';
    EXPECT_EQ(Caps(DC_FILEDEPENDENCIES, &dependency), 0);
    EXPECT_EQ(dependency, 0);
    // With the caller's landscape DEVMODE the answer is 270, against 90 without one.
    EXPECT_EQ(Caps(DC_ORIENTATION, nullptr, &custom), 270);
    EXPECT_EQ(Caps(DC_TRUETYPE, nullptr, &custom), 0); // the merge keeps no TrueType option
}

TEST_F(DeviceCapsTest, Model70HasOneResolution) {
    SetIni("Printer", "PrinterModel", "70");
    // All four values start at -1, so the last two show that no second pair was written.
    std::vector<LONG> resolutions(4, -1);
    ASSERT_EQ(Caps(DC_ENUMRESOLUTIONS, resolutions.data()), 1);
    EXPECT_EQ(resolutions, (std::vector<LONG>{300, 300, -1, -1}));
}

} // namespace
