// The keyboard of a process: key state from the key and mouse messages its
// loops take, keyboard hooks, and the key data of Windows' key messages.
#pragma once

#include "winuser.h"

#include <cstdint>

namespace tsuser::detail {

// A message a loop removed from its queue: the key state follows it and the
// thread's keyboard hooks see it. False when a hook dropped it.
bool TakeInput(const MSG& msg);

// The key data (lParam) of a key message: repeat count 1, the scan code,
// the extended-key bit, the context bit (Alt down), the previous state and
// the transition bits.
LPARAM KeyData(UINT virtualKey, bool down, bool wasDown, bool altDown);

} // namespace tsuser::detail
