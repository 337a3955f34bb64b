// Binding by name from the built library and port library in a root of their own.
#include "compiled_module.h"
#include "library_binding.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Puts copies of both built DLLs into the system directory of a temporary root.
class LibraryBindingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // root_ is a member, so its constructor has already set the root directory when SetUp
        // reads it.
        system_ = tsroot::RootDir() / "C" / "WINNT" / "system32";
        fs::create_directories(system_);
        fs::copy_file(NQTSLIB_FILE, system_ / "NQTSLIB.DLL");
        fs::copy_file(NQMFPL_FILE, system_ / "NQMFPL.DLL");
    }
    // The content hardly matters: the module gives the tests a root and serves as a library
    // without the wanted functions.
    CompiledModule root_{"RCDATA 1 { 0 }", "nqtpsd_binding"};
    std::filesystem::path system_;
};

TEST_F(LibraryBindingTest, BindsEveryFunctionByName) {
    HMODULE lib = LoadLibraryA("C:\\WINNT\\system32\\NQTSLIB.DLL");
    ASSERT_NE(lib, nullptr);
    HMODULE port = LoadLibraryA("C:\\WINNT\\system32\\NQMFPL.DLL");
    ASSERT_NE(port, nullptr);
    auto bound = BindStatusLibrary(lib, port);
    ASSERT_TRUE(bound.has_value());
    EXPECT_EQ(bound->whoReservesChannel(), 0xFFu); // nobody holds the channel
    // A missing port library does not fail the binding; its function then answers 0xFF, the same
    // as for a free channel.
    auto noPort = BindStatusLibrary(lib, nullptr);
    ASSERT_TRUE(noPort.has_value());
    EXPECT_EQ(noPort->whoReservesChannel(), 0xFFu);
    // The bound functions lead into these modules, so both are freed only after the last call.
    FreeLibrary(port);
    FreeLibrary(lib);
}

TEST_F(LibraryBindingTest, AModuleWithoutTheFunctionsBindsNothing) {
    EXPECT_FALSE(BindStatusLibrary(nullptr, nullptr).has_value());
    EXPECT_FALSE(BindStatusLibrary(root_.Handle(), nullptr).has_value()); // a data module
    HMODULE port = LoadLibraryA("C:\\WINNT\\system32\\NQMFPL.DLL");
    ASSERT_NE(port, nullptr);
    // The port library lacks the status functions, so it must be refused as the library even with
    // a valid port beside it.
    EXPECT_FALSE(BindStatusLibrary(port, port).has_value());
    FreeLibrary(port);
}

} // namespace
