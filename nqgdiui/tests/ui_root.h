// A root laid down by the installer for each test, its queue opened with
// every right, and the UI DLL's process state cleared.
#pragma once

#include <windows.h>

#include "paper_tables.h"
#include "private_devmode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

inline constexpr char16_t kQueue[] = u"Corvantis RL-Q4800 GDI";
inline constexpr char kDriverDir[] = "C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3";
inline constexpr char kDataFile[] = "C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\NQGDIUI.DAT";

class UiRoot : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Host(const std::string& windowsPath) const;
    std::string ReadHostFile(const std::string& windowsPath) const;
    void WriteHostFile(const std::string& windowsPath, const std::string& bytes) const;
    void SetIni(const char* section, const char* key, const char* value) const;
    std::string Ini(const char* section, const char* key) const; // "" when absent
    void SetCountry(int code) const;
    DWORD DevFlag() const; // 0xFFFFFFFF when absent
    std::vector<BYTE> PrinterData(const char16_t* name) const;

    std::filesystem::path root_;
    HANDLE printer_ = nullptr;
};

// Papers Letter, A4, Legal as the resource library has them.
nqgdiui::PaperTables ThreePaperTables();
