// Narrow DEVMODEs: converted to and from the wide layout at the A entry points.
#include "default_devmode.h"
#include "ts_printers.h"

#include <algorithm>
#include <cstring>

namespace tsspooler {
namespace {

// The wide layout is the narrow one with each 32-character name twice as
// long: 32 bytes more for the device name, 32 more for a form name it holds.
constexpr size_t kNameGrowth = CCHDEVICENAME;
size_t WideGrowth(size_t narrowSize) {
    return kNameGrowth + (narrowSize > offsetof(DEVMODEA, dmFormName) ? kNameGrowth : 0);
}
size_t NarrowShrink(size_t wideSize) {
    return kNameGrowth + (wideSize > offsetof(DEVMODEW, dmFormName) ? kNameGrowth : 0);
}
constexpr size_t kMinNarrow = offsetof(DEVMODEA, dmFields) + sizeof(DWORD);
constexpr size_t kNarrowMiddle = offsetof(DEVMODEA, dmFormName) - offsetof(DEVMODEA, dmSpecVersion);
static_assert(kNarrowMiddle == offsetof(DEVMODEW, dmFormName) - offsetof(DEVMODEW, dmSpecVersion));

template <size_t N> void Widen(const CHAR (&from)[N], WCHAR (&to)[N]) {
    for (size_t i = 0; i < N; ++i) {
        const auto c = static_cast<unsigned char>(from[i]);
        to[i] = c < 0x80 ? c : u'?';
    }
    to[N - 1] = 0;
}

template <size_t N> void Narrow(const WCHAR (&from)[N], CHAR (&to)[N]) {
    for (size_t i = 0; i < N; ++i)
        to[i] = from[i] < 0x80 ? static_cast<CHAR>(from[i]) : '?';
    to[N - 1] = 0;
}

} // namespace

std::optional<std::vector<BYTE>> WidenDevmode(const DEVMODEA* a) {
    if (a == nullptr || a->dmSize < kMinNarrow || a->dmSize > sizeof(DEVMODEA))
        return std::nullopt;
    DEVMODEA head{};
    std::memcpy(&head, a, a->dmSize);
    DEVMODEW w{};
    Widen(head.dmDeviceName, w.dmDeviceName);
    std::memcpy(&w.dmSpecVersion, &head.dmSpecVersion, kNarrowMiddle);
    Widen(head.dmFormName, w.dmFormName);
    std::memcpy(&w.dmLogPixels, &head.dmLogPixels, sizeof(DEVMODEA) - offsetof(DEVMODEA, dmLogPixels));
    w.dmSize = static_cast<WORD>(a->dmSize + WideGrowth(a->dmSize));
    std::vector<BYTE> out(w.dmSize + a->dmDriverExtra);
    std::memcpy(out.data(), &w, w.dmSize);
    std::memcpy(out.data() + w.dmSize, reinterpret_cast<const BYTE*>(a) + a->dmSize,
                a->dmDriverExtra);
    return out;
}

std::optional<std::vector<BYTE>> NarrowDevmode(const DEVMODEW* w) {
    auto copy = CopyDevmode(w);
    if (!copy)
        return std::nullopt;
    DEVMODEW head{};
    std::memcpy(&head, w, w->dmSize);
    DEVMODEA a{};
    Narrow(head.dmDeviceName, a.dmDeviceName);
    std::memcpy(&a.dmSpecVersion, &head.dmSpecVersion, kNarrowMiddle);
    Narrow(head.dmFormName, a.dmFormName);
    std::memcpy(&a.dmLogPixels, &head.dmLogPixels, sizeof(DEVMODEA) - offsetof(DEVMODEA, dmLogPixels));
    a.dmSize = static_cast<WORD>(w->dmSize - NarrowShrink(w->dmSize));
    std::vector<BYTE> out(a.dmSize + w->dmDriverExtra);
    std::memcpy(out.data(), &a, a.dmSize);
    std::memcpy(out.data() + a.dmSize, reinterpret_cast<const BYTE*>(w) + w->dmSize,
                w->dmDriverExtra);
    return out;
}

} // namespace tsspooler
