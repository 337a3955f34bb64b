// Fuzz target for the driver's DEVMODE intake: DrvEnablePDEV through the
// engine caller with a DEVMODE of arbitrary bytes and sizes (the caller, as
// the engine does, hands on only one whose dmSize + dmDriverExtra lie inside
// the buffer). A device that is enabled has merged settings within their
// ranges. Seeds are in seeds/devmode/.
#include "fuzz_root.h"
#include "pdev.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

using namespace tsgdi;

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRoot& root = TheRoot();
    tsengine::DeviceSetup setup;
    // An empty DEVMODE would mean none at all; that is not this target's input.
    if (size == 0) {
        return 0;
    }
    setup.devmode.assign(data, data + size);
    tsengine::Device device(*root.driver, std::move(setup));
    const bool enabled = device.Enable();
    root.RemoveTempFiles();
    if (!enabled) {
        return 0;
    }
    const PDEV* pdev = reinterpret_cast<const PDEV*>(device.Pdev());
    const DEVMODEW& dm = pdev->dmPublic;
    Check(dm.dmCopies >= 1 && dm.dmCopies <= 99);
    Check(dm.dmScale >= 10 && dm.dmScale <= 500);
    Check(dm.dmOrientation == DMORIENT_PORTRAIT || dm.dmOrientation == DMORIENT_LANDSCAPE);
    Check(dm.dmSize == sizeof(DEVMODEW) && dm.dmDriverExtra == sizeof(PrivateDevmode));
    device.Disable();
    return 0;
}
