/*
 * Checks what the driver hands over when it is loaded, what a device holds once enabled, and that
 * disabling or refusing one gives everything back. Some tests call the entry points directly with
 * made-up records, the others go through the fixture's Enable. The leak tests compare the engine's
 * live counters with a baseline taken inside the test, so whatever the loaded driver already holds
 * does not matter.
 */
#include "driver_fixture.h"

namespace {

using namespace tsgdi;

using DriverEnable = DriverRoot;

TEST_F(DriverEnable, EnableDataAsFarAsTheRoomAllows) {
    struct Case {
        ULONG cj;
        ULONG version, count;
        bool table;
    } cases[] = {{0, 7, 7, false},
                 {4, 0x20000, 7, false},
                 {8, 0x20000, 25, false},
                 {sizeof(DRVENABLEDATA), 0x20000, 25, true}};
    for (const Case& c : cases) {
        // The sevens and the null pointer are markers: a field that does not fit in cj bytes must
        // keep its marker. Four bytes cover the version, eight also the count, and the table
        // pointer needs the whole record. The call succeeds even with no room at all.
        DRVENABLEDATA ded{7, 7, nullptr};
        EXPECT_TRUE(DrvEnableDriver(DDI_DRIVER_VERSION_NT5, c.cj, &ded));
        EXPECT_EQ(ded.iDriverVersion, c.version);
        EXPECT_EQ(ded.c, c.count);
        EXPECT_EQ(ded.pdrvfn != nullptr, c.table);
    }
}

TEST_F(DriverEnable, FunctionTableInItsOrder) {
    const ULONG order[] = {0,  1,  2,  7,  3,  4,  35, 33, 34, 57, 58, 32, 13,
                           12, 18, 19, 20, 24, 37, 14, 15, 16, 31, 17, 23};
    // Must stop the test on a mismatch, as the loop indexes 25 entries.
    ASSERT_EQ(driver_->Functions().size(), 25u);
    for (size_t i = 0; i < 25; ++i) {
        EXPECT_EQ(driver_->Functions()[i].iFunc, order[i]);
        EXPECT_NE(driver_->Functions()[i].pfn, nullptr);
    }
    // The lookup goes by iFunc and not by position: INDEX_DrvEscape is 24, which sits at position
    // 17 of the table.
    EXPECT_EQ(driver_->Function(INDEX_DrvEscape), reinterpret_cast<PFN>(DrvEscape));
}

TEST_F(DriverEnable, PdevSignaturesFormatAndPatterns) {
    auto device = Enable(DevmodeBuilder().Bytes());
    ASSERT_NE(device, nullptr);
    const PDEV* pdev = Pdev(*device);
    EXPECT_TRUE(bValidatePDEV(pdev));
    // Compares the bytes in memory order; read as a little-endian number, from the high byte down,
    // they spell GDIS.
    EXPECT_EQ(std::memcmp(&pdev->dwSignature, "SIDG", 4), 0);
    EXPECT_EQ(tsengine::AllocationTag(pdev), kPoolTag);
    EXPECT_EQ(pdev->flHooks, 0x5FBu);
    EXPECT_EQ(pdev->iBitmapFormat, static_cast<ULONG>(BMF_1BPP));
    // Enable leaves hPrinter at its default, so a fresh DeviceSetup supplies the expected handle.
    EXPECT_EQ(pdev->hPrinter, tsengine::DeviceSetup{}.hPrinter);
    EXPECT_EQ(pdev->hdev, device->Hdev());
    EXPECT_EQ(std::u16string(pdev->wchPort), u"GDI1:");
    for (size_t i = 0; i < HS_DDI_MAX; ++i) {
        EXPECT_EQ(device->Pattern(i), nullptr);
    }
    const DEVINFO& info = device->DevInfo();
    EXPECT_EQ(info.flGraphicsCaps, 0x20053Fu);
    // The engine is given the same palette that the PDEV keeps, not a second one.
    EXPECT_EQ(info.hpalDefault, pdev->hpal);
    EXPECT_EQ(tsengine::PaletteMode(info.hpalDefault), static_cast<ULONG>(PAL_RGB));
    EXPECT_EQ(std::u16string(info.lfAnsiVarFont.lfFaceName), u"MS Sans Serif");
    EXPECT_EQ(info.lfDefaultFont.lfWeight, 700);
    EXPECT_EQ(info.lfAnsiFixFont.lfPitchAndFamily, FIXED_PITCH);
    EXPECT_EQ(info.iDitherFormat, static_cast<ULONG>(BMF_24BPP));
    EXPECT_EQ(device->GdiInfo().ulTechnology, static_cast<ULONG>(DT_RASPRINTER));
    EXPECT_EQ(device->GdiInfo().ulVersion, 0x400u);
}

TEST_F(DriverEnable, DisableFreesEverythingItMade) {
    size_t memory = tsengine::LiveAllocations();
    size_t modules = tsengine::LiveModules();
    size_t palettes = tsengine::LivePalettes();
    size_t surfaces = tsengine::LiveSurfaces();
    {
        auto device = Enable(DevmodeBuilder().Bytes());
        ASSERT_NE(device, nullptr);
        ASSERT_NE(device->EnableSurface(), nullptr);
        device->Disable();
    }
    // Read after the scope has ended, so both Disable and the device's destructor have run.
    EXPECT_EQ(tsengine::LiveAllocations(), memory);
    EXPECT_EQ(tsengine::LiveModules(), modules);
    EXPECT_EQ(tsengine::LivePalettes(), palettes);
    EXPECT_EQ(tsengine::LiveSurfaces(), surfaces);
}

TEST_F(DriverEnable, RefusalsFreeWhatWasMade) {
    size_t memory = tsengine::LiveAllocations();
    size_t modules = tsengine::LiveModules();
    // Only requests of exactly sizeof(PDEV) bytes fail; allocations of other sizes still succeed
    // and must be given back.
    tsengine::SetAllocFailure([](ULONG size, ULONG) { return size == sizeof(PDEV); });
    EXPECT_EQ(Enable(), nullptr);
    // Cleared first, so that the missing image is the only cause of the second refusal.
    tsengine::ClearAllocFailure();
    std::filesystem::remove(Host(std::string(kDriverDir) + "/TSGDI.DLL"));
    EXPECT_EQ(Enable(), nullptr); // no driver image
    EXPECT_EQ(tsengine::LiveAllocations(), memory);
    EXPECT_EQ(tsengine::LiveModules(), modules);
}

TEST_F(DriverEnable, EntryPointsRefuseARecordThatIsNoPdev) {
    // A zeroed record on the stack: freeing it would hand the engine memory it never allocated.
    // The void entry points have no result to check, so for them the test is that they return.
    PDEV fake{};
    DrvCompletePDEV(reinterpret_cast<DHPDEV>(&fake), nullptr);
    DrvDisablePDEV(reinterpret_cast<DHPDEV>(&fake)); // not freed, not touched
    EXPECT_EQ(DrvEnableSurface(reinterpret_cast<DHPDEV>(&fake)), nullptr);
    DrvDisableSurface(nullptr);
    EXPECT_FALSE(bValidatePDEV(nullptr));
    fake.dwSignature = kPdevSignature;
    EXPECT_FALSE(bValidatePDEV(&fake)); // both ends must carry it
}

} // namespace
