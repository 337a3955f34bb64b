/*
 * Checks how MergeDevmode folds an input DEVMODE into a working one, and how DrvConvertDevMode
 * sizes and fills its output. The clamp test goes one step further: the merged result is handed to
 * the driver's own entry point through the test engine, and the DEVMODE in the resulting PDEV is
 * checked as well. Each test starts from Working(), which loads the paper tables the merge needs
 * into tables_; TearDown gives them back.
 */
#include "devmode_convert.h"
#include "devmode_defaults.h"
#include "devmode_merge.h"
#include "pdev.h"
#include "ts_engine.h"
#include "tsgdi.h"
#include "ui_root.h"

#include <cstring>
#include <functional>

namespace {

using namespace nqgdiui;

class DevmodeMergeTest : public UiRoot {
  protected:
    // The working DEVMODE of a session without stored defaults.
    DriverDevmode Working() {
        DriverDevmode w{};
        // The tables come first because InitPublicDevmode takes them. Each call overwrites
        // tables_, so a test that calls this more than once must release the earlier tables in
        // between.
        tables_ = LoadPaperTables(printer_, &w, FALSE);
        EXPECT_NE(tables_, nullptr);
        InitPublicDevmode(&w, u"Corvantis RL-Q4800 GDI", *tables_, false);
        return w;
    }
    void TearDown() override {
        ReleasePaperTables(tables_);
        UiRoot::TearDown();
    }

    // The DEVMODE as the driver takes it for a device.
    tsgdi::PDEV Driver(const DriverDevmode& dm) {
        auto driver = tsengine::Driver::FromEntry(
            DrvEnableDriver, u"C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\TSGDI.DLL");
        EXPECT_NE(driver, nullptr);
        tsengine::DeviceSetup setup;
        setup.devmode.resize(sizeof dm);
        std::memcpy(setup.devmode.data(), &dm, sizeof dm);
        tsengine::Device device(*driver, std::move(setup));
        // The PDEV is reached through device, which ends with this function, so its contents are
        // copied out. A refused DEVMODE returns the zeroed one along with a test failure.
        tsgdi::PDEV pdev{};
        if (device.Enable())
            std::memcpy(&pdev, reinterpret_cast<const void*>(device.Pdev()), sizeof pdev);
        else
            ADD_FAILURE() << "the driver refused the DEVMODE";
        return pdev;
    }

    PaperTables* tables_ = nullptr;
};

// Each check gets two stages: the DEVMODE after the merge and the driver's PDEV built from it.
// Input out of range is either replaced by a value in range or loses its dmFields bit.
TEST_F(DevmodeMergeTest, ClampsAndFixUpsReachTheDriver) {
    struct Case {
        const char* name;
        const char* model;
        std::function<void(DriverDevmode&)> input;
        std::function<void(const DriverDevmode&, const tsgdi::PDEV&)> check;
    } cases[] = {
        {"scale 250", "68", [](DriverDevmode& i) { i.dmPublic.dmScale = 250; },
         [](const DriverDevmode& w, const tsgdi::PDEV& d) {
             // A scale above the range falls back to 100, not to the upper end; 40 rises to 50,
             // and 200 is still kept.
             EXPECT_EQ(w.dmPrivate.wScale, 100);
             EXPECT_EQ(d.dmPublic.dmScale, 100);
         }},
        {"scale 40", "68", [](DriverDevmode& i) { i.dmPublic.dmScale = 40; },
         [](const DriverDevmode& w, const tsgdi::PDEV& d) {
             EXPECT_EQ(w.dmPublic.dmScale, 50);
             EXPECT_EQ(d.dmPublic.dmScale, 50);
         }},
        {"scale 200", "68", [](DriverDevmode& i) { i.dmPublic.dmScale = 200; },
         [](const DriverDevmode&, const tsgdi::PDEV& d) { EXPECT_EQ(d.dmPublic.dmScale, 200); }},
        {"copies 0", "68", [](DriverDevmode& i) { i.dmPublic.dmCopies = 0; },
         [](const DriverDevmode& w, const tsgdi::PDEV& d) {
             EXPECT_EQ(w.dmPrivate.dwCopies, 1);
             EXPECT_EQ(d.dmPublic.dmCopies, 1);
         }},
        {"copies 150", "68", [](DriverDevmode& i) { i.dmPublic.dmCopies = 150; },
         [](const DriverDevmode&, const tsgdi::PDEV& d) {
             EXPECT_EQ(d.dmPublic.dmCopies, 99);
             EXPECT_EQ(d.cCopies, 99u);
         }},
        {"orientation 3", "68", [](DriverDevmode& i) { i.dmPublic.dmOrientation = 3; },
         [](const DriverDevmode& w, const tsgdi::PDEV& d) {
             EXPECT_EQ(w.dmPrivate.bLsOrientation, 0u);
             EXPECT_EQ(d.dmPublic.dmOrientation, DMORIENT_PORTRAIT);
         }},
        {"collate 2", "68",
         [](DriverDevmode& i) {
             i.dmPublic.dmFields |= DM_COLLATE;
             i.dmPublic.dmCollate = 2;
         },
         [](const DriverDevmode& w, const tsgdi::PDEV& d) {
             // The bit is withdrawn rather than the value corrected, and the driver then sees 0.
             EXPECT_EQ(w.dmPublic.dmFields & DM_COLLATE, 0u);
             EXPECT_EQ(d.dmPublic.dmCollate, 0);
         }},
        {"duplex 5", "68", [](DriverDevmode& i) { i.dmPublic.dmDuplex = 5; },
         [](const DriverDevmode& w, const tsgdi::PDEV& d) {
             EXPECT_EQ(w.dmPublic.dmFields & DM_DUPLEX, 0u);
             EXPECT_EQ(d.dmPublic.dmDuplex, 1);
         }},
        {"model 70 quality 600", "70", [](DriverDevmode& i) { i.dmPublic.dmPrintQuality = 600; },
         [](const DriverDevmode& w, const tsgdi::PDEV& d) {
             // Model 70 offers only 300, so 600 loses its bit and both resolutions in the PDEV are
             // 300.
             EXPECT_EQ(w.dmPublic.dmFields & DM_PRINTQUALITY, 0u);
             EXPECT_EQ(w.dmPublic.dmPrintQuality, 300);
             EXPECT_EQ(d.dmPrivate.wPrinterDpi, 300);
             EXPECT_EQ(d.dmPrivate.wRenderDpi, 300);
         }},
        {"stored 630 on model 68", "68",
         [](DriverDevmode& i) {
             i.dmPrivate.wResolution = 630;
             i.dmPublic.dmPrintQuality = 600;
         },
         [](const DriverDevmode& w, const tsgdi::PDEV& d) {
             // On model 68 the stored 630 becomes 1260 with 1200 for the printer, while rendering
             // stays at 600; on model 69 the same 630 becomes 600.
             EXPECT_EQ(w.dmPrivate.wResolution, 1260);
             EXPECT_EQ(w.dmPrivate.wPrinterDpi, 1200);
             EXPECT_EQ(d.dmPrivate.wRenderDpi, 600);
         }},
        {"stored 630 on model 69", "69",
         [](DriverDevmode& i) {
             i.dmPrivate.wResolution = 630;
             i.dmPrivate.dwPrinterType = 69;
             i.dmPublic.dmPrintQuality = 600;
         },
         [](const DriverDevmode& w, const tsgdi::PDEV& d) {
             EXPECT_EQ(w.dmPrivate.wResolution, 600);
             EXPECT_EQ(w.dmPrivate.wPrinterDpi, 600);
             EXPECT_EQ(d.dmPrivate.wPrinterDpi, 600);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The model is written before Working() so that the tables, the merge and the driver all
        // run under it.
        SetIni("Printer", "PrinterModel", c.model);
        DriverDevmode w = Working();
        DriverDevmode i = w;
        c.input(i);
        ASSERT_TRUE(MergeDevmode(&w, &i.dmPublic, *tables_, printer_));
        c.check(w, Driver(w));
        ReleasePaperTables(tables_);
        // TearDown releases tables_ again, so the pointer must not keep the freed tables.
        tables_ = nullptr;
    }
}

TEST_F(DevmodeMergeTest, AMissingOverlayKeepsTheEarlierPath) {
    // Only OLD.GDI is created; GONE.GDI names a file that is not there.
    WriteHostFile("C:\\RLQ4X00\\OLD.GDI", "GDI");
    DriverDevmode w = Working();
    std::strcpy(w.dmPrivate.szOverlayFile, "C:\\RLQ4X00\\OLD.GDI");
    DriverDevmode i = w;
    std::strcpy(i.dmPrivate.szOverlayFile, "C:\\RLQ4X00\\GONE.GDI");
    i.dmPrivate.wOptions = PDM_OPT_OVERLAY | PDM_OPT_OVERLAY_EVERY_PAGE;
    ASSERT_TRUE(MergeDevmode(&w, &i.dmPublic, *tables_, printer_));
    EXPECT_STREQ(w.dmPrivate.szOverlayFile, "C:\\RLQ4X00\\OLD.GDI");
    // The overlay bit is taken out with the rejected path, while the every-page bit still comes
    // over from the input.
    EXPECT_EQ(w.dmPrivate.wOptions, PDM_OPT_OVERLAY_EVERY_PAGE);
}

TEST_F(DevmodeMergeTest, AShortInputMergesItsPublicFieldsOnly) {
    DriverDevmode w = Working();
    const PrivateDevmode before = w.dmPrivate;
    // The 212 bytes stop short of the full 220-byte public part, and the zero dmDriverExtra
    // declares no private part.
    std::vector<BYTE> bytes(212, 0);
    auto* i = reinterpret_cast<DEVMODEW*>(bytes.data());
    i->dmSize = 212;
    i->dmSpecVersion = 0x400;
    i->dmFields = DM_SCALE | DM_ORIENTATION;
    i->dmScale = 150;
    i->dmOrientation = DMORIENT_LANDSCAPE;
    ASSERT_TRUE(MergeDevmode(&w, i, *tables_, printer_));
    EXPECT_EQ(w.dmPublic.dmScale, 150);
    EXPECT_EQ(w.dmPublic.dmSize, 220);
    // The public scale and orientation are carried into their private counterparts, while the
    // resolution and the brightness map keep their earlier values.
    EXPECT_EQ(w.dmPrivate.wScale, 150);
    EXPECT_EQ(w.dmPrivate.bLsOrientation, 1u);
    EXPECT_EQ(w.dmPrivate.wResolution, before.wResolution);
    EXPECT_EQ(std::memcmp(w.dmPrivate.BrightnessMap, before.BrightnessMap, 256), 0);

    // A public part too short to carry its own header cannot be told.
    i->dmSize = 40;
    const DriverDevmode kept = w;
    EXPECT_FALSE(MergeDevmode(&w, i, *tables_, printer_));
    EXPECT_EQ(std::memcmp(&w, &kept, sizeof w), 0);
}

TEST_F(DevmodeMergeTest, AFormNameAloneKeepsNamingThePaper) {
    DriverDevmode w = Working();
    DriverDevmode i = w;
    // dmPaperSize still holds the copied default, but without its bit it must not win over the
    // name.
    i.dmPublic.dmFields = DM_FORMNAME;
    std::memcpy(i.dmPublic.dmFormName, u"Legal", sizeof u"Legal");
    ASSERT_TRUE(MergeDevmode(&w, &i.dmPublic, *tables_, printer_));
    EXPECT_EQ(w.dmPublic.dmFields & (DM_PAPERSIZE | DM_FORMNAME), static_cast<DWORD>(DM_FORMNAME));
    EXPECT_EQ(std::u16string_view(w.dmPublic.dmFormName), u"Legal");
}

TEST_F(DevmodeMergeTest, ConvertDevModeModes) {
    DriverDevmode w = Working();
    // 4 differs from the default of 1, which tells a converted output from a default one.
    w.dmPrivate.wNup = 4;
    // Sizes add up from their parts: 1548 is 220 + 1328, and the 3.51 layout is 188 + 112 = 300. A
    // short buffer in the 3.51 and default modes gets the needed size back in the count, while a
    // plain conversion into 1000 bytes fails with another error and leaves the count alone.
    struct Case {
        const char* name;
        DWORD mode;
        LONG count;
        bool out;
        BOOL result;
        DWORD error;
        LONG countAfter;
    } cases[] = {
        {"convert", CDM_CONVERT, 1548, true, TRUE, 0, 1548},
        {"convert into too little", CDM_CONVERT, 1000, true, FALSE, ERROR_INVALID_PARAMETER, 1000},
        {"3.51 short by one", CDM_CONVERT351, 299, true, FALSE, ERROR_INSUFFICIENT_BUFFER, 300},
        {"3.51 without output", CDM_CONVERT351, 300, false, FALSE, ERROR_INSUFFICIENT_BUFFER, 300},
        {"3.51", CDM_CONVERT351, 300, true, TRUE, 0, 300},
        {"defaults short", CDM_DRIVER_DEFAULT, 1547, true, FALSE, ERROR_INSUFFICIENT_BUFFER, 1548},
        {"defaults", CDM_DRIVER_DEFAULT, 1548, true, TRUE, 0, 1548},
        {"unknown mode", 8, 1548, true, FALSE, 0, 1548},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DriverDevmode out{};
        out.dmPublic.dmSize = 220;
        out.dmPublic.dmDriverExtra = 1328;
        out.dmPublic.dmDriverVersion = 0x400;
        LONG count = c.count;
        // Cleared so that a stale error cannot pass for this call's; the unknown mode must leave
        // it at 0.
        SetLastError(0);
        std::u16string name = kQueue;
        EXPECT_EQ(DrvConvertDevMode(name.data(), &w.dmPublic, c.out ? &out.dmPublic : nullptr,
                                    &count, c.mode),
                  c.result);
        if (!c.result) {
            EXPECT_EQ(GetLastError(), c.error);
        }
        EXPECT_EQ(count, c.countAfter);
        if (!c.result)
            continue;
        if (c.mode == CDM_CONVERT351) {
            EXPECT_EQ(out.dmPublic.dmSize, 188);
            EXPECT_EQ(out.dmPublic.dmDriverExtra, 112);
            EXPECT_EQ(out.dmPublic.dmSpecVersion, 0x320);
            EXPECT_EQ(out.dmPublic.dmDriverVersion, 0x350);
            // The 3.51 private part starts right after the 188-byte public part, before the offset
            // it has in DriverDevmode, and holds the first 112 bytes of the private data.
            const BYTE* priv = reinterpret_cast<const BYTE*>(&out) + 188;
            EXPECT_EQ(std::memcmp(priv, &w.dmPrivate, 112), 0);
        } else if (c.mode == CDM_DRIVER_DEFAULT) {
            EXPECT_EQ(std::u16string_view(out.dmPublic.dmDeviceName), u"Corvantis RL-Q4800 GDI");
            EXPECT_EQ(out.dmPrivate.wNup, 1);
            EXPECT_EQ(out.dmPrivate.wResolution, 600);
        } else {
            EXPECT_EQ(out.dmPrivate.wNup, 4);
            EXPECT_EQ(out.dmPublic.dmSpecVersion, 0x401);
        }
    }
    LONG* none = nullptr;
    SetLastError(0);
    EXPECT_FALSE(DrvConvertDevMode(nullptr, &w.dmPublic, &w.dmPublic, none, CDM_CONVERT));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

} // namespace
