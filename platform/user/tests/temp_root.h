// A fresh root for each test, removed afterwards.
#pragma once

#include "ts_root.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

// Gives each test an empty root directory of its own, named after the process id and a counter so
// that neither parallel runs nor successive tests share one.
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
        // Setting this variable keeps the directory for a look after the run.
        if (std::getenv("TS_KEEP_ROOT") == nullptr) {
            std::filesystem::remove_all(root_, ec);
        }
    }
    std::filesystem::path root_;
};
