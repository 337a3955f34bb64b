// Printers, their drivers and their data in the registry store.
#include "spooler_fixture.h"

#include <cstring>

using spooltest::SpoolerTest;

namespace {

// Drives the printer calls against the store the fixture builds afresh for each test: name lookup,
// buffer sizing, driver paths, access rights on printer data, and sharing with a second process.
// Most tests take a handle from the fixture's Open with the access they need and close it at the
// end. Where the size of an answer matters, a call without a buffer learns it and a second call
// fills a buffer of that size. The last test runs the peer program on the same root, so its values
// must travel through the store rather than through this process's memory.
TEST_F(SpoolerTest, UnknownQueueIsAnInvalidPrinterName) {
    std::u16string name = u"No Such Printer";
    // Starts out non-null, so the null check below proves that the failed open cleared it.
    HANDLE h = reinterpret_cast<HANDLE>(1);
    SetLastError(0);
    EXPECT_FALSE(OpenPrinterW(name.data(), &h, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
    EXPECT_EQ(h, nullptr);
    EXPECT_FALSE(OpenPrinterW(nullptr, &h, nullptr));
    EXPECT_EQ(DeviceCapabilitiesW(name.c_str(), nullptr, DC_COPIES, nullptr, nullptr), -1);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_NAME));
}

TEST_F(SpoolerTest, QueueNamesMatchWithoutRegardToCaseAndHandlesCloseOnce) {
    // Case differs from kQueue in both directions: CORVANTIS raises letters and rl-q lowers them.
    // The array is writable because OpenPrinterA takes a non-const string.
    char name[] = "CORVANTIS rl-q4800";
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterA(name, &h, nullptr));
    EXPECT_TRUE(ClosePrinter(h));
    EXPECT_FALSE(ClosePrinter(h));
    DWORD needed = 0;
    // A closed handle is refused by other calls too, with ERROR_INVALID_HANDLE rather than the
    // buffer error a live handle would give for a size of 0.
    EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(SpoolerTest, GetPrinterSizesThenFillsPrinterInfo2WithTheDefaultDevmode) {
    HANDLE h = Open(PRINTER_ACCESS_USE);
    DWORD needed = 0;
    ASSERT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // The size covers the strings behind the two structures as well, hence strictly greater.
    ASSERT_GT(needed, sizeof(PRINTER_INFO_2W) + sizeof(DEVMODEW));
    // One byte short: refused, and nothing of the buffer is touched.
    std::vector<BYTE> buffer(needed, 0xEE);
    // Kept apart from needed, so the short call's answer can be compared with the first one: a
    // refusal must report the full size again, not the missing byte.
    DWORD again = 0;
    EXPECT_FALSE(GetPrinterW(h, 2, buffer.data(), needed - 1, &again));
    EXPECT_EQ(again, needed);
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](BYTE b) { return b == 0xEE; }));
    ASSERT_TRUE(GetPrinterW(h, 2, buffer.data(), needed, &again));
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    EXPECT_EQ(std::u16string(info->pPrinterName), spooltest::kQueue);
    EXPECT_EQ(std::u16string(info->pPortName), u"GDI1:");
    EXPECT_EQ(std::u16string(info->pDriverName), spooltest::kDriver);
    // The fixture stores neither a datatype nor a default DEVMODE, so RAW here and the A4 DEVMODE
    // below are what the spooler answers for a queue without them.
    EXPECT_EQ(std::u16string(info->pDatatype), u"RAW");
    ASSERT_NE(info->pDevMode, nullptr);
    EXPECT_EQ(std::u16string(info->pDevMode->dmDeviceName), spooltest::kQueue);
    EXPECT_EQ(info->pDevMode->dmSize, sizeof(DEVMODEW));
    EXPECT_EQ(info->pDevMode->dmPaperSize, DMPAPER_A4);
    // Everything it points to lies inside the buffer.
    const BYTE* end = buffer.data() + needed;
    // pDevMode + 1 is the first byte after the public DEVMODE and may equal end; for the strings
    // it is their start that is checked.
    for (const void* p : {static_cast<const void*>(info->pPrinterName),
                          static_cast<const void*>(info->pParameters),
                          static_cast<const void*>(info->pDevMode + 1)})
        EXPECT_LE(static_cast<const BYTE*>(p), end);
    ClosePrinter(h);
}

TEST_F(SpoolerTest, StoredDefaultDevmodeIsAnsweredWithItsPrivatePart) {
    std::vector<BYTE> stored(sizeof(DEVMODEW) + 16, 0x11);
    auto* dm = reinterpret_cast<DEVMODEW*>(stored.data());
    // Clears the public part and leaves the 16 private bytes at 0x11, which the check at the end
    // looks for.
    std::memset(dm, 0, sizeof *dm);
    dm->dmSize = sizeof(DEVMODEW);
    dm->dmDriverExtra = 16;
    dm->dmOrientation = DMORIENT_LANDSCAPE;
    HKEY key = nullptr;
    const std::u16string path =
        std::u16string(u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\") +
        spooltest::kQueue;
    // Written straight into the queue's key that SetUp created, before the handle is opened.
    RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_ALL_ACCESS, &key);
    RegSetValueExW(key, u"Default DevMode", 0, REG_BINARY, stored.data(),
                   static_cast<DWORD>(stored.size()));
    RegCloseKey(key);
    HANDLE h = Open(PRINTER_ACCESS_USE);
    std::vector<BYTE> buffer(4096);
    DWORD needed = 0;
    ASSERT_TRUE(GetPrinterW(h, 2, buffer.data(), 4096, &needed));
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    EXPECT_EQ(info->pDevMode->dmOrientation, DMORIENT_LANDSCAPE);
    // Index sizeof(DEVMODEW) + 15 is the last of the 16 private bytes, so a copy cut short
    // anywhere would miss it.
    EXPECT_EQ(reinterpret_cast<const BYTE*>(info->pDevMode)[sizeof(DEVMODEW) + 15], 0x11);
    ClosePrinter(h);
}

TEST_F(SpoolerTest, DriverInfo2NamesTheDriverTheUiDataFileAndTheUiDll) {
    HANDLE h = Open(PRINTER_ACCESS_USE);
    DWORD needed = 0;
    ASSERT_FALSE(GetPrinterDriverW(h, nullptr, 2, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterDriverW(h, nullptr, 2, buffer.data(), needed, &needed));
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buffer.data());
    // SetUp adds the driver with bare file names; they have to come back as full paths in the
    // directory of driver version 3.
    const std::u16string dir = u"C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\";
    EXPECT_EQ(info->cVersion, 3u);
    EXPECT_EQ(std::u16string(info->pName), spooltest::kDriver);
    // Neither AddPrinterDriverW in SetUp nor the call above names an environment, so this is the
    // default one.
    EXPECT_EQ(std::u16string(info->pEnvironment), u"Windows NT x86");
    EXPECT_EQ(std::u16string(info->pDriverPath), dir + u"TSGDI.DLL");
    EXPECT_EQ(std::u16string(info->pDataFile), dir + u"NQGDIUI.DAT");
    EXPECT_EQ(std::u16string(info->pConfigFile), dir + u"NQGDIUI.DLL");
    std::u16string other = u"Windows 4.0";
    // The buffer has just proved large enough, so this failure comes from the environment, for
    // which no driver was added.
    EXPECT_FALSE(GetPrinterDriverW(h, other.data(), 2, buffer.data(), needed, &needed));
    ClosePrinter(h);
}

TEST_F(SpoolerTest, PrinterDataNeedsAdministerRightsToWrite) {
    HANDLE admin = Open(PRINTER_ALL_ACCESS);
    HANDLE user = Open(PRINTER_ACCESS_USE);
    std::u16string flag = u"DevFlag";
    DWORD one = 1, two = 2;
    ASSERT_EQ(SetPrinterDataW(admin, flag.data(), REG_DWORD, reinterpret_cast<BYTE*>(&one), 4),
              static_cast<DWORD>(ERROR_SUCCESS));
    // Same value name through the handle with lesser rights. The read below still finds 1, so the
    // refused write changed nothing.
    EXPECT_EQ(SetPrinterDataW(user, flag.data(), REG_DWORD, reinterpret_cast<BYTE*>(&two), 4),
              static_cast<DWORD>(ERROR_ACCESS_DENIED));
    DWORD value = 0, type = 0, needed = 0;
    // Reading goes through the use-only handle: write access is what needs administer rights.
    ASSERT_EQ(GetPrinterDataW(user, flag.data(), &type, reinterpret_cast<BYTE*>(&value), 4,
                              &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(value, 1u);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));

    std::vector<BYTE> blob(1328, 0x42);
    std::u16string data = u"DevmodeData";
    SetPrinterDataW(admin, data.data(), REG_BINARY, blob.data(), 1328);
    BYTE small[16];
    // 16 bytes cannot hold the 1328 stored, so the call fails with ERROR_MORE_DATA and gives the
    // full size in needed, enough for a caller to allocate and ask again.
    EXPECT_EQ(GetPrinterDataW(user, data.data(), &type, small, sizeof small, &needed),
              static_cast<DWORD>(ERROR_MORE_DATA));
    EXPECT_EQ(needed, 1328u);
    std::u16string missing = u"Forms?";
    EXPECT_EQ(GetPrinterDataW(user, missing.data(), &type, small, sizeof small, &needed),
              static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    ClosePrinter(admin);
    ClosePrinter(user);
}

TEST_F(SpoolerTest, PrinterDataAndFormsWrittenByOneProcessAreReadByTheOther) {
    // The peer has exited before this process opens its handle, so the 7 read below was left in
    // the root by another process.
    ASSERT_EQ(Peer({"set-data", "Corvantis RL-Q4800", "Permission", "7"}), 0);
    HANDLE h = Open(PRINTER_ALL_ACCESS);
    std::u16string name = u"Permission";
    DWORD value = 0, type = 0, needed = 0;
    ASSERT_EQ(GetPrinterDataW(h, name.data(), &type, reinterpret_cast<BYTE*>(&value), 4, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(value, 7u);
    DWORD two = 2;
    std::u16string forms = u"Forms?";
    SetPrinterDataW(h, forms.data(), REG_DWORD, reinterpret_cast<BYTE*>(&two), 4);
    EXPECT_EQ(Peer({"expect-data", "Corvantis RL-Q4800", "Forms?", "2"}), 0);
    // The same value checked against a wrong number must give exit code 1, which shows that the
    // peer's 0 above means a real comparison.
    EXPECT_EQ(Peer({"expect-data", "Corvantis RL-Q4800", "Forms?", "3"}), 1);

    ASSERT_EQ(Peer({"add-form", "Postcard 100", "100000", "148000"}), 0);
    DWORD count = 0;
    EnumFormsW(h, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(EnumFormsW(h, 1, buffer.data(), needed, &needed, &count));
    const auto* list = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
    // Looks at the last entry, so the test relies on a newly added form being listed after those
    // already there.
    EXPECT_EQ(std::u16string(list[count - 1].pName), u"Postcard 100");
    EXPECT_EQ(list[count - 1].Size.cy, 148000);
    std::u16string mine = u"Banner 8";
    // Form sizes are in thousandths of a millimetre: 203200 by 609600 is 203.2 by 609.6 mm, or 8
    // by 24 inches.
    FORM_INFO_1W banner{FORM_PRINTER, mine.data(), SIZEL{203200, 609600},
                        RECTL{0, 0, 203200, 609600}};
    ASSERT_TRUE(AddFormW(h, 1, reinterpret_cast<BYTE*>(&banner)));
    EXPECT_EQ(Peer({"expect-form", "Banner 8"}), 0);
    ClosePrinter(h);
}

} // namespace
