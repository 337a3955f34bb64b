// A fresh root for a test of the test-page program: the system directory
// with NQGDI.INI naming C:\RLQ4X00 as TARGETDIR, and the program's resource
// DLL there unless the test leaves it out.
#pragma once

#include "compiler.h"
#include "ts_root.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace nqtesttest {

class TestPageRoot : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("nqtest_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(System());
        std::filesystem::create_directories(Target());
        tsroot::SetRootDir(root_);
        std::ofstream(System() / "nqgdi.ini")
            << "[Directory]\nTARGETDIR=C:\\RLQ4X00\n[RevisionControl]\nOEM_ProductVersion=2.10\n";
    }
    void TearDown() override {
        for (HMODULE m : modules_)
            FreeLibrary(m);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    std::filesystem::path System() const { return root_ / "C" / "WINNT" / "system32"; }
    std::filesystem::path Target() const { return root_ / "C" / "RLQ4X00"; }

    // The program's own resource DLL, laid into TARGETDIR and loaded.
    HINSTANCE ShippedResources() {
        std::filesystem::copy_file(NQTEST_RC, Target() / "NqTestRc.dll",
                                   std::filesystem::copy_options::overwrite_existing);
        return Keep(LoadLibraryExA("C:\\RLQ4X00\\NqTestRc.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE));
    }

    // A resource module compiled from source, as C:\<name>.
    HINSTANCE Compiled(const std::string& source, const std::string& name) {
        tsrc::Compiler c;
        EXPECT_TRUE(c.AddText(source, name + ".rsc", root_));
        const auto bytes = c.Finish();
        std::ofstream(root_ / "C" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return Keep(LoadLibraryExA(("C:\\" + name).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE));
    }

    HMODULE Keep(HMODULE m) {
        EXPECT_NE(m, nullptr);
        if (m != nullptr)
            modules_.push_back(m);
        return m;
    }

    std::filesystem::path root_;
    std::vector<HMODULE> modules_;
};

} // namespace nqtesttest
