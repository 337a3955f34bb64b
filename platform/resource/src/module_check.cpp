// Makes LoadLibrary refuse a non-ELF file that is not a sound resource module.
#include "ts_kernel.h"
#include "ts_resfile.h"

namespace {

bool IsResourceModule(std::span<const std::byte> bytes) {
    auto file = tsres::ResourceFile::Parse(bytes);
    return file.has_value() && tsres::ValidateEntries(*file);
}

const bool g_registered = [] {
    tskernel::SetDataModuleCheck(IsResourceModule);
    return true;
}();

} // namespace
