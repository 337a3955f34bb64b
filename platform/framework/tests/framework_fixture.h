// A fresh root for each test, with a drive C, and the bytes of its files.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "compiler.h"
#include "ts_root.h"

// Gives each test its own directory as the root of the Windows drives, with helpers that write and
// read files there by relative host path. SetUp sets root_, so a derived fixture calls it before
// anything else, and calls TearDown last because that removes the tree.
class FrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("framework_" + std::to_string(::getpid()) + "_" + info->name());
        // Clears what an earlier process with the same id may have left.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "C");
        tsroot::SetRootDir(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    void Put(const std::string& rel, const std::string& content) {
        // The temporary stream closes at the end of this statement, so the bytes can be read at
        // once.
        std::ofstream(root_ / rel, std::ios::binary) << content;
    }
    // Compiles a resource source into <root>/<rel>.
    void PutModule(const std::string& rel, const std::string& source) {
        tsrc::Compiler compiler;
        // A failed assertion leaves only this helper; the caller goes on, without a module file.
        ASSERT_TRUE(compiler.AddText(source, rel + ".rsc", root_));
        auto bytes = compiler.Finish();
        Put(rel, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    std::string Get(const std::string& rel) {
        std::ifstream in(root_ / rel, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path root_;
};
