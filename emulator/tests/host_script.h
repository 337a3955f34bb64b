// The host's side of the port, byte for byte, for the conversation tests:
// the request blocks, packets and PJL framing the port library hands over.
#pragma once

#include "emulator.h"

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace emulator::test {

using Bytes = std::vector<uint8_t>;

// ESC %-12345X @PJL CR LF and each line with CR LF.
Bytes Pjl(std::initializer_list<std::string_view> lines);

// Literal-only LZRW: groups of 16 literals, the last padded with zeros.
Bytes LzrwLiterals(std::span<const uint8_t> page);
// M9 with every row as literals.
Bytes M9Literals(std::span<const uint8_t> page, size_t bytesPerLine);

// A page with a recognisable pattern.
Bytes TestPage(size_t bytesPerLine, size_t lines);

// A 1-bit PNG read back as page bits (a black pixel is a set bit).
Bytes ReadPngBits(const std::filesystem::path& path, uint32_t* width, uint32_t* height);

struct Host {
    Printer& printer;
    ClientId id = 1;
    std::array<uint8_t, kRequestBlockSize> req{};
    std::array<uint8_t, kReplyBlockSize> rep{};

    bool Ioctl(uint32_t code) {
        return printer.DeviceControl(id, code, req, rep, printer.Handle(id));
    }
    uint8_t Register(uint32_t readCode);
    uint8_t Status() { return Register(kReadStatus); }
    bool WriteRegister(uint32_t code, uint8_t value);
    bool Control(uint8_t value) { return WriteRegister(kWriteControl, value); }
    int32_t Send(const Bytes& bytes) { return printer.Write(id, bytes); }
    uint16_t StatusByte() { return printer.ReadStatusByte(id); }
    // A PJL read; *result gets the port library's answer.
    std::string ReadPjl(uint16_t* result = nullptr, uint8_t flag = 0);
    // The job-start requests of a spooled job.
    bool JobStart();
    bool BeforeData(const Bytes& dataStart);
    // The packet byte by byte through the data register and the strobe.
    bool Handshake(const Bytes& packet);
    // A command block through the legacy request.
    bool CommandBlock(const Bytes& bytes);
};

} // namespace emulator::test

namespace emulator::test {

// A fresh root in a temporary folder, on the virtual clock.
struct TempRoot {
    std::filesystem::path dir;
    TempRoot();
    ~TempRoot();
    Settings For(int model) const;
};

// Entries of a kind whose text contains the given words.
size_t CountLog(const Printer& printer, LogKind kind, std::string_view words);

} // namespace emulator::test
