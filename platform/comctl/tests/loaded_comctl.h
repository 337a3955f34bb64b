// A fresh root with COMCTL32.DLL in its system directory, loaded by name and
// initialised through ordinal 17 as the programs do; removed afterwards.
#pragma once

#include "ts_root.h"
#include "winkernel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

// Each test gets a system root of its own, because the path joins the process id with a counter,
// and its module is loaded from there. A derived fixture calls this SetUp first and stops if it
// failed fatally, and calls this TearDown last, since control windows run code that leaves memory
// with FreeLibrary.
class LoadedComctl : public ::testing::Test {
  protected:
    void SetUp() override {
        static int counter = 0;
        root_ = std::filesystem::temp_directory_path() /
                ("comctl_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        auto system = root_ / "C" / "WINNT" / "system32";
        std::filesystem::create_directories(system);
        std::filesystem::copy_file(COMCTL32_MODULE, system / "COMCTL32.DLL");
        // The root has to be in place before LoadLibraryA, which is given a bare name.
        tsroot::SetRootDir(root_);
        module_ = LoadLibraryA("COMCTL32.DLL");
        ASSERT_NE(module_, nullptr);
        auto init =
            reinterpret_cast<void(WINAPI*)()>(GetProcAddress(module_, MAKEINTRESOURCEA(17)));
        ASSERT_NE(init, nullptr);
        init();
    }
    void TearDown() override {
        FreeLibrary(module_);
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
    HMODULE module_ = nullptr;
};
