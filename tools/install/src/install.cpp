#include "install.h"

#include <windows.h>

#include "queue_init.h"
#include "ts_root.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <system_error>

namespace tsinstall {
namespace fs = std::filesystem;
namespace {

constexpr const char* kSystemDir = "C:\\WINNT\\system32";
constexpr const char* kIniPath = "C:\\WINNT\\system32\\NQGDI.INI";
// The queue is named after its driver, as the default-printer value names it.
constexpr const char* kDriverName = "Corvantis RL-Q4800 GDI";
constexpr const char* kQueueName = kDriverName;
constexpr const char* kPrintersKey = "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";
constexpr const char* kWindowsKey = "Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows";

// The directories of a fresh machine and of the installation.
constexpr const char* kDirectories[] = {
    "C:\\WINNT",
    "C:\\WINNT\\system32",
    "C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3",
    "C:\\WINNT\\system32\\TSSPOOL",
    "C:\\RLQ4X00",
    "C:\\RLQ4X00\\SPOOL",
    "C:\\RLQ4X00\\HELP",
};

struct IniKey {
    const char* section;
    const char* key;
    const char* value;
};

// The keys an installation writes; a later run keeps values already there.
// GdiFileDir, where the UI copies the chosen overlay, is the driver's spool
// directory (System32\TSSPOOL beside its data directory), where the driver
// looks for it.
constexpr IniKey kIniKeys[] = {
    {"Directory", "TARGETDIR", "C:\\RLQ4X00"},
    {"Directory", "GdiFileDir", "C:\\WINNT\\SYSTEM32\\TSSPOOL\\"},
    {"Spooler", "SpoolDir", "C:\\RLQ4X00\\SPOOL"},
    {"Printer", "PrinterModel", "68"},
    {"Printer", "DefaultPrinter", "68"},
};

bool MakeDirectory(const std::string& windowsPath) {
    auto host = tsroot::HostPath(windowsPath);
    std::error_code ec;
    if (!host || (fs::create_directories(*host, ec), ec)) {
        std::fprintf(stderr, "tsinstall: cannot create %s\n", windowsPath.c_str());
        return false;
    }
    return true;
}

bool WriteIniDefaults() {
    for (const IniKey& k : kIniKeys) {
        char value[256];
        GetPrivateProfileStringA(k.section, k.key, "\x01", value, sizeof value, kIniPath);
        if (std::string(value) == "\x01" &&
            !WritePrivateProfileStringA(k.section, k.key, k.value, kIniPath)) {
            std::fprintf(stderr, "tsinstall: cannot write [%s] %s\n", k.section, k.key);
            return false;
        }
    }
    return true;
}

bool SetString(HKEY key, const char* name, const std::string& value) {
    return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>(value.size() + 1)) == ERROR_SUCCESS;
}

std::string QueueKey() {
    return std::string(kPrintersKey) + "\\" + kQueueName;
}

// *fresh: the queue has no default DEVMODE yet, so its UI DLL must set it up.
bool WriteRegistry(bool* fresh) {
    HKEY queue = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, QueueKey().c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &queue, nullptr) != ERROR_SUCCESS) {
        std::fprintf(stderr, "tsinstall: cannot create the printer queue\n");
        return false;
    }
    *fresh = RegQueryValueExA(queue, "Default DevMode", nullptr, nullptr, nullptr, nullptr) !=
             ERROR_SUCCESS;
    bool ok = SetString(queue, "Name", kQueueName) && SetString(queue, "Port", "GDI1:") &&
              SetString(queue, "Printer Driver", kDriverName) &&
              SetString(queue, "Datatype", "RAW");
    RegCloseKey(queue);
    // The queue's driver: the graphics driver, the UI data file and the UI DLL
    // in the driver directory, as GetPrinterDriver answers them.
    std::u16string driverName(kDriverName,
                              kDriverName + std::char_traits<char>::length(kDriverName));
    std::u16string driverFile = u"TSGDI.DLL", dataFile = u"NQGDIUI.DAT",
                   configFile = u"NQGDIUI.DLL";
    DRIVER_INFO_2W driver{
        3, driverName.data(), nullptr, driverFile.data(), dataFile.data(), configFile.data()};
    ok = ok && AddPrinterDriverW(nullptr, 2, reinterpret_cast<LPBYTE>(&driver));
    HKEY windows = nullptr;
    if (ok && RegCreateKeyExA(HKEY_CURRENT_USER, kWindowsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &windows, nullptr) == ERROR_SUCCESS) {
        char device[512];
        DWORD size = sizeof device;
        if (RegQueryValueExA(windows, "Device", nullptr, nullptr, reinterpret_cast<BYTE*>(device),
                             &size) != ERROR_SUCCESS) {
            ok = SetString(windows, "Device", std::string(kDriverName) + ",winspool,GDI1:");
        }
        RegCloseKey(windows);
    } else {
        ok = false;
    }
    if (!ok) {
        std::fprintf(stderr, "tsinstall: cannot write the registry\n");
    }
    return ok;
}

// Copies beside the destination and renames, so a process that has the old
// file mapped keeps its pages.
bool CopyInto(const fs::path& from, const std::string& windowsPath) {
    auto slash = windowsPath.rfind('\\');
    if (slash == std::string::npos || !MakeDirectory(windowsPath.substr(0, slash))) {
        return false;
    }
    auto to = tsroot::HostPath(windowsPath);
    std::error_code ec;
    if (!to) {
        std::fprintf(stderr, "tsinstall: refused path %s\n", windowsPath.c_str());
        return false;
    }
    fs::path tmp = *to;
    tmp += ".new";
    fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec);
    if (!ec) {
        fs::permissions(tmp, fs::status(from).permissions(), ec);
    }
    if (!ec) {
        fs::rename(tmp, *to, ec);
    }
    if (ec) {
        std::fprintf(stderr, "tsinstall: cannot install %s: %s\n", windowsPath.c_str(),
                     ec.message().c_str());
        return false;
    }
    return true;
}

bool CopyDeliverables(const Options& options) {
    auto manifest = ReadManifest(options.build / "tools" / "install" / "manifest.txt");
    if (manifest.empty()) {
        std::fprintf(stderr, "tsinstall: no manifest in %s\n", options.build.c_str());
        return false;
    }
    bool ok = true;
    std::error_code ec;
    for (const ManifestEntry& e : manifest) {
        fs::path from = options.build / e.buildPath;
        if (fs::is_regular_file(from, ec)) {
            ok = CopyInto(from, e.windowsPath) && ok;
        }
    }
    // Resource modules that the manifest does not place go to the system directory.
    for (fs::directory_iterator it(options.build / "modules", ec), end; !ec && it != end;
         it.increment(ec)) {
        std::string rel = "modules/" + it->path().filename().string();
        bool placed = false;
        for (const ManifestEntry& e : manifest) {
            placed = placed || e.buildPath == rel;
        }
        if (!placed && it->is_regular_file()) {
            ok = CopyInto(it->path(),
                          std::string(kSystemDir) + "\\" + it->path().filename().string()) &&
                 ok;
        }
    }
    return ok;
}

} // namespace

std::vector<ManifestEntry> ReadManifest(const fs::path& file) {
    std::vector<ManifestEntry> entries;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // A tab separates the two fields (build paths may hold blanks); the
        // hand-written lines may use blanks instead.
        size_t cut = line.find('\t');
        if (cut == std::string::npos) {
            cut = line.find_first_of(" \t");
        }
        size_t dest = line.find_first_not_of(" \t", cut);
        if (cut != std::string::npos && dest != std::string::npos) {
            entries.push_back({line.substr(0, cut), line.substr(dest)});
        }
    }
    return entries;
}

int Install(const Options& options) {
    std::error_code ec;
    fs::create_directories(options.root, ec);
    fs::path root = fs::absolute(options.root, ec);
    if (ec) {
        std::fprintf(stderr, "tsinstall: cannot create the root %s\n", options.root.c_str());
        return 1;
    }
    tsroot::SetRootDir(root);
    for (const char* dir : kDirectories) {
        if (!MakeDirectory(dir)) {
            return 1;
        }
    }
    bool fresh = false;
    if (!WriteIniDefaults() || !WriteRegistry(&fresh) || !CopyDeliverables(options)) {
        return 1;
    }
    // As the spooler does when a printer is added: the UI DLL writes the
    // queue's printer data and its default DEVMODE; a later run keeps them.
    if (fresh && !InitializeQueue(kQueueName, QueueKey())) {
        return 1;
    }
    std::printf("installed into %s\n", root.c_str());
    return 0;
}

} // namespace tsinstall
