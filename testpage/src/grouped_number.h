// Numbers of the test page in decimal with a comma before every group of
// three digits, whatever the system's locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace nqtest {

// 0 gives "0", 1234567 gives "1,234,567"; cut to fit out and terminated.
size_t FormatGroupedNumber(uint64_t value, std::span<char> out);

} // namespace nqtest
