// The fixed answers of winsysinfo.h.
#include "winsysinfo.h"

#include "ts_root.h"
#include "winkernel.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#ifndef ERROR_INVALID_FLAGS
// Answers queries about the machine, Windows version, memory, disk and locale with constants, so
// that programs see the same system on any host. A few environment variables override memory size,
// free disk space and the country code, and they are read again on each call. The A and W forms of
// the disk and locale calls meet in one shared helper each, DiskFree and CopyLocale, which check
// the arguments and set the last error.
#define ERROR_INVALID_FLAGS 1004L
#endif

namespace {

constexpr LCID kEnglishUs = 0x0409;
constexpr DWORD kBytesPerSector = 512;
constexpr DWORD kSectorsPerCluster = 8;
// Counted in clusters of 8 * 512 = 4096 bytes: 2621440 * 4096 = 10737418240 bytes.
constexpr DWORD kTotalClusters = 2621440; // 10 GiB

// Falls back unless the whole text is a number of at most 1048576. An empty value, "12x" and an
// overflowing number all give the fallback, but "0" is accepted as zero. The limit also lets
// callers shift the result left by 20 to get bytes without overflowing 64 bits.
uint64_t MegabytesFrom(const char* name, uint64_t fallback) {
    if (const char* env = std::getenv(name)) {
        char* end = nullptr;
        unsigned long long v = std::strtoull(env, &end, 10);
        if (end != env && *end == '\0' && v <= (1ull << 20)) {
            return v;
        }
    }
    return fallback;
}

// The user's country code: TS_LOCALE_COUNTRY (1 to 999) when a test sets it.
const char* CountryText(LCTYPE type) {
    // A caller that asks for no user override gets the fixed "1", whatever the environment says.
    if ((type & LOCALE_NOUSEROVERRIDE) == 0) {
        if (const char* env = std::getenv("TS_LOCALE_COUNTRY")) {
            char* end = nullptr;
            const long v = std::strtol(env, &end, 10);
            if (end != env && *end == '\0' && v >= 1 && v <= 999) {
                // Three digits and the NUL fill the four bytes, which is why the range ends at
                // 999. Thread-local storage keeps the returned pointer valid after the return and
                // apart from other threads; the next call on the same thread may overwrite it.
                thread_local char text[4];
                std::snprintf(text, sizeof text, "%ld", v);
                return text;
            }
        }
    }
    return "1";
}

const char* LocaleText(LCTYPE type) {
    // Only the no-override bit is masked off here; CountryText still receives the full type
    // because it needs that bit.
    switch (type & ~static_cast<LCTYPE>(LOCALE_NOUSEROVERRIDE)) {
    case LOCALE_ICOUNTRY:
        return CountryText(type);
    // The same value as kEnglishUs, written as four hex digits; the two must change together.
    case LOCALE_ILANGUAGE:
        return "0409";
    case LOCALE_SLANGUAGE:
        return "English (United States)";
    case LOCALE_SABBREVLANGNAME:
        return "ENU";
    case LOCALE_SCOUNTRY:
        return "United States";
    case LOCALE_IMEASURE:
        return "1";
    case LOCALE_SDECIMAL:
        return ".";
    case LOCALE_STHOUSAND:
        return ",";
    case LOCALE_SDATE:
        return "/";
    case LOCALE_STIME:
        return ":";
    case LOCALE_SSHORTDATE:
        return "M/d/yyyy";
    case LOCALE_SLONGDATE:
        return "dddd, MMMM dd, yyyy";
    // Zero means month first, and for the time below a 12-hour clock, so both must agree with the
    // short date and time format strings above and below.
    case LOCALE_IDATE:
        return "0";
    case LOCALE_ITIME:
        return "0";
    case LOCALE_S1159:
        return "AM";
    case LOCALE_S2359:
        return "PM";
    case LOCALE_SENGLANGUAGE:
        return "English";
    case LOCALE_STIMEFORMAT:
        return "h:mm:ss tt";
    case LOCALE_IDEFAULTANSICODEPAGE:
        return "1252";
    default:
        return nullptr;
    }
}

bool KnownLocale(LCID locale) {
    return locale == LOCALE_USER_DEFAULT || locale == LOCALE_SYSTEM_DEFAULT ||
           locale == kEnglishUs || locale == 0;
}

// Sizes count characters of the target type, including the NUL. For the text ".", size 0 returns 2
// and writes nothing, size 1 fails with ERROR_INSUFFICIENT_BUFFER, and size 2 stores the point and
// the NUL. An unknown locale or type fails with ERROR_INVALID_FLAGS.
template <typename Char> int CopyLocale(LCID locale, LCTYPE type, Char* data, int size) {
    const char* text = KnownLocale(locale) ? LocaleText(type) : nullptr;
    if (text == nullptr || size < 0 || (size > 0 && data == nullptr)) {
        SetLastError(ERROR_INVALID_FLAGS);
        return 0;
    }
    int needed = static_cast<int>(std::strlen(text)) + 1;
    if (size == 0) {
        return needed;
    }
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // The texts are plain ASCII, so widening one character at a time also yields valid UTF-16. The
    // count includes the NUL.
    for (int i = 0; i < needed; ++i) {
        data[i] = static_cast<Char>(text[i]);
    }
    return needed;
}

BOOL DiskFree(const std::string& root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
              LPDWORD freeClusters, LPDWORD totalClusters) {
    // No root given means drive C here, not the current drive.
    std::string drive = root.empty() ? std::string("C:\\") : root;
    auto host = tsroot::HostPath(drive);
    std::error_code ec;
    // The path only has to name an existing folder; the figures do not depend on which one. The
    // error_code form reports a host failure as false instead of throwing.
    if (!host || !std::filesystem::is_directory(*host, ec)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    uint64_t freeBytes = MegabytesFrom("TS_DISK_FREE_MB", 4096) << 20;
    // The default of 4096 MB is 4294967296 bytes, or 1048576 clusters. A setting of 20480 MB would
    // give 5242880, which is cut below to the total so that free space never exceeds the disk.
    uint64_t clusters = freeBytes / (kBytesPerSector * kSectorsPerCluster);
    if (sectorsPerCluster != nullptr) {
        *sectorsPerCluster = kSectorsPerCluster;
    }
    if (bytesPerSector != nullptr) {
        *bytesPerSector = kBytesPerSector;
    }
    if (freeClusters != nullptr) {
        *freeClusters = static_cast<DWORD>(std::min<uint64_t>(clusters, kTotalClusters));
    }
    if (totalClusters != nullptr) {
        *totalClusters = kTotalClusters;
    }
    return TRUE;
}

} // namespace

void WINAPI GetSystemInfo(LPSYSTEM_INFO info) {
    if (info == nullptr) {
        return;
    }
    *info = SYSTEM_INFO{};
    info->wProcessorArchitecture = PROCESSOR_ARCHITECTURE_INTEL;
    info->dwPageSize = 4096;
    info->lpMinimumApplicationAddress = reinterpret_cast<LPVOID>(0x00010000);
    info->lpMaximumApplicationAddress = reinterpret_cast<LPVOID>(0x7FFEFFFF);
    // One bit per processor, so the mask has to match the count of one.
    info->dwActiveProcessorMask = 1;
    info->dwNumberOfProcessors = 1;
    info->dwProcessorType = PROCESSOR_INTEL_PENTIUM;
    info->dwAllocationGranularity = 65536;
    info->wProcessorLevel = 6;
    info->wProcessorRevision = 0x0801;
}

DWORD WINAPI GetVersion() {
    // The low word holds version 5.0 and the high word 0x0893 is build 2195, the same version that
    // GetVersionExA reports field by field.
    return 0x08930005;
}

BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info) {
    // The caller must fill in the size beforehand. A larger structure is accepted too, but only
    // the fields of the base one are written.
    if (info == nullptr || info->dwOSVersionInfoSize < sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    info->dwMajorVersion = 5;
    info->dwMinorVersion = 0;
    info->dwBuildNumber = 2195;
    info->dwPlatformId = VER_PLATFORM_WIN32_NT;
    // The copy below takes the 14 characters without a NUL, so this clearing is what terminates
    // the string.
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    std::memcpy(info->szCSDVersion, "Service Pack 4", 14);
    return TRUE;
}

void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status) {
    if (status == nullptr) {
        return;
    }
    // With the default of 256 MB, 128 MB are reported free, which is why the load is fixed at 50
    // percent. The page file figures are twice the memory in total and once the memory free.
    uint64_t total = MegabytesFrom("TS_MEMORY_MB", 256) << 20;
    *status = MEMORYSTATUS{};
    status->dwLength = sizeof(MEMORYSTATUS);
    status->dwTotalPhys = total;
    status->dwAvailPhys = total / 2;
    status->dwMemoryLoad = 50;
    status->dwTotalPageFile = total * 2;
    status->dwAvailPageFile = total;
    status->dwTotalVirtual = 0x7FFE0000;
    status->dwAvailVirtual = 0x7FFE0000 - 0x04000000;
}

BOOL WINAPI GetDiskFreeSpaceA(LPCSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                              LPDWORD freeClusters, LPDWORD totalClusters) {
    return DiskFree(root == nullptr ? std::string() : std::string(root), sectorsPerCluster,
                    bytesPerSector, freeClusters, totalClusters);
}

BOOL WINAPI GetDiskFreeSpaceW(LPCWSTR root, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                              LPDWORD freeClusters, LPDWORD totalClusters) {
    // The root is narrowed so that both forms share one path check; null becomes an empty string,
    // which DiskFree reads as drive C.
    return DiskFree(root == nullptr ? std::string() : tsroot::Narrow(std::u16string_view(root)),
                    sectorsPerCluster, bytesPerSector, freeClusters, totalClusters);
}

int WINAPI GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size) {
    return CopyLocale(locale, type, data, size);
}

int WINAPI GetLocaleInfoW(LCID locale, LCTYPE type, LPWSTR data, int size) {
    return CopyLocale(locale, type, data, size);
}

LCID WINAPI GetUserDefaultLCID() {
    return kEnglishUs;
}

LCID WINAPI GetSystemDefaultLCID() {
    return kEnglishUs;
}
