// Writes a 1-bit page as a PNG file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace emulator {

// A set bit of the page (leftmost pixel in the top bit) is a black pixel.
// The file is 1-bit grayscale, bytesPerLine * 8 pixels wide.
bool WritePagePng(const std::filesystem::path& path, std::span<const uint8_t> page,
                  uint32_t bytesPerLine, uint32_t lines, std::string* error);

} // namespace emulator
