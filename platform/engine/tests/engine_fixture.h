// A fresh root for each engine test, with the system directory in place.
#pragma once

#include "ts_root.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Gives each test a private temporary directory as the engine's root, so files left by one test
// cannot be seen by another. Tests name host files relative to root_, where "C" stands for the C:
// drive.
class EngineRoot : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp writes the chosen name over the X characters, so this must be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/ts-engine-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        tsroot::SetRootDir(root_);
        std::filesystem::create_directories(root_ / "C" / "WINNT" / "system32");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    std::filesystem::path Host(const std::string& relative) const { return root_ / relative; }

    // Creates parent directories as needed. The temporary stream closes at the end of the
    // statement, so the bytes are on disk on return; binary mode keeps line ends as given.
    void WriteFile(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(Host(relative).parent_path());
        std::ofstream(Host(relative), std::ios::binary) << bytes;
    }

    // A file that cannot be opened reads as an empty string.
    std::string ReadFile(const std::string& relative) const {
        std::ifstream in(Host(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path root_;
};

// A resource module in the format of platform/resource, built by hand:
// entries of integer type and name with their bytes.
struct FixtureResource {
    uint32_t type;
    uint32_t name;
    std::string bytes;
};

// Lays out a 16-byte header, 16 bytes per entry (type, name, offset, size), then the data. With
// entries of 54 and 2 bytes the data starts at 48; the second is padded from 102 to 104, and the
// file ends at 106.
inline std::string BuildResourceModule(const std::vector<FixtureResource>& entries) {
    // Stores little-endian whatever the host's order, and overwrites only: the four bytes must
    // already exist.
    auto put32 = [](std::string& s, size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    size_t dirEnd = 16 + 16 * entries.size();
    std::string file(dirEnd, '\0');
    file.replace(0, 4, "TSRM");
    file[4] = 1;
    file[6] = 16;
    put32(file, 8, static_cast<uint32_t>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        // Padding comes before the offset is recorded, so each entry's data starts on a multiple
        // of 4.
        while (file.size() % 4 != 0) {
            file.push_back('\0');
        }
        size_t at = 16 + 16 * i;
        put32(file, at, entries[i].type);
        put32(file, at + 4, entries[i].name);
        put32(file, at + 8, static_cast<uint32_t>(file.size()));
        put32(file, at + 12, static_cast<uint32_t>(entries[i].bytes.size()));
        file += entries[i].bytes;
    }
    // The total size is known only once the data is appended.
    put32(file, 12, static_cast<uint32_t>(file.size()));
    return file;
}

// A RT_STRING block: 16 counted UTF-16 strings (ASCII texts here).
inline std::string StringBlock(const std::vector<std::string>& texts) {
    std::string block;
    // An unused slot still takes its two zero length bytes, since a string is found by counting
    // through the slots before it. Texts past the sixteenth are dropped.
    for (size_t i = 0; i < 16; ++i) {
        std::string t = i < texts.size() ? texts[i] : std::string();
        block.push_back(static_cast<char>(t.size() & 0xFF));
        block.push_back(static_cast<char>(t.size() >> 8));
        for (char c : t) {
            block.push_back(c);
            block.push_back('\0');
        }
    }
    return block;
}
