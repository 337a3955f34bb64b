/*
 * Copies a raw data resource into a vector of words, low byte first, so the caller's result does
 * not depend on the module staying loaded.
 */
#include "rcdata_words.h"

#include "winres.h"

std::optional<std::vector<uint16_t>> ReadRcDataWords(HMODULE module, int id) {
    if (module == nullptr || id <= 0 || id > 0xFFFF)
        return std::nullopt;
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), RT_RCDATA);
    if (info == nullptr)
        return std::nullopt;
    HGLOBAL data = LoadResource(module, info);
    const auto* bytes = static_cast<const unsigned char*>(LockResource(data));
    if (bytes == nullptr)
        return std::nullopt;
    const DWORD size = SizeofResource(module, info);
    std::vector<uint16_t> words;
    words.reserve(size / 2);
    // The bytes 34 12 (hex) become 0x1234. With a size of 5 the loop stops after two words.
    for (DWORD i = 0; i + 1 < size; i += 2)
        words.push_back(static_cast<uint16_t>(bytes[i] | (bytes[i + 1] << 8)));
    return words;
}
