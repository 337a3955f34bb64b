// The clock behind GetTickCount and Sleep. Tests switch it to a virtual
// clock, on which a sleep advances time at once, so long waits take no time
// and run the same every time. A child process starts virtual when
// TS_VIRTUAL_CLOCK is set in its environment.
#pragma once

#include <cstdint>

namespace tsclock {

// Milliseconds since the clock started, wrapping at 2^32 like GetTickCount.
uint32_t TickCount();

// Waits ms milliseconds: a real sleep, or an advance of the virtual clock.
void SleepMs(uint32_t ms);

void UseVirtual(uint32_t startMs = 0);
void UseReal();
bool IsVirtual();

// Moves the virtual clock forward (no effect on the real clock).
void Advance(uint32_t ms);

} // namespace tsclock
