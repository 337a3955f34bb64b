// The calls that reach the queue's UI DLL: what it is given and what the
// caller gets back.
#include "spooler_fixture.h"
#include "ts_printers.h"

#include <cstring>

using spooltest::SpoolerTest;

namespace {

// Calls the spooler's UI entry points and checks both ends: what the caller gets back, and what
// the test module recorded in ui. Tests steer the module through the same struct, for instance to
// describe too large a DEVMODE or to refuse a job. The fixture loads the module before each test
// and holds it, so the record outlives the call that made it. The last test removes the module and
// looks at results alone.
TEST_F(SpoolerTest, DocumentPropertiesSizesThenCopiesTheUiDllsDevmode) {
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    std::u16string device = spooltest::kQueue;
    const LONG size = DocumentPropertiesW(nullptr, h, device.data(), nullptr, nullptr, 0);
    ASSERT_EQ(size, 228);
    // The 16 bytes past the announced size are a guard: they must keep 0xEE.
    std::vector<BYTE> out(size + 16, 0xEE);
    DEVMODEW in{};
    in.dmSize = sizeof in;
    in.dmFields = DM_ORIENTATION;
    in.dmOrientation = DMORIENT_LANDSCAPE;
    ASSERT_EQ(DocumentPropertiesW(nullptr, h, device.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                                  &in, DM_IN_BUFFER | DM_OUT_BUFFER),
              1);
    EXPECT_STREQ(ui->lastCall, "DrvDocumentProperties");
    // The module gets the caller's own handle value, not one opened for the call.
    EXPECT_EQ(ui->printer, h);
    EXPECT_EQ(std::u16string(ui->queue), spooltest::kQueue);
    EXPECT_EQ(std::u16string(ui->device), spooltest::kQueue);
    EXPECT_TRUE(ui->hadDevmode);
    EXPECT_EQ(ui->devmode.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(ui->mode, static_cast<DWORD>(DM_IN_BUFFER | DM_OUT_BUFFER));
    const auto* dm = reinterpret_cast<const DEVMODEW*>(out.data());
    EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out[size - 1], 0x5A);  // the private part
    EXPECT_EQ(out[size], 0xEE);      // nothing past the announced size
    ClosePrinter(h);
}

TEST_F(SpoolerTest, DevmodeLargerThanTheUiDllAnnouncedIsRefused) {
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    ui->extraWritten = 100; // announces 228 bytes, describes 320
    std::vector<BYTE> out(1024, 0xEE);
    std::u16string device = spooltest::kQueue;
    EXPECT_EQ(DocumentPropertiesW(nullptr, h, device.data(), reinterpret_cast<DEVMODEW*>(out.data()),
                                  nullptr, DM_OUT_BUFFER),
              -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    // The module clears and fills the block it is given, yet the caller's buffer is untouched. The
    // spooler therefore has to let it write elsewhere and copy only after checking the sizes.
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](BYTE b) { return b == 0xEE; }));
    // A size that is not positive is an error, passed on as negative.
    ui->devmodeSize = 0;
    EXPECT_LT(DocumentPropertiesW(nullptr, h, device.data(), nullptr, nullptr, 0), 0);
    ClosePrinter(h);
}

TEST_F(SpoolerTest, DeviceCapabilitiesAndPrinterPropertiesReachTheUiDll) {
    DEVMODEW dm{};
    dm.dmSize = sizeof dm;
    dm.dmPaperSize = DMPAPER_B5;
    WORD papers[4] = {};
    EXPECT_EQ(DeviceCapabilitiesW(spooltest::kQueue, u"GDI1:", DC_PAPERS,
                                  reinterpret_cast<LPWSTR>(papers), &dm),
              2);
    EXPECT_STREQ(ui->lastCall, "DrvDeviceCapabilities");
    EXPECT_EQ(std::u16string(ui->device), spooltest::kQueue);
    // The caller passed a name and no handle, but the module could look up the queue, so the
    // spooler must have supplied a working handle.
    EXPECT_EQ(std::u16string(ui->queue), spooltest::kQueue);
    EXPECT_EQ(ui->devmode.dmPaperSize, DMPAPER_B5);
    // Two papers were returned, so index 1 is the last one written.
    EXPECT_EQ(papers[1], 9);
    EXPECT_EQ(DeviceCapabilitiesW(spooltest::kQueue, nullptr, DC_COPIES, nullptr, nullptr), 99);

    HANDLE h = Open(PRINTER_ACCESS_USE);
    EXPECT_TRUE(PrinterProperties(nullptr, h));
    EXPECT_STREQ(ui->lastCall, "PrinterProperties");
    EXPECT_EQ(ui->printer, h);
    ClosePrinter(h);
}

TEST_F(SpoolerTest, DevQueryPrintGetsTheJobsDevmodeAndARefusalHoldsTheJob) {
    HANDLE h = Open(PRINTER_ACCESS_USE);
    DEVMODEW dm{};
    dm.dmSize = sizeof dm;
    dm.dmPaperSize = DMPAPER_B5;
    std::string reason;
    EXPECT_TRUE(tsspooler::QueryPrint(h, &dm, &reason));
    EXPECT_STREQ(ui->lastCall, "DevQueryPrintEx");
    EXPECT_EQ(ui->printer, h);
    EXPECT_EQ(ui->devmode.dmPaperSize, DMPAPER_B5);
    ui->refusePrint = TRUE;
    EXPECT_FALSE(tsspooler::QueryPrint(h, &dm, &reason));
    // The caller learns why the job was held from this text; the test depends on the word
    // "refused" in it.
    EXPECT_NE(reason.find("refused"), std::string::npos);
    // A DEVMODE whose sizes do not hold together never reaches the UI DLL.
    const int calls = ui->calls;
    dm.dmSize = 4;
    EXPECT_FALSE(tsspooler::QueryPrint(h, &dm, &reason));
    // refusePrint is still set, so the FALSE above would come either way; the unchanged counter is
    // what shows that the module was not asked.
    EXPECT_EQ(ui->calls, calls);
    ClosePrinter(h);
}

TEST_F(SpoolerTest, MissingUiDllFailsEveryCallButChecksNoJob) {
    // Gives up the fixture's hold so that the module can really go away, and clears ui_ so that
    // TearDown does not free it again. From here on ui must not be used.
    FreeLibrary(ui_);
    ui_ = nullptr;
    std::filesystem::remove(root_ / "C" / "WINNT" / "system32" / "spool" / "drivers" / "w32x86" /
                            "3" / "NQGDIUI.DLL");
    // The queue still opens without its UI DLL; the failures show up in the calls that need the
    // module.
    HANDLE h = Open(PRINTER_ACCESS_USE);
    std::u16string device = spooltest::kQueue;
    EXPECT_EQ(DocumentPropertiesW(nullptr, h, device.data(), nullptr, nullptr, 0), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    EXPECT_FALSE(PrinterProperties(nullptr, h));
    EXPECT_EQ(DeviceCapabilitiesW(spooltest::kQueue, nullptr, DC_COPIES, nullptr, nullptr), -1);
    // With no module to ask, the job is let through, unlike the calls above, which fail.
    EXPECT_TRUE(tsspooler::QueryPrint(h, nullptr));
    ClosePrinter(h);
    // The handle is closed now, and that is still refused: the pass for a missing module does not
    // extend to a bad handle.
    EXPECT_FALSE(tsspooler::QueryPrint(h, nullptr));
}

} // namespace
