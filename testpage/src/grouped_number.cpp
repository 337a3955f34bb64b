/*
 * Writes an unsigned number in decimal with commas between its groups.
 */
#include "grouped_number.h"

#include "text_format.h"

#include <string>

namespace nqtest {

size_t FormatGroupedNumber(uint64_t value, std::span<char> out) {
    const std::string digits = std::to_string(value); // at most 20
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // With 1234567 the commas precede i = 1 and i = 4.
        if (i != 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return CopyText(out, grouped);
}

} // namespace nqtest
