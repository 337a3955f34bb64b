// Devices: the names the engine reports to a driver for its HDEV.
#include "handle_table.h"
#include "region_paint.h"
#include "ts_engine.h"
#include "ts_engine_lines_text.h"

namespace {

// One record per HDEV, owned by the table in Devices(). The HDEV is a table value rather than a
// pointer to the record, so every entry point looks it up and treats an unknown one as no device.
struct EngineDevice {
    std::u16string driverName;
    std::u16string dataFile;
    std::vector<DRVFN> functions; // the driver's, for the engine's own drawing
};

tsengine::detail::HandleTable<EngineDevice>& Devices() {
    static tsengine::detail::HandleTable<EngineDevice> table;
    return table;
}

} // namespace

extern "C" LPWSTR APIENTRY EngGetDriverName(HDEV hdev) {
    EngineDevice* device = Devices().Find(tsengine::detail::ToValue(hdev));
    // The driver gets a pointer into the record's own string, valid until DeleteDevice removes the
    // record.
    return device ? device->driverName.data() : nullptr;
}

extern "C" LPWSTR APIENTRY EngGetPrinterDataFileName(HDEV hdev) {
    EngineDevice* device = Devices().Find(tsengine::detail::ToValue(hdev));
    return device ? device->dataFile.data() : nullptr;
}

namespace tsengine {

HDEV CreateDevice(std::u16string_view driverPath, std::u16string_view dataFile) {
    auto device = std::make_unique<EngineDevice>();
    device->driverName = driverPath;
    device->dataFile = dataFile;
    // functions is still empty here; until SetDeviceFunctions runs, DeviceFunction finds nothing
    // for this device.
    return detail::FromValue<HDEV>(Devices().Add(std::move(device)));
}

void DeleteDevice(HDEV hdev) {
    Devices().Remove(detail::ToValue(hdev));
}

bool IsDevice(HDEV hdev) {
    return Devices().Find(detail::ToValue(hdev)) != nullptr;
}

void SetDeviceFunctions(HDEV hdev, std::vector<DRVFN> functions) {
    // Replaces any earlier list; an unknown HDEV is ignored.
    if (EngineDevice* device = Devices().Find(detail::ToValue(hdev))) {
        device->functions = std::move(functions);
    }
}

namespace detail {

PFN DeviceFunction(HDEV hdev, ULONG index) {
    EngineDevice* device = Devices().Find(ToValue(hdev));
    if (device == nullptr) {
        return nullptr;
    }
    // The first match wins. Null stands both for an unknown device and for a function the driver
    // lacks.
    for (const DRVFN& fn : device->functions) {
        if (fn.iFunc == index) {
            return fn.pfn;
        }
    }
    return nullptr;
}

} // namespace detail
} // namespace tsengine
