// The printer model of an installed root, written into its NQGDI.INI as the
// printer setup records it.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace testsupport {

// False when NQGDI.INI holds no PrinterModel key.
inline bool SetPrinterModel(const std::filesystem::path& root, int model) {
    const std::filesystem::path ini = root / "C/WINNT/system32/NQGDI.INI";
    std::ifstream in(ini);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    const std::string key = "PrinterModel=";
    const size_t at = text.find(key);
    if (at == std::string::npos) {
        return false;
    }
    const size_t end = text.find_first_not_of("0123456789", at + key.size());
    text.replace(at, end - at, key + std::to_string(model));
    std::ofstream(ini) << text;
    return true;
}

} // namespace testsupport
