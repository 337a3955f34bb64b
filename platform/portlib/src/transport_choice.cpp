// Which transport a reservation gets.
#include "device_transport.h"
#include "emulator_transport.h"
#include "ts_portlib.h"

#include <atomic>

namespace tsportlib {
namespace {
// Not owned. A transport made from it keeps a reference, so the printer must outlive that
// transport.
std::atomic<emulator::Printer*> g_inProcess{nullptr};
}

void UseInProcessPrinter(emulator::Printer* printer) {
    g_inProcess.store(printer);
}

// Settings are read anew for each reservation. An in-process printer overrides the configured
// transport but still takes its read timeout from there.
std::unique_ptr<Transport> MakeTransport() {
    PortSettings settings = LoadSettings();
    if (emulator::Printer* printer = g_inProcess.load()) {
        return MakeInProcessTransport(*printer, settings.readTimeoutMs);
    }
    if (settings.transport == TransportKind::Device) {
        return MakeDeviceTransport(settings);
    }
    return MakeDaemonTransport(settings.readTimeoutMs);
}

} // namespace tsportlib
