// Fuzz target for the registry store reader. Seeds are in seeds/.
#include "hive.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto root = tsreg::ParseHive(text, error);
    if (!root) {
        return 0;
    }
    // A store that reads writes back to one that reads the same.
    const std::string once = tsreg::SerializeHive(*root);
    auto again = tsreg::ParseHive(once, error);
    if (!again || tsreg::SerializeHive(*again) != once) {
        std::abort();
    }
    return 0;
}
