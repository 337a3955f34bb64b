// The driver as installed: TSGDI.DLL loaded by path from the root's driver
// directory through the engine caller, its device set up and taken down.
#include "ts_engine.h"
#include "ts_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

class InstalledDriver : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the template must be a writable array.
        char tmpl[] = "/tmp/ts-driver-load-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        tsroot::SetRootDir(root_);
        std::filesystem::path dir = root_ / "C/WINNT/system32/spool/drivers/w32x86/3";
        std::filesystem::create_directories(dir);
        std::filesystem::create_directories(root_ / "C/WINNT/system32/TSSPOOL");
        std::filesystem::path modules = TS_MODULES_DIR;
        std::filesystem::copy_file(TS_DRIVER_IMAGE, dir / "TSGDI.DLL");
        std::filesystem::copy_file(modules / "TSGDI.RES", dir / "TSGDI.RES");
        std::filesystem::copy_file(modules / "NQGDIRC.DLL", dir / "NQGDIRC.DLL");
        std::ofstream(root_ / "C/WINNT/system32/NQGDI.INI") << "[Printer]\r\nPrinterModel=69\r\n";
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path root_;
};

TEST_F(InstalledDriver, EnableCompleteSurfaceEscapesDisable) {
    std::string error;
    // The name is in lower case but SetUp copied TSGDI.DLL, so the load also relies on a lookup
    // that ignores case.
    auto driver = tsengine::Driver::Load(
        u"C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\tsgdi.dll", &error);
    ASSERT_NE(driver, nullptr) << error;
    EXPECT_EQ(driver->Version(), static_cast<ULONG>(DDI_DRIVER_VERSION_NT5));
    EXPECT_EQ(driver->Functions().size(), 25u);

    // Counted after the load, so the baseline includes whatever the loaded driver holds; the inner
    // scope destroys the device before the counts are compared.
    size_t memory = tsengine::LiveAllocations();
    {
        tsengine::Device device(*driver, tsengine::DeviceSetup{});
        ASSERT_TRUE(device.Enable());
        const GDIINFO& gdi = device.GdiInfo();
        EXPECT_EQ(gdi.ulLogPixelsX, 600u); // the defaults: 600 dpi Letter
        EXPECT_EQ(gdi.ulHorzRes, 4896u);
        EXPECT_EQ(gdi.ulVertRes, 6400u);
        // Full paper width: 8.5 inches * 600 = 5100 pixels, 204 more than the 4896 printable ones.
        EXPECT_EQ(gdi.szlPhysSize.cx, 5100);

        HSURF hsurf = device.EnableSurface();
        ASSERT_NE(hsurf, nullptr);
        auto info = tsengine::DescribeSurface(hsurf);
        ASSERT_TRUE(info);
        EXPECT_EQ(info->size.cx, 4896);
        EXPECT_EQ(info->hdevAssociated, device.Hdev());

        ULONG query = SETCOPYCOUNT;
        EXPECT_EQ(device.Escape(QUERYESCSUPPORT, 4, &query, 0, nullptr), 99u);
        ULONG copies = 3;
        ULONG set = 0;
        EXPECT_EQ(device.Escape(SETCOPYCOUNT, 4, &copies, 4, &set), 1u);
        EXPECT_EQ(set, 3u);
        // Nine characters and the terminating null fill the buffer exactly.
        char tech[10];
        EXPECT_EQ(device.Escape(GETTECHNOLOGY, 0, nullptr, sizeof tech, tech), 1u);
        EXPECT_STREQ(tech, "Tessaline");

        device.Disable();
        // The old handle now serves only as a lookup key, which must find nothing.
        EXPECT_EQ(tsengine::DescribeSurface(hsurf), std::nullopt);
    }
    EXPECT_EQ(tsengine::LiveAllocations(), memory);
}

// SetUp creates system32, so only the file itself is absent.
TEST_F(InstalledDriver, MissingImageIsReported) {
    std::string error;
    EXPECT_EQ(tsengine::Driver::Load(u"C:\\WINNT\\system32\\NOSUCH.DLL", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

} // namespace
