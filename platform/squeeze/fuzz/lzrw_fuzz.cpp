// Fuzz target for the LZRW decoder: any input decodes within its bounds, in
// one call or a line at a time, to the same bytes. Seeds are in seeds/lzrw/.
#include "lzrw.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    // The first two bytes choose the output size and the line length.
    const size_t outSize = size_t{data[0]} * 64 + 1;
    const size_t line = size_t{data[1]} % 97 + 1;
    const std::vector<uint8_t> in(data + 2, data + size);

    lzrw::DecodeState whole;
    std::vector<uint8_t> a(outSize);
    const lzrw::DecodeResult ra = lzrw::Decompress(whole, in, a);
    if (ra.consumed > in.size() || ra.produced > a.size()) {
        std::abort();
    }

    lzrw::DecodeState parts;
    std::vector<uint8_t> b;
    size_t ip = 0;
    while (b.size() < outSize) {
        std::vector<uint8_t> piece(std::min(line, outSize - b.size()));
        const lzrw::DecodeResult r = lzrw::Decompress(parts, std::span(in).subspan(ip), piece);
        ip += r.consumed;
        b.insert(b.end(), piece.begin(), piece.end());
        if (r.status != lzrw::DecodeStatus::Full) {
            b.resize(outSize, 0);
            break;
        }
    }
    if (ra.status == lzrw::DecodeStatus::Full && a != b) {
        std::abort();
    }
    return 0;
}
