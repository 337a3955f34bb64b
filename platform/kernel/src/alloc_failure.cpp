// The test hook that makes allocations fail.
#include "alloc_failure.h"

#include <mutex>

#include "ts_kernel.h"

namespace tskernel {
namespace {

struct Plan {
    std::mutex mutex;
    bool active = false;
    uint32_t pass = 0; // allocations still to let through
    uint32_t fail = 0; // then this many to refuse
};

Plan& ThePlan() {
    static Plan plan;
    return plan;
}

} // namespace

void FailAllocations(uint32_t after, uint32_t count) {
    Plan& p = ThePlan();
    std::lock_guard lock(p.mutex);
    p.active = count > 0;
    p.pass = after;
    p.fail = count;
}

void StopFailingAllocations() {
    FailAllocations(0, 0);
}

bool AllocationShouldFail() {
    Plan& p = ThePlan();
    std::lock_guard lock(p.mutex);
    if (!p.active) {
        return false;
    }
    if (p.pass > 0) {
        --p.pass;
        return false;
    }
    if (p.fail != std::numeric_limits<uint32_t>::max()) {
        --p.fail;
    }
    p.active = p.fail > 0;
    return true;
}

} // namespace tskernel
