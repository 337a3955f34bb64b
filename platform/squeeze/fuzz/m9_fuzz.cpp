// Fuzz target for the M9 decoder: any input decodes within its bounds, and
// what decodes re-encodes and decodes again to the same rows. Seeds are in
// seeds/m9/.
#include "m9.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    const size_t bpr = size_t{data[0]} + 1;
    const size_t rows = size_t{data[1]} % 32 + 1;
    const std::vector<uint8_t> in(data + 2, data + size);
    std::vector<uint8_t> out(bpr * rows);
    const m9::DecodeResult r = m9::Decode(in, bpr, {}, out);
    if (r.consumed > in.size() || r.rows > rows) {
        std::abort();
    }
    std::vector<uint8_t> z(rows * m9::RowBound(bpr));
    const m9::EncodeResult e = m9::Encode(out, bpr, {}, z);
    if (e.rows != rows) {
        std::abort();
    }
    z.resize(e.written);
    std::vector<uint8_t> again(out.size());
    if (m9::Decode(z, bpr, {}, again).status != m9::DecodeStatus::Full || again != out) {
        std::abort();
    }
    return 0;
}
