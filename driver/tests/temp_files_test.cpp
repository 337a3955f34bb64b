// The temporary files of a device: created to reserve their names, removed
// when the device is disabled, and no device without names of its own.
#include "page_road_fixture.h"

#include <filesystem>

namespace {

using namespace tsgdi;

class TempFiles : public PageRoadRoot {
  protected:
    // The driver's temporary files in the temporary directory.
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> out;
        for (const auto& f : std::filesystem::directory_iterator(Host(kSystemDir))) {
            const std::string name = f.path().filename().string();
            if (f.is_regular_file() && name.rfind("TS", 0) == 0 &&
                (name.ends_with(".SPL") || name.ends_with(".RAW"))) {
                out.push_back(name);
            }
        }
        return out;
    }
};

TEST_F(TempFiles, DisabledDevicesLeaveNoFiles) {
    for (ULONG spool : {0u, 1u, 1u}) {
        auto device = Enable(DevmodeBuilder()
                                 .Private([&](PrivateDevmode& p) {
                                     p.dwSpoolJob = spool;
                                     p.wNup = 2;
                                 })
                                 .Bytes());
        ASSERT_NE(device, nullptr);
        ASSERT_NE(device->EnableSurface(), nullptr);
        EXPECT_EQ(Leftovers().size(), 5u);
        SURFOBJ* pso = Surface(*device);
        ASSERT_TRUE(DrvStartDoc(pso, const_cast<LPWSTR>(u"doc"), 1));
        ASSERT_TRUE(DrvStartPage(pso));
        ASSERT_TRUE(DrvSendPage(pso));
        ASSERT_TRUE(DrvEndDoc(pso, 0));
        device->Disable();
        EXPECT_EQ(Leftovers(), std::vector<std::string>{});
    }
}

TEST_F(TempFiles, NoFreeNameRefusesTheDevice) {
    for (int i = 0; i < 1000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "TS%03d.SPL", i);
        WriteFile(std::string(kSystemDir) + "/" + name, "x");
    }
    EXPECT_EQ(Enable(), nullptr);
    EXPECT_EQ(EngGetLastError(), 80u);
    // Nothing of the refused device stays behind.
    EXPECT_EQ(Leftovers().size(), 1000u);
    std::filesystem::remove(Host(std::string(kSystemDir) + "/TS500.SPL"));
    auto device = Enable();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(std::u16string(Pdev(*device)->wchSpoolFile), u"C:\\WINNT\\system32\\TS500.SPL");
}

} // namespace
