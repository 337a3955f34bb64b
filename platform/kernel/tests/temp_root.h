// A fresh root per test: <tmp>/kernel-root-XXXXXX with C:\WINNT\system32 and C:\TEMP.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "ts_root.h"
#include "winkernel.h"

class TempRoot : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so the pattern must be a writable string; afterwards
        // it holds the real path.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kernel-root-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        tsroot::SetRootDir(root_);
        std::filesystem::create_directories(root_ / "C" / "WINNT" / "system32");
        std::filesystem::create_directories(root_ / "C" / "TEMP");
        // Comes last, when the new root is set and its drive C exists.
        tsroot::SetCurrentDirectory("C:\\");
    }
    void TearDown() override {
        // With an error code remove_all does not throw on a file system error, so a failed cleanup
        // cannot fail the test.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // Host path of a file under drive C, e.g. Host("TEMP/a.txt").
    std::filesystem::path Host(const std::string& relative) const { return root_ / "C" / relative; }

    void Write(const std::string& relative, const std::string& bytes) const {
        // An ofstream creates the file but not its missing directories.
        std::filesystem::create_directories(Host(relative).parent_path());
        std::ofstream(Host(relative), std::ios::binary) << bytes;
    }

    // A missing file reads as an empty string, just like an empty one.
    std::string Read(const std::string& relative) const {
        std::ifstream in(Host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path root_;
};
