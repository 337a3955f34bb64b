// A resource module compiled from source text into a root of its own and
// loaded as data, for the tests of this folder.
#pragma once

#include "compiler.h"
#include "ts_root.h"
#include "winkernel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class CompiledModule {
  public:
    // Compiles the source, writes the result into a fresh directory and loads it through its
    // Windows path. The process id in the directory name keeps test processes that run side by
    // side apart.
    CompiledModule(const char* source, const std::string& tag) {
        namespace fs = std::filesystem;
        root_ = fs::temp_directory_path() / (tag + "_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "C" / "mods");
        tsroot::SetRootDir(root_);
        tsrc::Compiler c;
        EXPECT_TRUE(c.AddText(source, "test.rsc", root_));
        const auto bytes = c.Finish();
        std::ofstream out(root_ / "C" / "mods" / "TEST.DLL", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the bytes; otherwise the load could read an unfinished file.
        out.close();
        module_ = LoadLibraryA("C:\\mods\\test.dll");
        // EXPECT, because the ASSERT macros cannot be used in a constructor; after a failed load
        // Handle() returns null.
        EXPECT_NE(module_, nullptr);
    }
    ~CompiledModule() {
        // The module is freed before its file is removed.
        if (module_ != nullptr)
            FreeLibrary(module_);
        std::filesystem::remove_all(root_);
    }
    // A copy would free the module and remove the directory a second time.
    CompiledModule(const CompiledModule&) = delete;
    CompiledModule& operator=(const CompiledModule&) = delete;
    HMODULE Handle() const { return module_; }

  private:
    std::filesystem::path root_;
    HMODULE module_ = nullptr;
};
