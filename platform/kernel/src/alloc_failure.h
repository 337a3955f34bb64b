#pragma once

namespace tskernel {

// True when the test hook says this allocation must fail (counts the allocation).
bool AllocationShouldFail();

} // namespace tskernel
