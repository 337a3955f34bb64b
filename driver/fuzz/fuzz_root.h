// The installed root the driver's fuzz targets run in: a temporary folder
// with the driver's string table and paper module, a settings file, and the
// driver bound in-process. Removed when the fuzzer exits.
#pragma once

#include "ts_engine.h"

#include <filesystem>
#include <memory>
#include <string>

struct FuzzRoot {
    FuzzRoot();
    ~FuzzRoot();
    FuzzRoot(const FuzzRoot&) = delete;
    FuzzRoot& operator=(const FuzzRoot&) = delete;

    // Replaces NQGDI.INI in the system directory.
    void WriteIni(std::string_view bytes) const;
    // Removes the temporary files that enabling a device reserves in the
    // system directory, so that each input finds the names free.
    void RemoveTempFiles() const;

    std::filesystem::path dir;
    std::unique_ptr<tsengine::Driver> driver;
};

// The one root of the process, made on first use.
FuzzRoot& TheRoot();
