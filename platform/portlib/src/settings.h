// The port library's own settings file.
#pragma once

#include <cstdint>
#include <string>

namespace tsportlib {

enum class TransportKind { Emulator, Device };
enum class DeviceKind { Ppdev, Lp };

struct PortSettings {
    TransportKind transport = TransportKind::Emulator;
    std::string device;
    DeviceKind deviceKind = DeviceKind::Lp;
    uint32_t readTimeoutMs = 1000;
};

// Reads SettingsPath(); a missing file or key gives the defaults, unknown values too.
PortSettings LoadSettings();
// Parses the text of a settings file.
PortSettings ParseSettings(const std::string& text);

} // namespace tsportlib
