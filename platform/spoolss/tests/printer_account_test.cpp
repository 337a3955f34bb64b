// spoolss.dll loaded by name as a UI DLL loads it: a token handed back by
// RevertToPrinterSelf is taken once by ImpersonatePrinterClient, and the log
// shows the calls in order.
#include "spoolss.h"

#include "ts_root.h"
#include "winkernel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Installs spoolss.dll in a temporary root, loads it by its bare name and takes one token through
// its life: handed out, taken back, refused the second time. A made-up token is refused too. At
// the end the log in the root must show those four calls, refusals included, in the order they
// were made.
TEST(PrinterAccountTest, ATokenGoesOutAndComesBackOnce) {
    auto root = std::filesystem::temp_directory_path() / ("spoolss_" + std::to_string(::getpid()));
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "C" / "WINNT" / "system32");
    // The module goes where the loader is expected to find a bare name, in system32 of the root;
    // both this and SetRootDir must come before the load.
    std::filesystem::copy_file(SPOOLSS_MODULE, root / "C" / "WINNT" / "system32" / "spoolss.dll");
    tsroot::SetRootDir(root);

    HMODULE spoolss = LoadLibraryA("spoolss.dll");
    ASSERT_NE(spoolss, nullptr);
    // The header lends only the function type; the code called is that of the loaded module.
    auto revert = reinterpret_cast<decltype(&RevertToPrinterSelf)>(
        GetProcAddress(spoolss, "RevertToPrinterSelf"));
    auto impersonate = reinterpret_cast<decltype(&ImpersonatePrinterClient)>(
        GetProcAddress(spoolss, "ImpersonatePrinterClient"));
    ASSERT_NE(revert, nullptr);
    ASSERT_NE(impersonate, nullptr);

    HANDLE token = revert();
    ASSERT_NE(token, nullptr);
    EXPECT_TRUE(impersonate(token));
    // Clears the error so that the code checked below must come from the refused call.
    SetLastError(0);
    EXPECT_FALSE(impersonate(token)) << "a token is taken once";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // 0x4711 is 18193 in decimal, the number in the last log line expected below.
    EXPECT_FALSE(impersonate(reinterpret_cast<HANDLE>(0x4711))) << "a token never handed out";

    std::vector<std::string> lines;
    std::ifstream in(root / "spoolss" / "account.log");
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    const std::string pid = std::to_string(::getpid()) + " ";
    const std::string t = std::to_string(reinterpret_cast<uintptr_t>(token));
    // Compares the whole list, so an extra or missing line fails as well as a wrong order.
    EXPECT_EQ(lines, (std::vector<std::string>{pid + "RevertToPrinterSelf " + t,
                                               pid + "ImpersonatePrinterClient " + t,
                                               pid + "ImpersonatePrinterClient " + t + " refused",
                                               pid + "ImpersonatePrinterClient 18193 refused"}));
    FreeLibrary(spoolss);
    std::filesystem::remove_all(root);
}

} // namespace
