// Settings and test hooks of the port library stand-in.
//
// Settings file: <root>/portlib/NQMFPL.INI (tsroot::StateDir("portlib")),
// read at every reservation:
//
//   [Port]
//   Transport=emulator      ; emulator (default): the emulator daemon's socket
//                           ; device: a character device
//   Device=/dev/parport0    ; device transport: the device path
//   Kind=ppdev              ; ppdev (a parallel port: registers through ppdev)
//                           ; or lp (a printer-class device: status through LPGETSTATUS);
//                           ; default ppdev when the path names a parport, else lp
//   ReadTimeout=1000        ; ms a read waits for an answer on its way
//
// The channel reservation is the file <root>/portlib/channel.lock, locked by
// the holder for as long as it holds the channel and naming its owner id, tag
// and process; the lock dies with the holder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

namespace emulator {
class Printer;
}

namespace tsportlib {

std::filesystem::path SettingsPath();
std::filesystem::path ReservationPath();

// Binds the transport of this process to an in-process printer (tests on the
// virtual clock) instead of the one in the settings file; nullptr undoes it.
void UseInProcessPrinter(emulator::Printer* printer);

// The address of an entry point by its exported name, nullptr for unknown
// names: lets a test bind this statically linked port library by name.
void* EntryPoint(const char* name);

// Stands in for ioctl(2) on the device transport's descriptor (a fake device
// in tests); an empty function restores the real call.
using IoctlFunction = std::function<int(int fd, unsigned long request, void* argument)>;
void SetDeviceIoctl(IoctlFunction function);

} // namespace tsportlib
