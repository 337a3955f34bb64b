// A temporary root laid out as the installation leaves it: the Windows and
// system directories and NQGDI.INI.
#pragma once

#include "library_entry.h"
#include "process_context.h"
#include "ts_portlib.h"
#include "ts_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class LibraryRoot : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/nqtslib-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root_ = pattern;
        tsroot::SetRootDir(root_);
        system_ = root_ / "C" / "WINNT" / "system32";
        std::filesystem::create_directories(system_);
        std::filesystem::create_directories(root_ / "C" / "SPOOL");
        // The port library's transport: a plain file standing for the port.
        std::ofstream(root_ / "fakeport").flush();
        std::ofstream(tsportlib::SettingsPath())
            << "[Port]\nTransport=device\nDevice=" << (root_ / "fakeport").string()
            << "\nReadTimeout=10\n";
    }

    void TearDown() override {
        tslib::DetachProcess();
        tslib::SetPortLibraryResolver({});
        tsportlib::UseInProcessPrinter(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    void WriteIni(const std::string& text) { std::ofstream(IniHostPath()) << text; }

    std::string ReadIni() const {
        std::ifstream in(IniHostPath());
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path IniHostPath() const { return system_ / "NQGDI.INI"; }
    std::filesystem::path MapFile() const { return system_ / "MapFile.tmp"; }

    // Attaches this process with the statically linked port library.
    void AttachInProcess() {
        tslib::SetPortLibraryResolver(tsportlib::EntryPoint);
        ASSERT_TRUE(tslib::AttachProcess(nullptr));
        ASSERT_NE(tslib::Shared(), nullptr);
    }

    std::filesystem::path root_;
    std::filesystem::path system_;
};
