// A temporary root with the port library's settings file.
#pragma once

#include "ts_portlib.h"
#include "ts_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// Each test gets its own root directory, so settings and device bytes never carry over between
// tests.
class PortlibRoot : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/portlib-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        // The root has to be set before UseDevice runs, because UseDevice asks SettingsPath where
        // to write.
        tsroot::SetRootDir(root_);
        device_ = root_ / "fakeport";
        // Opening the stream creates an empty file, so the device path exists and DeviceBytes
        // starts from nothing.
        std::ofstream(device_).flush();
        UseDevice(device_.string());
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Rewrites the whole file, so a later call replaces the device chosen in SetUp.
    void UseDevice(const std::string& path, const std::string& extra = "") {
        std::ofstream(tsportlib::SettingsPath())
            << "[Port]\nTransport=device\nDevice=" << path << "\nReadTimeout=10\n"
            << extra;
    }

    std::string DeviceBytes() const {
        std::ifstream in(device_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path root_;
    std::filesystem::path device_;
};
