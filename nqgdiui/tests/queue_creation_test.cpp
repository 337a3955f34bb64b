// A queue laid down by the installer is set up by its UI DLL as the spooler
// does at queue creation: printer data by PRINTER_EVENT_INITIALIZE, the
// queue's default DEVMODE by DrvConvertDevMode.
#include "devmode_storage.h"
#include "paper_tables.h"
#include "ui_root.h"

#include <cstring>

namespace {

using namespace nqgdiui;

using QueueCreationTest = UiRoot;

TEST_F(QueueCreationTest, FreshQueueCarriesTheUiDllsDefaults) {
    EXPECT_EQ(DevFlag(), 0u);
    DriverDevmode defaults{};
    PaperTables* tables = LoadPaperTables(printer_, &defaults, FALSE);
    ASSERT_NE(tables, nullptr);
    ReleasePaperTables(tables);
    const auto stored = PrinterData(u"DevmodeData");
    ASSERT_EQ(stored.size(), sizeof(PrivateDevmode));
    EXPECT_EQ(std::memcmp(stored.data(), &defaults.dmPrivate, stored.size()), 0);

    // The queue's DEVMODE is the driver's own, named after the driver.
    DWORD needed = 0;
    GetPrinterW(printer_, 2, nullptr, 0, &needed);
    std::vector<BYTE> block(needed);
    ASSERT_TRUE(GetPrinterW(printer_, 2, block.data(), needed, &needed));
    const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(block.data());
    ASSERT_NE(info->pDevMode, nullptr);
    EXPECT_TRUE(IsValidDriverDevmode(info->pDevMode));
    EXPECT_EQ(std::u16string_view(info->pDevMode->dmDeviceName), kQueue);
    EXPECT_EQ(std::u16string_view(info->pPrinterName), std::u16string_view(info->pDriverName));
}

TEST_F(QueueCreationTest, SecondInstallKeepsTheUsersDefaults) {
    ASSERT_TRUE(WriteDevFlag(printer_, 1));
    ClosePrinter(printer_);
    printer_ = nullptr;
    ASSERT_EQ(std::system((std::string("'") + TS_INSTALLER + "' --root '" + root_.string() +
                           "' --build '" + TS_BUILD_DIR + "' >/dev/null")
                              .c_str()),
              0);
    std::u16string name = kQueue;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer_, &defaults));
    EXPECT_EQ(DevFlag(), 1u);
}

} // namespace
