// LoadStringA and LoadStringW.
#include "winres.h"

#include "ts_res.h"
#include "ts_root.h"
#include "winkernel.h"

#include <algorithm>
#include <cstring>

namespace {

// The string's units inside the module; nullopt when it is missing.
std::optional<std::span<const std::byte>> FindString(const tsres::LoadedModule& m, UINT id) {
    if (id > 0xFFFF)
        return std::nullopt;
    // Strings are stored in blocks of 16, with blocks numbered from 1: id 100 is in block 100 / 16
    // + 1 = 7, at index 100 % 16 = 4.
    const tsres::Entry* e = m.file.Find(tsres::ResId::Int(tsres::kTypeString),
                                        tsres::ResId::Int(static_cast<uint16_t>(id / 16 + 1)));
    if (e == nullptr)
        return std::nullopt;
    auto slot = tsres::FindInStringBlock(e->data, id % 16);
    // An empty slot counts as missing, since a block stores a zero length for ids it does not use.
    if (!slot || slot->length == 0)
        return std::nullopt;
    // The slot's offset is in bytes but its length is in UTF-16 units, hence the factor 2.
    return e->data.subspan(slot->offset, slot->length * 2);
}

} // namespace

int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer, int nBufferMax) {
    // Zero is let through here because it asks for the string in place.
    if (lpBuffer == nullptr || nBufferMax < 0)
        return 0;
    auto m = tsres::ModuleResources(hInstance);
    std::optional<std::span<const std::byte>> units;
    if (m)
        units = FindString(*m, uID);
    else
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
    if (nBufferMax == 0) {
        // The string in place. The module's strings are 2-byte aligned when
        // its bytes are (a mapping always is).
        const WCHAR* p = nullptr;
        int n = 0;
        // A misaligned string cannot be handed out as WCHARs, so the caller gets a null pointer
        // and length 0.
        if (units && reinterpret_cast<uintptr_t>(units->data()) % alignof(WCHAR) == 0) {
            p = reinterpret_cast<const WCHAR*>(units->data());
            n = static_cast<int>(units->size() / 2);
        }
        // In this mode lpBuffer is the address of a pointer, not of text. The string it receives
        // has no terminator, so the caller must use the returned length.
        std::memcpy(lpBuffer, &p, sizeof p);
        return n;
    }
    // One unit is kept for the terminator: nBufferMax 5 gives at most 4 units. nBufferMax is at
    // least 1 here, so the subtraction cannot wrap.
    const size_t n = units ? std::min(units->size() / 2, static_cast<size_t>(nBufferMax) - 1) : 0;
    for (size_t i = 0; i < n; ++i) {
        // Units are put together from bytes, so this path works at any alignment.
        const auto lo = static_cast<unsigned>((*units)[2 * i]);
        const auto hi = static_cast<unsigned>((*units)[2 * i + 1]);
        lpBuffer[i] = static_cast<WCHAR>(lo | (hi << 8));
    }
    lpBuffer[n] = 0;
    return static_cast<int>(n);
}

int WINAPI LoadStringA(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax) {
    // Zero is refused here: there is no narrow string in the module to point at.
    if (lpBuffer == nullptr || nBufferMax <= 0)
        return 0;
    std::string text = tsroot::Narrow(tsres::LoadStringText(hInstance, uID));
    // Counted in bytes of the narrow text. With bytes 61 C3 A9 and nBufferMax 3, n starts at 2; A9
    // is a continuation byte, so n drops to 1 and only the "a" is copied.
    size_t n = std::min(text.size(), static_cast<size_t>(nBufferMax) - 1);
    // Never end inside a UTF-8 sequence.
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(lpBuffer, text.data(), n);
    lpBuffer[n] = '\0';
    return static_cast<int>(n);
}
