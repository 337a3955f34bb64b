// A fresh root with C:\WINNT for each test, and raw access to its files.
#pragma once

#include "ts_root.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class ProfileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("profile_" + std::to_string(::getpid()) + "_" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "C" / "WINNT" / "system32");
        tsroot::SetRootDir(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // rel is relative to the root, for example "C/WINNT/test.ini".
    void Put(const std::string& rel, const std::string& content) {
        std::ofstream(root_ / rel, std::ios::binary) << content;
    }
    std::string Get(const std::string& rel) {
        std::ifstream in(root_ / rel, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path root_;
};
