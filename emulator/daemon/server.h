// The daemon's socket server: one printer, hosts served one at a time.
#pragma once

#include "emulator.h"

#include <atomic>

namespace emulator {

// Serves the printer on the listening socket until a Stop request or until
// *stop turns true. The socket is closed by the caller.
void Serve(Printer& printer, int listenFd, const std::atomic<bool>& stop);

} // namespace emulator
