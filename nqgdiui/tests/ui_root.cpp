/*
 * Gives each test its own installed root and an open queue, with helpers to read and change files,
 * INI keys and printer data in it. SetUp installs, points the process at the root, clears the
 * table cache and only then opens the printer. Later calls rely on that root and on printer_.
 */
#include "ui_root.h"

#include "ts_root.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

void UiRoot::SetUp() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // Test name and process id keep parallel runs apart; a directory left under the same name is
    // removed before installing.
    root_ = fs::temp_directory_path() /
            ("nqgdiui_" + std::string(test->name()) + "_" + std::to_string(::getpid()));
    fs::remove_all(root_);
    ASSERT_EQ(std::system((std::string("'") + TS_INSTALLER + "' --root '" + root_.string() +
                           "' --build '" + TS_BUILD_DIR + "' >/dev/null")
                              .c_str()),
              0);
    tsroot::SetRootDir(root_);
    // The cache belongs to the process, so tables loaded under an earlier test's root would
    // otherwise be served here.
    nqgdiui::FreePaperTableCache();
    std::u16string name = kQueue;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer_, &defaults));
}

void UiRoot::TearDown() {
    ::unsetenv("TS_LOCALE_COUNTRY");
    nqgdiui::FreePaperTableCache();
    // GoogleTest runs TearDown even when SetUp failed, and a test may close the printer itself and
    // null the handle.
    if (printer_ != nullptr)
        ClosePrinter(printer_);
    fs::remove_all(root_);
}

fs::path UiRoot::Host(const std::string& windowsPath) const {
    auto host = tsroot::HostPath(windowsPath);
    return host ? *host : fs::path();
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string UiRoot::ReadHostFile(const std::string& windowsPath) const {
    std::ifstream in(Host(windowsPath), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// An existing file is replaced, and the temporary stream closes at the end of the statement, so
// the bytes can be read back on return.
void UiRoot::WriteHostFile(const std::string& windowsPath, const std::string& bytes) const {
    fs::create_directories(Host(windowsPath).parent_path());
    std::ofstream(Host(windowsPath), std::ios::binary) << bytes;
}

void UiRoot::SetIni(const char* section, const char* key, const char* value) const {
    ASSERT_TRUE(WritePrivateProfileStringA(section, key, value, "C:\\WINNT\\system32\\NQGDI.INI"));
}

std::string UiRoot::Ini(const char* section, const char* key) const {
    char value[MAX_PATH] = {};
    GetPrivateProfileStringA(section, key, "", value, sizeof value,
                             "C:\\WINNT\\system32\\NQGDI.INI");
    return value;
}

void UiRoot::SetCountry(int code) const {
    // The locale's country code, as the kernel stand-in answers it.
    ::setenv("TS_LOCALE_COUNTRY", std::to_string(code).c_str(), 1);
}

DWORD UiRoot::DevFlag() const {
    // Missing data and data of another size both give 0xFFFFFFFF.
    auto bytes = PrinterData(u"DevFlag");
    if (bytes.size() != sizeof(DWORD))
        return 0xFFFFFFFF;
    DWORD v;
    std::memcpy(&v, bytes.data(), sizeof v);
    return v;
}

std::vector<BYTE> UiRoot::PrinterData(const char16_t* name) const {
    DWORD type = 0, needed = 0;
    std::u16string n = name;
    // Data over 4096 bytes makes the call fail and so looks the same as an absent value.
    std::vector<BYTE> data(4096);
    if (GetPrinterDataW(printer_, n.data(), &type, data.data(), static_cast<DWORD>(data.size()),
                        &needed) != ERROR_SUCCESS)
        return {};
    data.resize(needed);
    return data;
}

nqgdiui::PaperTables ThreePaperTables() {
    nqgdiui::PaperTables t{};
    // Row order matters to callers, who expect index 0 Letter, 1 A4 and 2 Legal. The sixth and
    // seventh values are the full size, each 3072 above the third and fourth: 153600 + 3072 =
    // 156672.
    t.papers = {{1, 3072, 153600, 199680, 3072, 156672, 202752, 0, 0, 0, 1, 0, 0},
                {9, 3072, 149318, 212451, 3072, 152390, 215523, 0, 0, 2, 1, 0, 0},
                {5, 3072, 153600, 254976, 3072, 156672, 258048, 0, 0, 1, 1, 0, 0}};
    t.paperNames.resize(3);
    const char16_t* names[] = {u"Letter", u"A4", u"Legal"};
    for (int i = 0; i < 3; ++i)
        std::char_traits<char16_t>::copy(t.paperNames[i].text, names[i],
                                         std::char_traits<char16_t>::length(names[i]) + 1);
    t.bins = {{1, 0, 1}, {4, 1, 0}};
    t.binNames.resize(2);
    t.resolutions = {{300, 300}, {600, 600}};
    return t;
}
