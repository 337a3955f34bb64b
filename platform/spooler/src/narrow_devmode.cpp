// Narrow DEVMODEs: converted to and from the wide layout at the A entry points.
#include "default_devmode.h"
#include "ts_printers.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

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

// A name copied into the other character width: ASCII stays, anything else
// becomes '?', and the last place holds the terminator.
template <class From, class To, size_t N> void CopyName(const From (&from)[N], To (&to)[N]) {
    for (size_t i = 0; i < N; ++i) {
        const auto c = static_cast<std::make_unsigned_t<From>>(from[i]);
        to[i] = c < 0x80 ? static_cast<To>(c) : static_cast<To>('?');
    }
    to[N - 1] = 0;
}

// The DEVMODE `from` (dmSize bytes of public part, then its private part) in
// the layout of To, whose public part is `size` bytes.
template <class To, class From> std::vector<BYTE> Relayout(const From* from, size_t size) {
    From head{};
    std::memcpy(&head, from, from->dmSize);
    To to{};
    CopyName(head.dmDeviceName, to.dmDeviceName);
    std::memcpy(&to.dmSpecVersion, &head.dmSpecVersion, kNarrowMiddle);
    CopyName(head.dmFormName, to.dmFormName);
    std::memcpy(&to.dmLogPixels, &head.dmLogPixels,
                sizeof(DEVMODEA) - offsetof(DEVMODEA, dmLogPixels));
    to.dmSize = static_cast<WORD>(size);
    std::vector<BYTE> out(size + from->dmDriverExtra);
    std::memcpy(out.data(), &to, size);
    std::memcpy(out.data() + size, reinterpret_cast<const BYTE*>(from) + from->dmSize,
                from->dmDriverExtra);
    return out;
}

} // namespace

std::optional<std::vector<BYTE>> WidenDevmode(const DEVMODEA* a) {
    if (a == nullptr || a->dmSize < kMinNarrow || a->dmSize > sizeof(DEVMODEA))
        return std::nullopt;
    return Relayout<DEVMODEW>(a, a->dmSize + WideGrowth(a->dmSize));
}

std::optional<std::vector<BYTE>> NarrowDevmode(const DEVMODEW* w) {
    if (!CopyDevmode(w))
        return std::nullopt;
    return Relayout<DEVMODEA>(w, w->dmSize - NarrowShrink(w->dmSize));
}

} // namespace tsspooler
