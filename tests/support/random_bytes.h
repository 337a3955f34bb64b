// Seeded random bytes: incompressible test data that is the same every run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace testsupport {

inline std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> b(n);
    for (uint8_t& v : b) {
        v = static_cast<uint8_t>(rng());
    }
    return b;
}

} // namespace testsupport
