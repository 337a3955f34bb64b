// DEVMODEs of queues and handles: copies taken only when their own sizes
// hold together, and the queue's default.
#pragma once

#include "printer_store.h"

#include <optional>
#include <vector>

namespace tsspooler {

// The largest private part a DEVMODE may carry here.
inline constexpr size_t kMaxDriverExtra = 0x10000;

// dmSize + dmDriverExtra bytes of a DEVMODE whose public part is at least
// up to dmFields and at most a DEVMODEW; nullopt for anything else.
std::optional<std::vector<BYTE>> CopyDevmode(const DEVMODEW* devmode);
// Whether bytes hold exactly one DEVMODE of sound sizes.
bool IsSoundDevmode(const std::vector<BYTE>& bytes);

// The queue's stored "Default DevMode" when it is sound; otherwise the public
// default of a queue whose driver has not written one: the queue's name,
// portrait A4, one copy, 600 dpi.
std::vector<BYTE> QueueDevmode(const Queue& queue);

} // namespace tsspooler
