// The GDI stand-in's own surface for tests and the other stand-ins.
#pragma once

#include "wingdi.h"

#include <filesystem>
#include <optional>
#include <string>

namespace tsgdi {

// Writes the bitmap selected into a memory DC (or the bitmap itself) as a
// PNG file at a host path: 1-bit surfaces as 1-bit gray, 32-bit surfaces as
// 8-bit RGB. False with a reason when there is nothing to write or the file
// cannot be written.
bool SavePng(HDC hdc, const std::filesystem::path& path, std::string* error = nullptr);
bool SaveBitmapPng(HBITMAP bitmap, const std::filesystem::path& path,
                   std::string* error = nullptr);

// The last job a printer DC ended: where the port monitor stored it, and
// whether it was announced to the printer library or held.
struct PrintedJob {
    std::string windowsPath;
    bool held = false;
    bool announced = false;
    std::string message;
};
std::optional<PrintedJob> LastJob(HDC hdc);

} // namespace tsgdi
