// A fresh root for each test, removed afterwards.
#pragma once

#include "compiler.h"
#include "ts_root.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class TempRootTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("tsuser_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        tsroot::SetRootDir(root_);
    }
    void TearDown() override {
        std::error_code ec;
        if (std::getenv("TS_KEEP_ROOT") == nullptr) {
            std::filesystem::remove_all(root_, ec);
        }
    }
    // Compiles a resource source into C:\<fileName> of the root.
    void WriteModule(const std::string& source, const std::string& fileName) {
        tsrc::Compiler compiler;
        ASSERT_TRUE(compiler.AddText(source, fileName + ".rsc", root_))
            << compiler.Errors()[0].ToString();
        auto bytes = compiler.Finish();
        std::filesystem::create_directories(root_ / "C");
        std::ofstream(root_ / "C" / fileName, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    std::filesystem::path root_;
};
