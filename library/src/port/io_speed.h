// The port's transfer speed: measured once per installation and kept in NQGDI.INI.
#pragma once

#include <cstdint>
#include <optional>

namespace tslib {

inline constexpr uint16_t SPEED_TABLE[10] = {2, 3, 5, 6, 7, 8, 9, 10, 11, 12};
inline constexpr uint16_t SPEED_NONE = 0xFFFF;

// The speed of a table index, nothing for an index outside the table.
std::optional<uint16_t> SpeedOfIndex(int index);
// The table index of a speed, -1 when it is not in the table.
int IndexOfSpeed(uint16_t speed);

// Measures the port with the timing request and sets ioSpeed and ioSpeedSecond.
void CalibrateIoSpeed();
// Takes IOSPEED and Q48IOSPEED from NQGDI.INI, or measures and writes them
// when IOSPEED is absent or either value lies outside the speed table.
void LoadIoSpeed();

} // namespace tslib
