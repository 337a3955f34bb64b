#include "handle_table.h"

#include <atomic>

namespace tsengine::detail {

uintptr_t NextHandleValue() {
    // Small multiples of 4 starting well above 0: never a valid host pointer
    // of the driver, never NULL.
    static std::atomic<uintptr_t> next{0x10000};
    return next.fetch_add(4);
}

} // namespace tsengine::detail
