// A fresh installed root for each driver test, and a device of the driver
// enabled through the engine caller.
#pragma once

#include "pdev.h"
#include "ts_engine.h"
#include "ts_root.h"
#include "tsgdi.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

inline constexpr char16_t kDriverPath[] =
    u"C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\TSGDI.DLL";
inline constexpr char kDriverDir[] = "C/WINNT/system32/spool/drivers/w32x86/3";
inline constexpr char kSystemDir[] = "C/WINNT/system32";

// A whole DEVMODE of the driver (public and private part) to edit.
struct DevmodeBuilder {
    DriverDevmode dm{};
    DevmodeBuilder();
    DevmodeBuilder& Public(const std::function<void(DEVMODEW&)>& edit);
    DevmodeBuilder& Private(const std::function<void(PrivateDevmode&)>& edit);
    std::vector<BYTE> Bytes() const;
};

// A resource module built by hand: string ids and texts.
std::string StringModule(const std::vector<std::pair<unsigned, std::string>>& strings);

class DriverRoot : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Host(const std::string& relative) const { return root_ / relative; }
    void WriteFile(const std::string& relative, const std::string& bytes) const;
    std::string ReadFile(const std::string& relative) const;
    void WriteIni(const std::string& text) const;

    // Enables a device with this DEVMODE (empty: none); nullptr when refused.
    std::unique_ptr<tsengine::Device> Enable(std::vector<BYTE> devmode = {},
                                             std::u16string deviceName = u"RL-Q4800");
    static tsgdi::PDEV* Pdev(const tsengine::Device& device) {
        return reinterpret_cast<tsgdi::PDEV*>(device.Pdev());
    }

    std::filesystem::path root_;
    std::unique_ptr<tsengine::Driver> driver_;
};
