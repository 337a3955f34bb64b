// The installer lays down a working root, and a second run keeps settings.
#include <windows.h>

#include "ts_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Returns the status of std::system, 0 on success. The single quotes keep blanks in the paths
// intact, so a path must not hold a quote itself. Only standard output is dropped; error text
// still shows.
int RunInstaller(const fs::path& root) {
    std::string cmd = std::string("'") + TS_INSTALLER + "' --root '" + root.string() +
                      "' --build '" + TS_BUILD_DIR + "' >/dev/null";
    return std::system(cmd.c_str());
}

// A missing key comes back as "<absent>", which matches no expected value and is readable in the
// failure message.
std::string Ini(const char* section, const char* key) {
    char value[256];
    GetPrivateProfileStringA(section, key, "<absent>", value, sizeof value,
                             "C:\\WINNT\\system32\\NQGDI.INI");
    return value;
}

// Tells a queue that is not there from a queue without the value, so a failure shows which of the
// two it was.
std::string QueueValue(const char* name) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE,
                      "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Corvantis RL-Q4800 GDI", 0,
                      KEY_READ, &key) != ERROR_SUCCESS) {
        return "<no queue>";
    }
    // Zero-filled, since a registry string need not be stored with its terminator.
    char value[256] = {};
    DWORD size = sizeof value;
    LONG rc = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value), &size);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS ? value : "<absent>";
}

} // namespace

TEST(Installer, FreshRootThenRerunKeepsSettings) {
    // The process id keeps test processes running side by side out of each other's root.
    fs::path root = fs::temp_directory_path() / ("install_" + std::to_string(::getpid()));
    fs::remove_all(root);
    ASSERT_EQ(RunInstaller(root), 0);
    // The installer got its root on the command line; this points the Windows calls of the test
    // itself at the same tree.
    tsroot::SetRootDir(root);

    struct Key {
        const char* section;
        const char* key;
        const char* value;
    };
    const Key keys[] = {
        {"Directory", "TARGETDIR", "C:\\RLQ4X00"},
        {"Directory", "GdiFileDir", "C:\\WINNT\\SYSTEM32\\TSSPOOL\\"},
        {"Spooler", "SpoolDir", "C:\\RLQ4X00\\SPOOL"},
        {"Printer", "PrinterModel", "68"},
    };
    for (const Key& k : keys) {
        EXPECT_EQ(Ini(k.section, k.key), k.value) << k.key;
    }
    EXPECT_EQ(QueueValue("Port"), "GDI1:");
    EXPECT_EQ(QueueValue("Printer Driver"), "Corvantis RL-Q4800 GDI");
    for (const char* dir : {"C:\\RLQ4X00\\SPOOL", "C:\\WINNT\\system32\\TSSPOOL"}) {
        EXPECT_EQ(GetFileAttributesA(dir) & FILE_ATTRIBUTE_DIRECTORY, FILE_ATTRIBUTE_DIRECTORY)
            << dir;
    }
    const char* driver = "C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\TSGDI.DLL";
    ASSERT_NE(GetFileAttributesA(driver), INVALID_FILE_ATTRIBUTES);

    // A user's setting survives a second run, and a damaged program is replaced.
    ASSERT_TRUE(WritePrivateProfileStringA("Printer", "PrinterModel", "70",
                                           "C:\\WINNT\\system32\\NQGDI.INI"));
    // The temporary stream closes here, so the damage is on disk before the installer runs again.
    std::ofstream(*tsroot::HostPath(std::string_view(driver)), std::ios::trunc) << "damaged";
    ASSERT_EQ(RunInstaller(root), 0);
    // 70 differs from the 68 of a fresh installation, so a rerun that rewrote the settings would
    // show.
    EXPECT_EQ(Ini("Printer", "PrinterModel"), "70");
    std::ifstream image(*tsroot::HostPath(std::string_view(driver)), std::ios::binary);
    char magic[4] = {};
    image.read(magic, 4);
    // The literal is split because E is a hex digit and would be read as part of the \x7f escape.
    EXPECT_EQ(std::string(magic, 4), "\x7f"
                                     "ELF");
    fs::remove_all(root);
}
