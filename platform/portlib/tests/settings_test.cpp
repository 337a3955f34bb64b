/*
 * Runs ParseSettings over a table of whole settings texts and compares the four resulting fields
 * with the expected ones.
 */
#include "settings.h"

#include <gtest/gtest.h>

namespace tsportlib {
namespace {

// A setting that the text leaves out or spoils is expected at its default: Emulator, an empty
// device, Lp and 1000 ms.
struct SettingsCase {
    const char* text;
    TransportKind transport;
    const char* device;
    DeviceKind kind;
    uint32_t timeoutMs;
};

TEST(PortSettings, ParsesTheSettingsFile) {
    // Without a Kind key the kind follows the device path: /dev/parport0 gives Ppdev and
    // /dev/usb/lp0 gives Lp. An explicit Kind wins over the path, as the fourth case shows.
    const SettingsCase cases[] = {
        {"", TransportKind::Emulator, "", DeviceKind::Lp, 1000},
        {"[Port]\nTransport=device\nDevice=/dev/parport0\n", TransportKind::Device, "/dev/parport0",
         DeviceKind::Ppdev, 1000},
        {"[port]\r\n transport = DEVICE ; real hardware\r\ndevice=/dev/usb/lp0\r\n",
         TransportKind::Device, "/dev/usb/lp0", DeviceKind::Lp, 1000},
        {"[Port]\nTransport=device\nDevice=/dev/usb/lp0\nKind=ppdev\nReadTimeout=250\n",
         TransportKind::Device, "/dev/usb/lp0", DeviceKind::Ppdev, 250},
        // Keys outside [Port], unknown transports and bad numbers keep the defaults.
        {"Transport=device\n[Other]\nTransport=device\n", TransportKind::Emulator, "",
         DeviceKind::Lp, 1000},
        {"[Port]\nTransport=carrier-pigeon\nReadTimeout=12x\n", TransportKind::Emulator, "",
         DeviceKind::Lp, 1000},
        {"[Port]\nReadTimeout=-5\n[Port\nDevice=/x\n", TransportKind::Emulator, "", DeviceKind::Lp,
         1000},
    };
    for (const auto& c : cases) {
        // Adds the input text to a failure message, which otherwise would not tell which case of
        // the loop failed.
        SCOPED_TRACE(c.text);
        PortSettings s = ParseSettings(c.text);
        EXPECT_EQ(s.transport, c.transport);
        EXPECT_EQ(s.device, c.device);
        EXPECT_EQ(s.deviceKind, c.kind);
        EXPECT_EQ(s.readTimeoutMs, c.timeoutMs);
    }
}

} // namespace
} // namespace tsportlib
