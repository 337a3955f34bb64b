// Fuzz target for the resource module parser: the directory and every entry
// form it knows. Seeds are in seeds/.
#include "ts_resfile.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const std::byte> bytes(reinterpret_cast<const std::byte*>(data), size);
    if (auto file = tsres::ResourceFile::Parse(bytes)) {
        tsres::ValidateEntries(*file);
        for (unsigned id = 0; id < 64; ++id)
            tsres::LoadStringFrom(*file, id);
    }
    // The entry forms on their own, as a loader may meet them.
    tsres::ParseDib(bytes);
    tsres::ParseDialog(bytes);
    tsres::ParseMenu(bytes);
    tsres::ParseAccelerators(bytes);
    tsres::ParseCursorImage(bytes);
    return 0;
}
