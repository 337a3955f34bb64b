// What the program reads at start: the version texts and where its resource
// module lies, which is mapped as data even when it is a code file.
#include "compiled_module.h"
#include "resource_module.h"
#include "ts_kernel.h"
#include "version_texts.h"
#include "winprofile.h"
#include "winres.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class StartupFilesTest : public ::testing::Test {
  protected:
    CompiledModule root_{"STRINGTABLE { 0xE000 \"Status\" }", "nqtpsd_startup"};
    const char* ini_ = "C:\\WINNT\\system32\\NQGDI.INI";
    void SetUp() override {
        std::filesystem::create_directories(tsroot::RootDir() / "C" / "WINNT" / "system32");
    }
};

TEST_F(StartupFilesTest, VersionTextsWithAndWithoutTheirKeys) {
    VersionTexts none = ReadVersionTexts();
    EXPECT_EQ(none.oemVersion, "Version 1.00");
    EXPECT_EQ(none.nqzVersion, "Version 1.00");
    ASSERT_TRUE(
        WritePrivateProfileStringA("RevisionControl", "OEM_ProductVersion", "OEM 2.31", ini_));
    VersionTexts one = ReadVersionTexts();
    EXPECT_EQ(one.oemVersion, "OEM 2.31");
    EXPECT_EQ(one.nqzVersion, "Version 1.00");
    ASSERT_TRUE(WritePrivateProfileStringA("RevisionControl", "NQZ_ProductVersion",
                                           std::string(120, 'v').c_str(), ini_));
    EXPECT_EQ(ReadVersionTexts().nqzVersion, std::string(79, 'v'));
}

TEST_F(StartupFilesTest, TheResourceModuleComesFromTargetDirAndIsData) {
    EXPECT_EQ(StatusResourcePath(), "\\NQTPSDRC.DLL");
    ASSERT_TRUE(WritePrivateProfileStringA("Directory", "TARGETDIR", "C:\\mods", ini_));
    const std::string path = StatusResourcePath();
    EXPECT_EQ(path, "C:\\mods\\NQTPSDRC.DLL");
    EXPECT_EQ(LoadStatusResources("C:\\mods\\missing.dll"), nullptr);
    // The compiled module under the expected name.
    namespace fs = std::filesystem;
    const fs::path mods = tsroot::RootDir() / "C" / "mods";
    fs::copy_file(mods / "TEST.DLL", mods / "NQTPSDRC.DLL");
    HMODULE resources = LoadStatusResources(path);
    ASSERT_NE(resources, nullptr);
    char text[32] = {};
    EXPECT_GT(LoadStringA(resources, 0xE000, text, sizeof text), 0);
    FreeLibrary(resources);
    // A code file put there is mapped as bytes, never loaded as code.
    fs::remove(mods / "NQTPSDRC.DLL");
    fs::copy_file("/proc/self/exe", mods / "NQTPSDRC.DLL");
    HMODULE code = LoadStatusResources(path);
    ASSERT_NE(code, nullptr);
    EXPECT_FALSE(tskernel::ModuleBytes(code).empty());
    EXPECT_EQ(GetProcAddress(code, "main"), nullptr);
    FreeLibrary(code);
}

} // namespace
