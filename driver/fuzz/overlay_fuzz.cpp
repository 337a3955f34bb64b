// Fuzz target for the overlay merge: an overlay file of arbitrary bytes,
// held in a buffer of exactly its size so that any read past its end is
// seen, merged onto a small page at one of the page resolutions through the
// compression library's line decoders. Byte 0 of the input chooses the page
// resolution; the rest is the file. Seeds are in seeds/overlay/.
#include "fuzz_root.h"
#include "nqsquz.h"
#include "overlay_merge.h"
#include "pdev.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

using namespace tsgdi;

namespace {

constexpr ULONG kLine = 40;
constexpr ULONG kLines = 24;

struct Target {
    tsengine::Device device;
    PDEV* pdev;
    explicit Target(FuzzRoot& root) : device(*root.driver, tsengine::DeviceSetup{}), pdev(nullptr) {
        if (!device.Enable()) {
            std::abort();
        }
        root.RemoveTempFiles();
        pdev = reinterpret_cast<PDEV*>(device.Pdev());
        pdev->pfnSquz[3] = reinterpret_cast<PVOID>(InitDeLzw);
        pdev->pfnSquz[4] = reinterpret_cast<PVOID>(InitDeMode9);
        pdev->pfnSquz[5] = reinterpret_cast<PVOID>(GetOneLineMode9);
        pdev->pfnSquz[6] = reinterpret_cast<PVOID>(GetOneScanLine);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Target target(TheRoot());
    if (size == 0) {
        return 0;
    }
    static const USHORT kResolution[4] = {300, 600, 1260, 630};
    PDEV* pdev = target.pdev;
    // The page, with a guard the merge must leave alone.
    std::vector<BYTE> page(kLine * kLines + 16, 0);
    const auto file = std::make_unique<BYTE[]>(size - 1);
    std::memcpy(file.get(), data + 1, size - 1);
    PrivateDevmode& priv = pdev->dmPrivate;
    priv.wOptions = PDM_OPT_OVERLAY | PDM_OPT_OVERLAY_EVERY_PAGE;
    priv.wResolution = kResolution[data[0] % 4];
    pdev->pjPageBits = page.data();
    pdev->cjLine = kLine;
    pdev->cLines = kLines;
    pdev->iPageNumber = 1;
    pdev->pjOverlayView = file.get();
    pdev->cjOverlayView = static_cast<ULONG>(size - 1);
    pdev->ulFlags |= PDEV_OVERLAY_PENDING;
    Overlay1Band(pdev); // the start of a page, then a second band of it
    Overlay1Band(pdev);
    for (size_t i = kLine * kLines; i < page.size(); ++i) {
        if (page[i] != 0) {
            std::abort();
        }
    }
    CloseOverlayFile(pdev);
    pdev->pjPageBits = nullptr;
    return 0;
}
