/*
 * Copies, checks and builds DEVMODEs as flat byte vectors, in which the public part is followed
 * directly by the driver's private bytes. A stored DEVMODE that fails the size check is replaced
 * by a built one without a private part.
 */
#include "default_devmode.h"

#include <algorithm>
#include <cstring>

namespace tsspooler {

namespace {
constexpr size_t kMinPublic = offsetof(DEVMODEW, dmFields) + sizeof(DWORD);
}

std::optional<std::vector<BYTE>> CopyDevmode(const DEVMODEW* devmode) {
    // Both sizes are bounded before the copy, since it takes its length from the structure itself.
    if (devmode == nullptr || devmode->dmSize < kMinPublic || devmode->dmSize > sizeof(DEVMODEW) ||
        devmode->dmDriverExtra > kMaxDriverExtra)
        return std::nullopt;
    const auto* p = reinterpret_cast<const BYTE*>(devmode);
    return std::vector<BYTE>(p, p + devmode->dmSize + devmode->dmDriverExtra);
}

bool IsSoundDevmode(const std::vector<BYTE>& bytes) {
    if (bytes.size() < kMinPublic)
        return false;
    DEVMODEW head{};
    // The vector may be shorter than a DEVMODEW, so only what is there is copied and the remaining
    // fields stay 0.
    std::memcpy(&head, bytes.data(), std::min(bytes.size(), sizeof head));
    return head.dmSize >= kMinPublic && head.dmSize <= sizeof(DEVMODEW) &&
           static_cast<size_t>(head.dmSize) + head.dmDriverExtra == bytes.size();
}

std::vector<BYTE> QueueDevmode(const Queue& queue) {
    if (IsSoundDevmode(queue.devmode))
        return queue.devmode;
    DEVMODEW dm{};
    // At most 31 characters are taken, so the zeroed array keeps its final NUL.
    const size_t n = std::min<size_t>(queue.name.size(), CCHDEVICENAME - 1);
    std::copy_n(queue.name.begin(), n, dm.dmDeviceName);
    dm.dmSpecVersion = 0x401;
    dm.dmSize = sizeof(DEVMODEW);
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_PRINTQUALITY;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = DMPAPER_A4;
    dm.dmCopies = 1;
    dm.dmScale = 100;
    dm.dmPrintQuality = 600;
    dm.dmColor = DMCOLOR_MONOCHROME;
    dm.dmDuplex = DMDUP_SIMPLEX;
    const auto* p = reinterpret_cast<const BYTE*>(&dm);
    return std::vector<BYTE>(p, p + sizeof dm);
}

} // namespace tsspooler
