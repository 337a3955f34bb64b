// Fuzz target for the daemon's wire format: any payload decodes as a request
// and as a response without reading past it, and what decodes encodes to a
// frame whose payload is the same bytes. Seeds are in seeds/wire/.
#include "emulator_wire.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// The frame's payload must be the input byte for byte.
void SamePayload(const std::vector<uint8_t>& frame, std::span<const uint8_t> payload) {
    Check(frame.size() == payload.size() + 4);
    const uint32_t length = frame[0] | frame[1] << 8 | frame[2] << 16 | uint32_t{frame[3]} << 24;
    Check(length == payload.size());
    Check(std::equal(payload.begin(), payload.end(), frame.begin() + 4));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> payload(data, size);
    if (auto request = emulator::wire::DecodeRequest(payload)) {
        SamePayload(emulator::wire::EncodeRequest(*request), payload);
    }
    if (auto response = emulator::wire::DecodeResponse(payload)) {
        SamePayload(emulator::wire::EncodeResponse(*response), payload);
    }
    return 0;
}
