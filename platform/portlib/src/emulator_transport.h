// The emulator transport: the printer emulator's operations, in process or
// through the emulator daemon's socket.
#pragma once

#include "settings.h"
#include "transport.h"

namespace emulator {
class Printer;
}

namespace tsportlib {

// The port library's refusal for an emulator's reservation answer.
int RefusalOf(int emulatorAnswer);

// A transport over a printer of this process (tests on the virtual clock).
std::unique_ptr<Transport> MakeInProcessTransport(emulator::Printer& printer,
                                                  uint32_t readTimeoutMs);
// A transport to the daemon at tsroot::StateDir("printer")/port.sock.
std::unique_ptr<Transport> MakeDaemonTransport(uint32_t readTimeoutMs);

} // namespace tsportlib
