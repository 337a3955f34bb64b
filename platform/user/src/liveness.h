// Whether the process and thread that own a window still run.
#pragma once

#include <cstdint>

namespace tsuser::detail {

// Start time of a process (clock ticks since boot), so that a reused pid is
// not taken for the process that owned a window. 0 when the process does not
// exist or has ended (a zombie counts as ended).
uint64_t ProcessStartTime(int32_t pid);
uint64_t SelfStartTime();

// The calling thread's system-wide id.
uint32_t CurrentThreadId();

// The thread tid of process pid (started at start) is still running.
bool ThreadAlive(int32_t pid, uint32_t tid, uint64_t start);

// The process that a thread id belongs to, or 0.
int32_t ProcessOfThread(uint32_t tid);

} // namespace tsuser::detail
