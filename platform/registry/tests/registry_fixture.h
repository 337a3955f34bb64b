// A fresh root for each test, and small helpers over the A forms.
#pragma once

#include "winreg.h"
#include "ts_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

constexpr const char* kPrinters = "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers";

// Tests derive from this to get a directory named after the process id and the test, so that test
// programs running side by side do not share a store.
class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("registry_" + std::to_string(::getpid()) + "_" + info->name());
        // Clears what an earlier run with the same process id may have left.
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        tsroot::SetRootDir(root_);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    // The caller closes the key returned. A failed create is recorded but does not stop the test.
    HKEY Create(HKEY parent, const char* sub, REGSAM access = KEY_ALL_ACCESS) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExA(parent, sub, 0, nullptr, 0, access, nullptr, &key, nullptr),
                  ERROR_SUCCESS)
            << sub;
        return key;
    }
    // The terminator is counted in the data: "GDI1:" is stored from 5 + 1 = 6 bytes.
    static LONG SetString(HKEY key, const char* name, const char* text) {
        return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                              static_cast<DWORD>(std::strlen(text) + 1));
    }
    static LONG SetDword(HKEY key, const char* name, DWORD v) {
        return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
    }
    // A failure comes back as text such as "error 2", so a plain string comparison shows the code.
    // Text must fit in 256 bytes.
    static std::string GetString(HKEY key, const char* name) {
        char buf[256] = {};
        DWORD size = sizeof buf;
        LONG r = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
        return r == ERROR_SUCCESS ? std::string(buf) : "error " + std::to_string(r);
    }
    // An empty file name gives the store directory itself.
    std::filesystem::path Store(const char* file) { return root_ / "registry" / file; }
    // A file that cannot be opened reads as an empty string.
    std::string Read(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    std::filesystem::path root_;
};
