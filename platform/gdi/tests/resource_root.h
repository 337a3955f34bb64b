// A temporary root with one resource module compiled from a text source.
#pragma once

#include "compiler.h"
#include "ts_root.h"
#include "winkernel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace gditest {

// Load builds a directory tree that stands for drive C, compiles the text into it and loads the
// result; TearDown undoes this in reverse.
class ResourceRoot : public ::testing::Test {
  protected:
    // Loads the module made from source as C:\<name>.
    void Load(const char* source, const std::string& name) {
        // The process id keeps test processes running side by side out of each other's directory.
        root_ = std::filesystem::temp_directory_path() /
                (name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "C");
        tsroot::SetRootDir(root_);
        tsrc::Compiler c;
        ASSERT_TRUE(c.AddText(source, name + ".rsc", root_));
        const auto bytes = c.Finish();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded.
        std::ofstream(root_ / "C" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        module_ = LoadLibraryA(("C:\\" + name).c_str());
        ASSERT_NE(module_, nullptr);
    }
    void TearDown() override {
        if (module_ != nullptr)
            FreeLibrary(module_);
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path root_;
    HMODULE module_ = nullptr;
};

} // namespace gditest
