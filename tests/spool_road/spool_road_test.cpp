// Jobs of the spool and composition roads, end to end: drawn through the
// installed driver, stored by the port monitor, printed through the installed
// library to the printer emulator daemon. Every page the printer writes is,
// pixel for pixel, the page the driver composed.
#include "driver_devmode.h"
#include "installed_root.h"
#include "job_file_pages.h"
#include "png_bits.h"
#include "printed_pages.h"
#include "sample_pages.h"
#include "shell_command.h"
#include "ts_engine.h"
#include "ts_root.h"
#include "ts_spooler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

using Bits = std::vector<uint8_t>;
using testsupport::JobPage;

constexpr char16_t kDriver[] = u"C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\TSGDI.DLL";

using StartDocFn = BOOL(APIENTRY*)(SURFOBJ*, LPWSTR, DWORD);
using PageFn = BOOL(APIENTRY*)(SURFOBJ*);
using EndDocFn = BOOL(APIENTRY*)(SURFOBJ*, FLONG);

// The settings a user's application hands the driver, edited per job.
std::vector<BYTE> Settings(const std::function<void(DEVMODEW&, PrivateDevmode&)>& edit) {
    DriverDevmode dm = testsupport::DefaultDriverDevmode();
    DEVMODEW& p = dm.dmPublic;
    PrivateDevmode& q = dm.dmPrivate;
    edit(p, q);
    std::vector<BYTE> bytes(sizeof dm);
    std::memcpy(bytes.data(), &dm, sizeof dm);
    return bytes;
}

class SpoolRoad : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(installed_.Install("spoolroad", TS_INSTALLER, TS_BUILD_DIR));
        ASSERT_TRUE(installed_.StartPrinter(TS_PRINTER, 68));
        tsroot::SetRootDir(installed_.root());
    }

    // Draws a document through the installed driver (sample pages; page
    // numbers in `blank` stay white) and stores its job stream as the port
    // monitor does; the job file's plain name.
    std::string DrawJob(std::vector<BYTE> devmode, int pages, std::vector<int> blank = {}) {
        std::string error;
        auto driver = tsengine::Driver::Load(kDriver, &error);
        EXPECT_NE(driver, nullptr) << error;
        if (driver == nullptr) {
            return {};
        }
        auto startDoc = reinterpret_cast<StartDocFn>(driver->Function(INDEX_DrvStartDoc));
        auto startPage = reinterpret_cast<PageFn>(driver->Function(INDEX_DrvStartPage));
        auto sendPage = reinterpret_cast<PageFn>(driver->Function(INDEX_DrvSendPage));
        auto endDoc = reinterpret_cast<EndDocFn>(driver->Function(INDEX_DrvEndDoc));
        tsspooler::SetSpoolAJobCall(
            [](WORD number, WORD) -> std::optional<DWORD> { return number; });
        tsspooler::JobWriter writer;
        tsengine::DeviceSetup setup;
        setup.devmode = std::move(devmode);
        tsengine::SetPrinterSink(setup.hPrinter, [&](std::span<const BYTE> bytes, ULONG* taken) {
            const bool ok = writer.Write(std::as_bytes(bytes));
            *taken = ok ? static_cast<ULONG>(bytes.size()) : 0;
            return ok;
        });
        bool ok = false;
        {
            tsengine::Device device(*driver, setup);
            if (device.Enable() && device.EnableSurface() != nullptr) {
                SURFOBJ* pso = EngLockSurface(device.Surface());
                pso->dhpdev = device.Pdev();
                std::u16string name = u"Spool road";
                ok = startDoc(pso, name.data(), 1) != FALSE;
                for (int page = 1; ok && page <= pages; ++page) {
                    const bool white = std::find(blank.begin(), blank.end(), page) != blank.end();
                    ok = startPage(pso) &&
                         (white || tssample::DrawSamplePage(*driver, pso, page)) && sendPage(pso);
                }
                ok = endDoc(pso, 0) && ok;
                EngUnlockSurface(pso);
            }
            device.Disable();
        }
        tsengine::SetPrinterSink(setup.hPrinter, nullptr);
        EXPECT_TRUE(ok);
        tsspooler::JobResult result = writer.Close();
        EXPECT_TRUE(result.ok()) << result.message;
        return result.fileName;
    }

    fs::path JobFile(const std::string& name) const {
        return installed_.root() / "C/RLQ4X00/SPOOL" / name;
    }

    // Prints the job file and checks that the printer's pages, from the
    // first new one on, are the job's pages in order.
    std::vector<JobPage> PrintAndCompare(const std::string& name, size_t expectPages) {
        auto printed =
            testsupport::Shell(installed_.env() + testsupport::Quoted(TS_PRINT) + " " + name);
        EXPECT_TRUE(printed) << name;
        const std::vector<JobPage> sent = testsupport::JobPages(JobFile(name));
        EXPECT_EQ(sent.size(), expectPages);
        printedSoFar_ += sent.size();
        const auto pngs = testsupport::PrintedPages(installed_.root(), printedSoFar_);
        EXPECT_EQ(pngs.size(), printedSoFar_);
        for (size_t p = 0; p < sent.size() && printedSoFar_ - sent.size() + p < pngs.size(); ++p) {
            SCOPED_TRACE(name + " page " + std::to_string(p + 1));
            uint32_t width = 0;
            uint32_t height = 0;
            const Bits bits =
                testsupport::PngBits(pngs[printedSoFar_ - sent.size() + p], &width, &height);
            EXPECT_EQ(width, sent[p].entry.bytesPerLine * 8u);
            EXPECT_EQ(height, sent[p].entry.lineCount);
            EXPECT_TRUE(bits == sent[p].bits);
        }
        return sent;
    }

    testsupport::InstalledRoot installed_;
    size_t printedSoFar_ = 0;
};

TEST_F(SpoolRoad, CollatedCopiesFourUpSheetsAndAnOverlay) {
    // Two pages in two collated copies: the directory lists 1, 2, 1, 2.
    const std::string collated = DrawJob(Settings([](DEVMODEW& d, PrivateDevmode&) {
                                             d.dmFields |= DM_COLLATE;
                                             d.dmCollate = DMCOLLATE_TRUE;
                                             d.dmCopies = 2;
                                         }),
                                         2);
    ASSERT_FALSE(collated.empty());
    const auto copies = PrintAndCompare(collated, 4);
    ASSERT_EQ(copies.size(), 4u);
    EXPECT_TRUE(copies[2].bits == copies[0].bits);
    EXPECT_TRUE(copies[3].bits == copies[1].bits);
    EXPECT_FALSE(copies[0].bits == copies[1].bits);

    // Five pages four to a sheet: a full sheet and the last one.
    const std::string fourUp =
        DrawJob(Settings([](DEVMODEW&, PrivateDevmode& p) { p.wNup = 4; }), 5);
    ASSERT_FALSE(fourUp.empty());
    const auto sheets = PrintAndCompare(fourUp, 2);
    ASSERT_EQ(sheets.size(), 2u);
    EXPECT_EQ(sheets[0].entry.bytesPerLine, sheets[1].entry.bytesPerLine);

    // The first job's file is the overlay of a job of a white page and a
    // sample page: the white page comes out as the overlay's first page.
    fs::copy_file(JobFile(collated), installed_.root() / "C/WINNT/system32/TSSPOOL/FORM.GDI");
    const std::string overlaid = DrawJob(Settings([](DEVMODEW&, PrivateDevmode& p) {
                                             p.wOptions =
                                                 PDM_OPT_OVERLAY | PDM_OPT_OVERLAY_EVERY_PAGE;
                                             std::strcpy(p.szOverlayFile, "C:\\Forms\\FORM.GDI");
                                         }),
                                         2, {1});
    ASSERT_FALSE(overlaid.empty());
    const auto pages = PrintAndCompare(overlaid, 2);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(pages[0].bits == copies[0].bits);
    Bits under = pages[1].bits;
    for (size_t i = 0; i < under.size() && i < copies[0].bits.size(); ++i) {
        ASSERT_EQ(under[i] & copies[0].bits[i], copies[0].bits[i]) << i;
    }
}

} // namespace
