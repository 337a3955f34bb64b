/*
 * Tests loading, lookup and unloading of modules, together with the directory, program name and
 * debug output calls. The fixture copies test libraries into the temporary root and names a log
 * file through an environment variable; the attach and detach lines found there show when a
 * library's entry point ran. Code modules offer exports, whereas data modules offer their raw
 * bytes through tskernel::ModuleBytes. References are counted, so loads and frees must balance
 * before a detach appears.
 */
#include <fstream>
#include <string>

#include "temp_root.h"
#include "ts_kernel.h"

namespace {

class ModulesTest : public TempRoot {
  protected:
    void SetUp() override {
        TempRoot::SetUp();
        std::filesystem::copy_file(KERNEL_TEST_DLL, Host("WINNT/system32/KTEST.DLL"));
        std::filesystem::copy_file(KERNEL_TEST_DLL_FAIL, Host("WINNT/KFAIL.DLL"));
        // The variable has to be set before the first load, because the attach line is written
        // during LoadLibrary.
        log_ = root_ / "dll.log";
        ::setenv("KERNEL_TEST_DLL_LOG", log_.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("KERNEL_TEST_DLL_LOG");
        TempRoot::TearDown();
    }
    // If no library has written the log, the stream fails to open and the result is an empty
    // string, which the data file test relies on.
    std::string Log() const {
        std::ifstream in(log_);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path log_;
};

TEST_F(ModulesTest, BareNameFindsTheModuleLoadedFromElsewhere) {
    std::filesystem::create_directories(Host("drivers"));
    std::filesystem::copy_file(KERNEL_TEST_DLL, Host("drivers/UIMOD.DLL"));
    HMODULE byPath = LoadLibraryA("C:\\drivers\\UIMOD.DLL");
    ASSERT_NE(byPath, nullptr);
    // Not on the search path, yet loaded: the bare name gives the same module.
    EXPECT_EQ(LoadLibraryA("uimod.dll"), byPath);
    EXPECT_EQ(Log(), "attach\n");
    // Two loads took two references, so both frees succeed and the second unloads the module. The
    // drivers directory isn't searched for bare names, so the next load finds nothing.
    EXPECT_TRUE(FreeLibrary(byPath));
    EXPECT_TRUE(FreeLibrary(byPath));
    EXPECT_EQ(LoadLibraryA("UIMOD"), nullptr) << "once unloaded it is searched for again";
}

TEST_F(ModulesTest, CodeModuleAttachDetachAndReferences) {
    HMODULE a = LoadLibraryA("ktest"); // bare name: ".DLL" added, found in the system directory
    ASSERT_NE(a, nullptr) << GetLastError();
    EXPECT_EQ(Log(), "attach\n");
    HMODULE b = LoadLibraryW(u"C:\\winnt\\SYSTEM32\\ktest.dll");
    EXPECT_EQ(a, b) << "the same file twice counts references";
    EXPECT_EQ(Log(), "attach\n");
    EXPECT_EQ(GetModuleHandleA("KTEST.DLL"), a);

    char path[MAX_PATH];
    // The count leaves out the terminator: the full path has 27 characters. With room for 6, the
    // path is cut to 5 characters plus the terminator and the return value is the buffer size.
    EXPECT_EQ(GetModuleFileNameA(a, path, MAX_PATH), 27u);
    EXPECT_STREQ(path, "C:\\WINNT\\system32\\KTEST.DLL");
    EXPECT_EQ(GetModuleFileNameA(a, path, 6), 6u);
    EXPECT_STREQ(path, "C:\\WI");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

    auto add = reinterpret_cast<int (*)(int, int)>(GetProcAddress(a, "TestAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
    EXPECT_EQ(GetProcAddress(a, "NoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    EXPECT_EQ(GetProcAddress(a, MAKEINTRESOURCEA(17)), nullptr) << "ordinals are not kept";
    // A module loaded as code gives no bytes, only exports.
    EXPECT_TRUE(tskernel::ModuleBytes(a).empty());

    EXPECT_TRUE(FreeLibrary(b));
    EXPECT_EQ(Log(), "attach\n") << "one reference left";
    EXPECT_TRUE(FreeLibrary(a));
    EXPECT_EQ(Log(), "attach\ndetach\n");
    // The handle is stale after the last reference goes, so freeing it again and looking up an
    // export both fail instead of reaching unloaded code.
    EXPECT_FALSE(FreeLibrary(a));
    EXPECT_EQ(GetModuleHandleA("KTEST.DLL"), nullptr);
    EXPECT_EQ(GetProcAddress(a, "TestAdd"), nullptr);
}

// When the entry point refuses the attach, the load returns null, yet a detach still follows and
// the module is no longer found by name.
TEST_F(ModulesTest, RefusedAttachUnloads) {
    EXPECT_EQ(LoadLibraryA("KFAIL.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DLL_INIT_FAILED));
    EXPECT_EQ(Log(), "attach\ndetach\n");
    EXPECT_EQ(GetModuleHandleA("KFAIL.DLL"), nullptr);
}

TEST_F(ModulesTest, DataModuleBytes) {
    // The length is given explicitly because the text holds a zero byte after "RES" that would
    // otherwise end the string at 3 characters.
    const std::string bytes("RES\0\x01\x02", 6);
    Write("WINNT/system32/NQTPSDRC.DLL", bytes);
    HMODULE m = LoadLibraryA("nqtpsdrc.dll");
    ASSERT_NE(m, nullptr);
    auto span = tskernel::ModuleBytes(m);
    ASSERT_EQ(span.size(), bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(span.data()), span.size()), bytes);
    EXPECT_EQ(GetProcAddress(m, "DllMain"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));

    // An ELF file loaded as a data file is data: no attach, its bytes given.
    HMODULE elf =
        LoadLibraryExA("C:\\WINNT\\system32\\ktest.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(elf, nullptr);
    EXPECT_EQ(Log(), "");
    ASSERT_GE(tskernel::ModuleBytes(elf).size(), 4u);
    // An ELF file starts with the byte 0x7F followed by "ELF", so index 1 holds 'E'.
    EXPECT_EQ(static_cast<char>(tskernel::ModuleBytes(elf)[1]), 'E');
    EXPECT_TRUE(FreeLibrary(elf));

    EXPECT_TRUE(FreeLibrary(m));
    // Freed, unknown and null handles all give an empty span, so a caller can test for emptiness
    // without checking the handle first.
    EXPECT_TRUE(tskernel::ModuleBytes(m).empty());
    EXPECT_TRUE(tskernel::ModuleBytes(reinterpret_cast<HMODULE>(uintptr_t{0x999})).empty());
    EXPECT_TRUE(tskernel::ModuleBytes(nullptr).empty());

    EXPECT_EQ(LoadLibraryA("MISSING.DLL"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
    // A path that climbs above the drive's root must not reach the host's own files.
    EXPECT_EQ(LoadLibraryA("C:\\..\\..\\etc\\hostname"), nullptr);
}

TEST_F(ModulesTest, DirectoriesAndProgram) {
    char buf[144];
    EXPECT_EQ(GetSystemDirectoryA(buf, sizeof buf), 17u);
    EXPECT_STREQ(buf, "C:\\WINNT\\system32");
    // The path needs 17 characters and a terminator. On success the terminator isn't counted; when
    // the buffer is too small, the return value of 18 includes it.
    EXPECT_EQ(GetSystemDirectoryA(buf, 17), 18u) << "too small: the size needed";
    EXPECT_EQ(GetWindowsDirectoryA(buf, sizeof buf), 8u);
    EXPECT_STREQ(buf, "C:\\WINNT");
    WCHAR w[144];
    // The wide call takes its size in characters, so 144 is passed and not sizeof w, which would
    // be twice that.
    EXPECT_EQ(GetSystemDirectoryW(w, 144), 17u);
    EXPECT_EQ(std::u16string(w), u"C:\\WINNT\\system32");

    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    EXPECT_GT(GetModuleFileNameA(nullptr, buf, sizeof buf), 0u);
    EXPECT_NE(std::string(GetCommandLineA()), "");
}

TEST_F(ModulesTest, DebugOutputGoesToTheLog) {
    OutputDebugStringA("[UI]dmPrintQuality=[600]\n");
    OutputDebugStringW(u"wide line\n");
    // Narrow and wide output end up in one file, in call order, with no line breaks added beyond
    // those in the strings.
    std::ifstream in(root_ / "debug" / "debug.log");
    std::string text(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(text, "[UI]dmPrintQuality=[600]\nwide line\n");
}

} // namespace
