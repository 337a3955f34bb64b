/*
 * Checks how the driver turns a caller's DEVMODE into the settings of a device. DevmodeBuilder
 * makes the bytes with a public and a private part, Enable hands them to the driver, and the tests
 * read the merged result from the PDEV, the GDIINFO or the DEVINFO. Bad field values are repaired
 * and the device still comes up, while sizes that overrun the buffer or an unreadable paper table
 * refuse it, which shows as a null device. Files such as the settings file, the UI data file and
 * the paper module must be in place before Enable, as they are read on the way.
 */
#include "devmode.h"
#include "driver_fixture.h"

#include <cstring>

namespace {

using namespace tsgdi;

using DriverDevmodeTest = DriverRoot;

// The merge of the caller's public fields.
TEST_F(DriverDevmodeTest, MergeClampsAndReplaces) {
    // Each case changes the builder's DEVMODE with edit and inspects the merged public part with
    // check. Out-of-range values are not all treated alike: 250 copies are cut to the limit of 99,
    // but a scale of 5 or 600 falls back to 100 and not to the nearest limit.
    struct Case {
        const char* name;
        std::function<void(DEVMODEW&)> edit;
        std::function<void(const DEVMODEW&)> check;
    } cases[] = {
        {"copies 0", [](DEVMODEW& d) { d.dmCopies = 0; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmCopies, 1); }},
        {"copies 250", [](DEVMODEW& d) { d.dmCopies = 250; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmCopies, 99); }},
        {"scale 5", [](DEVMODEW& d) { d.dmScale = 5; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmScale, 100); }},
        {"scale 600", [](DEVMODEW& d) { d.dmScale = 600; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmScale, 100); }},
        {"orientation 3", [](DEVMODEW& d) { d.dmOrientation = 3; },
         [](const DEVMODEW& d) { EXPECT_EQ(d.dmOrientation, DMORIENT_PORTRAIT); }},
        {"sizes win over the size code",
         [](DEVMODEW& d) {
             // DM_PAPERSIZE is not removed here, so the driver itself has to drop it once both
             // explicit sizes are given.
             d.dmFields |= DM_PAPERLENGTH | DM_PAPERWIDTH;
             d.dmPaperWidth = 1000;
             d.dmPaperLength = 2000;
         },
         [](const DEVMODEW& d) {
             EXPECT_EQ(d.dmFields & (DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH),
                       static_cast<DWORD>(DM_PAPERLENGTH | DM_PAPERWIDTH));
             EXPECT_EQ(d.dmPaperWidth, 1000);
         }},
        {"duplex 5",
         [](DEVMODEW& d) {
             // The field bit is set together with the bad value, so the driver must both reset the
             // value and withdraw the bit; a later reader would otherwise take the reset value for
             // the caller's choice.
             d.dmFields |= DM_DUPLEX;
             d.dmDuplex = 5;
         },
         [](const DEVMODEW& d) {
             EXPECT_EQ(d.dmDuplex, 1);
             EXPECT_FALSE(d.dmFields & DM_DUPLEX);
         }},
        {"collate 2",
         [](DEVMODEW& d) {
             d.dmFields |= DM_COLLATE;
             d.dmCollate = 2;
         },
         [](const DEVMODEW& d) {
             EXPECT_EQ(d.dmCollate, 0);
             EXPECT_FALSE(d.dmFields & DM_COLLATE);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = Enable(DevmodeBuilder().Public(c.edit).Bytes());
        ASSERT_NE(device, nullptr);
        c.check(Pdev(*device)->dmPublic);
    }
}

TEST_F(DriverDevmodeTest, EnhancedPairAndDmPrintQuality) {
    // A printer resolution of 1200 with rendering at 600. The test shows which values survive when
    // dmPrintQuality names a resolution of its own and when it does not.
    auto enhanced = [](PrivateDevmode& p) {
        p.wResolution = 1260;
        p.wPrinterDpi = 1200;
        p.wRenderDpi = 600;
    };
    auto withQuality = Enable(DevmodeBuilder().Private(enhanced).Bytes());
    ASSERT_NE(withQuality, nullptr);
    PDEV* a = Pdev(*withQuality);
    // The public quality wins here: 1260, 1200 and 600 all become 600. The enhanced flag stays set
    // nevertheless, so it cannot be derived again from the merged values.
    EXPECT_EQ(a->dmPrivate.wResolution, 600);
    EXPECT_EQ(a->dmPrivate.wPrinterDpi, 600);
    EXPECT_EQ(a->dmPrivate.wRenderDpi, 600);
    EXPECT_TRUE(a->ulFlags & PDEV_ENHANCED); // chosen from the incoming pair
    EXPECT_EQ(a->iHalftone, 0u);

    // Two ways of giving no resolution: the field bit cleared with a value of 0, and a negative
    // value, which in a DEVMODE is a quality code and not a number of dots per inch. Both must
    // leave the private pair at 1260 and 1200, while the public field reads 600.
    for (SHORT quality : {SHORT(0), SHORT(-4)}) {
        auto device = Enable(DevmodeBuilder()
                                 .Private(enhanced)
                                 .Public([&](DEVMODEW& d) {
                                     d.dmPrintQuality = quality;
                                     if (quality == 0) {
                                         d.dmFields &= ~DM_PRINTQUALITY;
                                     }
                                 })
                                 .Bytes());
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(Pdev(*device)->dmPrivate.wResolution, 1260);
        EXPECT_EQ(Pdev(*device)->dmPrivate.wPrinterDpi, 1200);
        EXPECT_EQ(Pdev(*device)->dmPublic.dmPrintQuality, 600);
    }
}

TEST_F(DriverDevmodeTest, PrivatePartIntake) {
    // Longer than 1328 bytes: cut; unterminated texts are emptied.
    std::vector<BYTE> bytes = DevmodeBuilder()
                                  .Private([](PrivateDevmode& p) {
                                      // Fills the array to its last byte, leaving no terminator
                                      // inside it. The driver must empty such a text instead of
                                      // reading on into the next field; the terminated cover file
                                      // name has to survive unchanged.
                                      std::memset(p.szOverlayFile, 'A', sizeof p.szOverlayFile);
                                      std::strcpy(p.szCoverFile, "C:\\COVER.GDI");
                                      // Neither value is accepted as it stands: the merge turns
                                      // wNup 3 into 1 and wTwoSided 0x8001 into 2.
                                      p.wNup = 3;
                                      p.wTwoSided = 0x8001;
                                  })
                                  .Bytes();
    auto* head = reinterpret_cast<DEVMODEW*>(bytes.data());
    // The declared size and the real one are raised together, to 220 + 2000 = 2220 bytes. With the
    // header alone changed the DEVMODE would overrun its buffer and be refused, and the cut to
    // 1328 bytes would not be reached.
    head->dmDriverExtra = 2000;
    bytes.resize(220 + 2000, 0xEE);
    head = reinterpret_cast<DEVMODEW*>(bytes.data());
    auto device = Enable(bytes);
    ASSERT_NE(device, nullptr);
    const PrivateDevmode& p = Pdev(*device)->dmPrivate;
    EXPECT_EQ(p.szOverlayFile[0], 0);
    EXPECT_STREQ(p.szCoverFile, "C:\\COVER.GDI");
    EXPECT_EQ(p.wNup, 1);
    EXPECT_EQ(p.wTwoSided, 2);
    EXPECT_EQ(p.dwPrivDATA, PDM_PRIVDATA_VALIDATED);
}

// dmSize and dmDriverExtra come from the caller, so either one reaching past the end of the buffer
// must fail the enable before the data behind it is read. Each size is tried on fresh bytes, so
// one bad value cannot hide the other.
TEST_F(DriverDevmodeTest, SizesBeyondTheBufferAreRefused) {
    std::vector<BYTE> bytes = DevmodeBuilder().Bytes();
    reinterpret_cast<DEVMODEW*>(bytes.data())->dmDriverExtra = 5000;
    EXPECT_EQ(Enable(bytes), nullptr);
    bytes = DevmodeBuilder().Bytes();
    reinterpret_cast<DEVMODEW*>(bytes.data())->dmSize = 60000;
    EXPECT_EQ(Enable(bytes), nullptr);
}

TEST_F(DriverDevmodeTest, OldDevmodeMergesItsCommonFields) {
    // 188 bytes end before the 220 of the full public structure, so only fields inside that length
    // may be touched through the cast pointer. The zero fill also makes dmDriverExtra 0: there is
    // no private part.
    std::vector<BYTE> bytes(188, 0);
    auto* d = reinterpret_cast<DEVMODEW*>(bytes.data());
    d->dmSize = 188;
    d->dmFields = DM_COPIES | DM_ORIENTATION;
    d->dmCopies = 7;
    d->dmOrientation = DMORIENT_LANDSCAPE;
    auto device = Enable(bytes);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(Pdev(*device)->dmPublic.dmCopies, 7);
    // The orientation is carried over into the private part although the caller brought none.
    EXPECT_EQ(Pdev(*device)->dmPrivate.bLsOrientation, 1u);
}

// Neither a private part nor a UI data file: a working 600-dpi Letter device.
TEST_F(DriverDevmodeTest, DefaultsGiveAWorkingDevice) {
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    PDEV* pdev = Pdev(*device);
    EXPECT_EQ(pdev->dmPublic.dmScale, 100);
    EXPECT_EQ(pdev->dmPublic.dmPrintQuality, 600);
    EXPECT_EQ(pdev->dmPublic.dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(pdev->dmPrivate.CurrentPaper.paperId, DMPAPER_LETTER);
    EXPECT_EQ(pdev->dmPrivate.wBrightness, 50);
    EXPECT_STREQ(pdev->dmPrivate.szDocName, "Unknow");
    EXPECT_EQ(pdev->cCopies, 1u);
    EXPECT_EQ(device->GdiInfo().ulLogPixelsX, 600u);
    EXPECT_GT(device->GdiInfo().ulHorzRes, 0u);
    // A negative size in GDIINFO is in micrometres: 4896 * 25400 / 600 = 207264. The field is
    // unsigned, hence the cast.
    EXPECT_EQ(static_cast<LONG>(device->GdiInfo().ulHorzSize), -207264); // 4896 px at 600 dpi
    // With no maps supplied each gray must map to itself.
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(pdev->ajToneMap[i], i);
    }
}

// The tone map is built for a default paper row when either map holds
// anything; a map of zeros counts as the identity, never as black.
TEST_F(DriverDevmodeTest, ToneMapFromTheMapsOrIdentity) {
    // The expected values fix the order of the maps: contrast first, then brightness on its
    // result. With both, 0 goes to 255 and then 127, and 100 goes to 155 and then 77. The reverse
    // order would turn 0 into 255.
    struct Case {
        const char* name;
        int32_t defaultFlag;
        bool brightness;
        bool contrast;
        BYTE at0, at100, at255;
    } cases[] = {
        {"both maps", 1, true, true, 127, 77, 0},
        {"not the default row", 0, true, true, 0, 100, 255},
        {"contrast map alone", 1, false, true, 255, 155, 0},
        {"brightness map alone", 1, true, false, 0, 50, 127},
        {"no maps", 1, false, false, 0, 100, 255},
    };
    for (const Case& c : cases) {
        auto device =
            Enable(DevmodeBuilder()
                       .Private([&](PrivateDevmode& p) {
                           for (int i = 0; i < 256; ++i) {
                               // An array of zeros stands for a map that was not supplied. Used as
                               // a real map it would send every gray to 0, which is why the cases
                               // with one map expect the other map's values alone.
                               p.ContrastMap[i] = c.contrast ? static_cast<BYTE>(255 - i) : 0;
                               p.BrightnessMap[i] = c.brightness ? static_cast<BYTE>(i / 2) : 0;
                           }
                           p.CurrentPaper.defaultFlag = c.defaultFlag;
                       })
                       .Bytes());
        ASSERT_NE(device, nullptr) << c.name;
        const BYTE* map = Pdev(*device)->ajToneMap;
        EXPECT_EQ(map[0], c.at0) << c.name;
        EXPECT_EQ(map[100], c.at100) << c.name;
        EXPECT_EQ(map[255], c.at255) << c.name;
    }
}

TEST_F(DriverDevmodeTest, UiDataFileWhenThePrivatePartHasNoSettings) {
    // The file is the raw image of a private part, so its layout has to match PrivateDevmode byte
    // for byte. The two changed fields tell it apart from the driver's defaults.
    PrivateDevmode saved = DevmodeBuilder()
                               .Private([](PrivateDevmode& p) {
                                   p.wNup = 2;
                                   p.dwPrinterType = 69;
                               })
                               .dm.dmPrivate;
    std::string file(reinterpret_cast<const char*>(&saved), sizeof saved);
    file += std::string(40, 'X'); // longer than 1328 bytes: its first 1328 count
    WriteFile(std::string(kDriverDir) + "/NQGDIUI.DAT", file);
    // The cleared private part no longer carries settings, which sends the driver to the file; a
    // filled one would take precedence.
    auto device =
        Enable(DevmodeBuilder().Private([](PrivateDevmode& p) { p = PrivateDevmode{}; }).Bytes());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(Pdev(*device)->dmPrivate.wNup, 2);
    EXPECT_EQ(Pdev(*device)->dmPrivate.dwPrinterType, 69);
}

TEST_F(DriverDevmodeTest, PrinterTableRows) {
    // A listed type replaces the incoming compression 9 with the method of its row, an unlisted
    // one keeps the 9, and type 0 is looked up in the settings file first. If that gives no model
    // either, the type stays 0 and the method becomes 0.
    struct Case {
        USHORT printerType;
        const char* ini;
        USHORT expectedType;
        USHORT expectedCompression; // the private part brings 9
        ULONG rotate;
    } cases[] = {
        {66, "", 66, 2, 1},
        {70, "", 70, 2, 0},
        {99, "", 99, 9, 0},                                // not in the table: kept
        {0, "[Printer]\r\nPrinterModel=65\r\n", 65, 3, 0}, // from the settings file
        {0, "[Printer]\r\n", 0, 0, 0},                     // id 0: method 0
    };
    for (const Case& c : cases) {
        // Rewritten for every case, the empty ones too, so a PrinterModel from one case cannot
        // reach the next.
        WriteIni(c.ini);
        auto device = Enable(DevmodeBuilder()
                                 .Private([&](PrivateDevmode& p) {
                                     p.dwPrinterType = c.printerType;
                                     p.wCompression = 9;
                                 })
                                 .Bytes());
        ASSERT_NE(device, nullptr);
        const PDEV* pdev = Pdev(*device);
        EXPECT_EQ(pdev->dmPrivate.dwPrinterType, c.expectedType);
        EXPECT_EQ(pdev->dmPrivate.wCompression, c.expectedCompression) << c.printerType;
        EXPECT_EQ(pdev->bRotate270, c.rotate);
    }
}

// The environment bits of dwFlags decide direct or spooled output.
TEST_F(DriverDevmodeTest, EnvironmentBits) {
    // PDM_FLAG_LISTED_PORT takes away both the direct and the no-job-header flag, but not the
    // journal capability, which follows PDM_FLAG_REMOTE alone. The last row shows it: no output
    // flags, and GCAPS_DONTJOURNAL still set.
    struct Case {
        ULONG dwFlags;
        ULONG expected; // of PDEV_DIRECT | PDEV_NOJOBHEADER | PDEV_RAW
        bool dontJournal;
    } cases[] = {
        {0x2000, PDEV_DIRECT, false},
        {0x2000 | PDM_FLAG_RAW, PDEV_DIRECT | PDEV_RAW, false},
        {PDM_FLAG_REMOTE, PDEV_NOJOBHEADER, true},
        {0x2000 | PDM_FLAG_LISTED_PORT, 0, false},
        {PDM_FLAG_REMOTE | PDM_FLAG_LISTED_PORT, 0, true},
    };
    for (const Case& c : cases) {
        auto device = Enable(
            DevmodeBuilder().Private([&](PrivateDevmode& p) { p.dwFlags = c.dwFlags; }).Bytes());
        ASSERT_NE(device, nullptr);
        const PDEV* pdev = Pdev(*device);
        EXPECT_EQ(pdev->ulFlags & (PDEV_DIRECT | PDEV_NOJOBHEADER | PDEV_RAW), c.expected)
            << std::hex << c.dwFlags;
        EXPECT_EQ((device->DevInfo().flGraphicsCaps & GCAPS_DONTJOURNAL) != 0, c.dontJournal);
        EXPECT_EQ(pdev->dmPrivate.dwFlags, c.dwFlags & 0x2000); // only the UI bit stays
    }
}

TEST_F(DriverDevmodeTest, DeviceNameIsCutInTheCallersDevmode) {
    auto device = Enable(DevmodeBuilder().Bytes(), std::u16string(40, u'N'));
    ASSERT_NE(device, nullptr);
    auto* dm = reinterpret_cast<DEVMODEW*>(device->Devmode().data());
    // dmDeviceName has 32 characters, so 31 of the 40 letters fit beside the terminator. The check
    // reads the caller's buffer and not the PDEV, since the driver writes the name there.
    EXPECT_EQ(std::u16string(dm->dmDeviceName), std::u16string(31, u'N'));
}

TEST_F(DriverDevmodeTest, PaperTableCounts) {
    // String 8009 holds the row count and the rows start at 8010. A count of 25 is cut to 20, the
    // size the table can give; row 19 has no string and keeps paper id 0.
    struct Case {
        std::vector<std::pair<unsigned, std::string>> strings;
        ULONG rows;
        int lastId;
    } cases[] = {
        {{{8009, "25"}, {8010, "1,1,2,3,4,5,6,0,0,0,1,0,0"}}, 20, 0},
        {{{8009, "5"},
          {8010, "1,1,2,3,4,5,6,0,0,0,1,0,0"},
          {8011, "9,1,2,3,4,5,6,0,0,0,1,0,0"},
          {8012, "5,1,2"}}, // short: the rest from the row before
         5,
         0},
    };
    for (const Case& c : cases) {
        WriteFile(std::string(kDriverDir) + "/NQGDIRC.DLL", StringModule(c.strings));
        // The table is kept with the driver and not with the device, so the module written above
        // is tried on a newly loaded driver and not on the table of the previous case.
        driver_ = tsengine::Driver::FromEntry(DrvEnableDriver, kDriverPath); // a fresh load
        auto device = Enable();
        ASSERT_NE(device, nullptr);
        const PAPERINFO& info = Driver().PaperInfo;
        EXPECT_EQ(info.cPapers, c.rows);
        EXPECT_EQ(info.aPapers[c.rows - 1].paperId, c.lastId);
        if (c.rows == 5) {
            EXPECT_EQ(info.aPapers[2].paperId, 5);
            // "5,1,2" ends before the fourth value, so the 3 here is the fourth value of
            // "9,1,2,3,...".
            EXPECT_EQ(info.aPapers[2].imageableTop, 3); // from the row before
            EXPECT_EQ(info.aPapers[3].paperId, 0);      // never read: zero
        }
    }
    WriteFile(std::string(kDriverDir) + "/NQGDIRC.DLL", StringModule({{8010, "1"}}));
    driver_ = tsengine::Driver::FromEntry(DrvEnableDriver, kDriverPath);
    EXPECT_EQ(Enable(), nullptr); // no row count: the device is refused
    // With the module gone altogether the result is the same as with a missing count: no device.
    std::filesystem::remove(Host(std::string(kDriverDir) + "/NQGDIRC.DLL"));
    driver_ = tsengine::Driver::FromEntry(DrvEnableDriver, kDriverPath);
    EXPECT_EQ(Enable(), nullptr);
}

} // namespace
