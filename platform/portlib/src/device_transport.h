// The device transport: a character device (a parallel port through ppdev,
// or a printer-class device such as /dev/usb/lp0).
#pragma once

#include "settings.h"
#include "transport.h"

namespace tsportlib {

std::unique_ptr<Transport> MakeDeviceTransport(const PortSettings& settings);

} // namespace tsportlib
