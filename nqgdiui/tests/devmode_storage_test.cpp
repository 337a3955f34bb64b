/*
 * Checks how the driver's DEVMODE is stored and read back. A private part is either written as
 * printer data or passed through DrvDocumentProperties without a sheet, and the result is compared
 * with the public fields, the UI data file and the debug log. NoUiCopy makes that call, and Bytes
 * gives the image expected on disk. The last two tests cover the file lookup and the default files
 * taken from TARGETDIR.
 */
#include "devmode_defaults.h"
#include "devmode_storage.h"
#include "document_properties.h"
#include "ui_root.h"

#include <cstring>
#include <fstream>

namespace {

using namespace nqgdiui;

using DevmodeStorageTest = UiRoot;

// The driver's DEVMODE of the no-UI path, from this input.
DriverDevmode NoUiCopy(HANDLE printer, DEVMODEW* input, DWORD mode = DM_IN_BUFFER | DM_OUT_BUFFER) {
    // EXPECT is used because ASSERT works only in functions that return void; after a failure the
    // caller still gets a structure that started zeroed.
    DriverDevmode out{};
    std::u16string device = kQueue;
    EXPECT_EQ(DrvDocumentProperties(nullptr, printer, device.data(), &out.dmPublic, input, mode),
              IDOK);
    return out;
}

// The explicit length keeps zero bytes inside the structure, so a comparison covers the whole
// private part and doesn't stop at the first zero.
std::string Bytes(const PrivateDevmode& p) {
    return std::string(reinterpret_cast<const char*>(&p), sizeof p);
}

TEST_F(DevmodeStorageTest, StoredDefaultsReplaceThePrivatePartWhileDevFlagIsOne) {
    DriverDevmode stored{};
    stored.dmPrivate.CurrentPaper.paperId = DMPAPER_A4;
    stored.dmPrivate.CurrentBin.binId = 4;
    stored.dmPrivate.bLsOrientation = 1;
    stored.dmPrivate.wScale = 80;
    stored.dmPrivate.dwCopies = 3;
    stored.dmPrivate.wRenderDpi = 300;
    ASSERT_TRUE(WriteDevmodeData(printer_, &stored.dmPrivate, PDM_DRIVER_EXTRA));

    for (DWORD flag : {0u, 1u}) {
        SCOPED_TRACE(flag);
        ASSERT_TRUE(WriteDevFlag(printer_, flag));
        DriverDevmode dm{};
        // Only the orientation is marked as set. The dmFields check after the call thus shows that
        // the public values are replaced without their bits being added.
        dm.dmPublic.dmFields = DM_ORIENTATION;
        dm.dmPublic.dmPaperSize = DMPAPER_LETTER;
        ApplyStoredDevmodeData(printer_, &dm);
        EXPECT_EQ(dm.dmPublic.dmFields, static_cast<DWORD>(DM_ORIENTATION));
        if (flag == 0) {
            EXPECT_EQ(dm.dmPublic.dmPaperSize, DMPAPER_LETTER);
            continue;
        }
        EXPECT_EQ(dm.dmPublic.dmPaperSize, DMPAPER_A4);
        EXPECT_EQ(dm.dmPublic.dmScale, 80);
        EXPECT_EQ(dm.dmPublic.dmCopies, 3);
        EXPECT_EQ(dm.dmPublic.dmDefaultSource, 4);
        EXPECT_EQ(dm.dmPublic.dmOrientation, DMORIENT_LANDSCAPE);
        EXPECT_EQ(dm.dmPublic.dmPrintQuality, 300);
        EXPECT_EQ(dm.dmPrivate.wScale, 80);
    }
}

TEST_F(DevmodeStorageTest, TheUiDataFileIsTheOutputsPrivatePart) {
    // Read before the call, so the last comparison can tell a rewritten file from one that already
    // had the right content.
    const std::string before = ReadHostFile(kDataFile);
    DriverDevmode out = NoUiCopy(printer_, nullptr);
    ASSERT_TRUE(IsValidDriverDevmode(&out.dmPublic));
    EXPECT_EQ(out.dmPrivate.dwPrivDATA, PDM_PRIVDATA_UI);
    EXPECT_EQ(out.dmPrivate.dwFlags & PDM_FLAG_THROUGH_UI, PDM_FLAG_THROUGH_UI);
    EXPECT_EQ(ReadHostFile(kDataFile), Bytes(out.dmPrivate));
    EXPECT_NE(before, Bytes(out.dmPrivate));
    // Written beside and renamed: nothing is left next to it.
    size_t files = 0;
    // rfind from position 0 is a prefix test: a temporary named NQGDIUI.DAT plus a suffix would be
    // counted too and make the sum 2.
    for (const auto& e : std::filesystem::directory_iterator(Host(kDriverDir)))
        files += e.path().filename().string().rfind("NQGDIUI.DAT", 0) == 0 ? 1 : 0;
    EXPECT_EQ(files, 1u);
}

TEST_F(DevmodeStorageTest, Model70SavesClass630As300AndLogsTheSave) {
    SetIni("Printer", "PrinterModel", "70");
    DriverDevmode in = NoUiCopy(printer_, nullptr);
    in.dmPrivate.wResolution = 630;
    in.dmPrivate.wPrinterDpi = 600;
    // Takes the public print quality out of the valid fields, so the request for class 630 rests
    // on the private part.
    in.dmPublic.dmFields &= ~DM_PRINTQUALITY;
    DriverDevmode out = NoUiCopy(printer_, &in.dmPublic);
    EXPECT_EQ(out.dmPrivate.wResolution, 300);
    EXPECT_EQ(out.dmPrivate.wPrinterDpi, 300);
    EXPECT_EQ(out.dmPrivate.dwFlags & PDM_FLAG_LOWERED_630, PDM_FLAG_LOWERED_630);
    EXPECT_EQ(ReadHostFile(kDataFile), Bytes(out.dmPrivate));

    // Any other save clears the mark.
    out.dmPrivate.wResolution = 300;
    // The input still carries the mark of the save before, so its absence afterwards shows that
    // the save itself clears it.
    DriverDevmode again = NoUiCopy(printer_, &out.dmPublic);
    EXPECT_EQ(again.dmPrivate.dwFlags & PDM_FLAG_LOWERED_630, 0u);

    std::ifstream log(root_ / "debug" / "debug.log");
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("[UI]dmPrintQuality=[300], dmYResolution=[0]\n"), std::string::npos);
    EXPECT_NE(text.find("[UI]bLsOrientation=[0], dwCopies=[1], wScale=[100], wCollate=[0]\n"),
              std::string::npos);
    // The mark is part of the printed flags, so this line can come only from the lowered save, not
    // from the calls before and after it.
    char flags[120];
    std::snprintf(flags, sizeof flags, "[UI]dwPrinterType=[70], dwPrivDATA=[1], dwFlags=[%lx]\n",
                  static_cast<unsigned long>(out.dmPrivate.dwFlags));
    EXPECT_NE(text.find(flags), std::string::npos) << text;
}

TEST_F(DevmodeStorageTest, TheNoUiPathSavesOnlyAFilledOutput) {
    const std::string before = ReadHostFile(kDataFile);
    DriverDevmode out{};
    // The pattern makes untouched bytes recognisable. Byte 1500, sampled below, lies past the
    // public DEVMODEW and so stands for the private part.
    std::memset(&out, 0xA5, sizeof out);
    std::u16string device = kQueue;
    // DM_IN_BUFFER alone: nothing is copied, so nothing is marked or saved.
    EXPECT_EQ(DrvDocumentProperties(nullptr, printer_, device.data(), &out.dmPublic, nullptr,
                                    DM_IN_BUFFER),
              IDOK);
    EXPECT_EQ(reinterpret_cast<const BYTE*>(&out)[1500], 0xA5);
    EXPECT_EQ(ReadHostFile(kDataFile), before);
    // Without an output buffer and with mode 0 the call is a size query: it returns the bytes a
    // caller must provide.
    EXPECT_EQ(DrvDocumentProperties(nullptr, printer_, device.data(), nullptr, nullptr, 0), 1548);
}

TEST_F(DevmodeStorageTest, FileExistsDoesNotDependOnOtherOpens) {
    WriteHostFile("C:\\RLQ4X00\\HELD.GDI", "GDI");
    // Share mode 0 makes every further open fail while the handle lives, so a check that opened
    // the file would report it missing.
    HANDLE held = CreateFileA("C:\\RLQ4X00\\HELD.GDI", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(FileExists("C:\\RLQ4X00\\HELD.GDI"));
    CloseHandle(held);
    EXPECT_FALSE(FileExists("C:\\RLQ4X00\\NONE.GDI"));
    EXPECT_FALSE(FileExists("C:\\RLQ4X00"));
}

TEST_F(DevmodeStorageTest, DefaultFilesThatDoNotFitTheirFieldCountAsAbsent) {
    const std::string shortDir = "C:\\RLQ4X00";
    const std::string longDir = "C:\\" + std::string(115, 'D');
    // COVER.GDI exists in both directories, so only the path length differs: 10 + 10 = 20
    // characters for the short one, 118 + 10 = 128 for the long one, before the terminator.
    for (const std::string& dir : {shortDir, longDir}) {
        SCOPED_TRACE(dir.size());
        WriteHostFile(dir + "\\COVER.GDI", "GDI");
        SetIni("Directory", "TARGETDIR", dir.c_str());
        DriverDevmode dm{};
        PaperTables* t = LoadPaperTables(printer_, &dm, FALSE);
        ASSERT_NE(t, nullptr);
        const std::string want = dir == shortDir ? dir + "\\COVER.GDI" : "";
        EXPECT_EQ(std::string(dm.dmPrivate.szCoverFile), want);
        EXPECT_EQ(dm.dmPrivate.szOverlayFile[0], '\0'); // not shipped
        ReleasePaperTables(t);
    }
}

} // namespace
