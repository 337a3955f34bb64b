/*
 * Plays the host's part against an emulated printer: it frames PJL, encodes page data, fills
 * request blocks and reads back what was printed and logged. The Host methods put their parameters
 * into one request block, pass it on through Ioctl and find register values in the reply block;
 * both blocks keep their contents between calls, so a method sets the bytes it depends on. A
 * TempRoot has to exist before the printers, because it sets the root folder and switches to the
 * virtual clock, on which the waits here advance.
 */
#include "host_script.h"

#include "ts_clock.h"

#include <png.h>

#include <cstdio>

namespace emulator::test {

Bytes Pjl(std::initializer_list<std::string_view> lines) {
    std::string s = "\x1B%-12345X@PJL\r\n";
    for (auto l : lines) {
        s += std::string(l) + "\r\n";
    }
    return Bytes(s.begin(), s.end());
}

// The two zero bytes before a group are its 16 flag bits, where a clear bit marks a literal. A
// 33-byte page takes three groups of 18 bytes, 54 in total, the last with 15 bytes of padding.
Bytes LzrwLiterals(std::span<const uint8_t> page) {
    Bytes out;
    for (size_t i = 0; i < page.size(); i += 16) {
        out.push_back(0);
        out.push_back(0);
        for (size_t k = 0; k < 16; ++k) {
            out.push_back(i + k < page.size() ? page[i + k] : 0);
        }
    }
    return out;
}

// A run holds up to 64 bytes behind a byte of 0x80 plus its length less one, and a 0 ends the row.
// A row of 100 bytes becomes 0xBF with 64 bytes, 0xA3 with 36 and the 0, 103 bytes. The page must
// consist of whole rows and bytesPerLine must not be 0.
Bytes M9Literals(std::span<const uint8_t> page, size_t bytesPerLine) {
    Bytes out;
    for (size_t row = 0; row * bytesPerLine < page.size(); ++row) {
        for (size_t p = 0; p < bytesPerLine; p += 64) {
            const size_t n = std::min<size_t>(64, bytesPerLine - p);
            out.push_back(static_cast<uint8_t>(0x80 | (n - 1)));
            auto from = page.begin() + static_cast<ptrdiff_t>(row * bytesPerLine + p);
            out.insert(out.end(), from, from + static_cast<ptrdiff_t>(n));
        }
        out.push_back(0);
    }
    return out;
}

Bytes TestPage(size_t bytesPerLine, size_t lines) {
    Bytes page(bytesPerLine * lines);
    for (size_t y = 0; y < lines; ++y) {
        for (size_t x = 0; x < bytesPerLine; ++x) {
            page[y * bytesPerLine + x] = static_cast<uint8_t>((x * 7 + y * 13) ^ (y << 2));
        }
    }
    return page;
}

Bytes ReadPngBits(const std::filesystem::path& path, uint32_t* width, uint32_t* height) {
    Bytes bits;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return bits;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here, so a damaged file ends in cleanup and an empty
    // result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return {};
    }
    png_init_io(png, f);
    png_read_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    if (png_get_bit_depth(png, info) != 1 || png_get_color_type(png, info) != PNG_COLOR_TYPE_GRAY) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return {};
    }
    const size_t rowBytes = png_get_rowbytes(png, info);
    bits.resize(rowBytes * *height);
    for (uint32_t y = 0; y < *height; ++y) {
        png_read_row(png, bits.data() + y * rowBytes, nullptr);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    for (auto& b : bits) {
        b = static_cast<uint8_t>(~b); // gray 0 is black, a set page bit
    }
    return bits;
}

uint8_t Host::Register(uint32_t readCode) {
    Ioctl(readCode);
    return rep[kReplyRegister];
}

bool Host::WriteRegister(uint32_t code, uint8_t value) {
    req[kReqCount] = 1;
    req[kReqBytes] = value;
    return Ioctl(code);
}

std::string Host::ReadPjl(uint16_t* result, uint8_t flag) {
    std::array<uint8_t, kPjlReplySize> buf{};
    const uint16_t r = printer.ReadPjl(id, buf, flag, 1);
    if (result != nullptr) {
        *result = r;
    }
    if (r == kNothing || r == kAskAgain) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(buf.data()));
}

bool Host::JobStart() {
    req[kReqJobMark] = 0;
    rep[kReplyCleared] = 0;
    req[kReqJobStart] = 1;
    bool ok = Ioctl(kJobStart);
    req[kReqJobStart2] = 4;
    ok = ok && Ioctl(kJobStart2);
    return ok && Ioctl(kJobStart3);
}

bool Host::BeforeData(const Bytes& dataStart) {
    std::copy(dataStart.begin(), dataStart.end(), req.begin() + kReqBytes);
    req[kReqCount] = static_cast<uint8_t>(dataStart.size());
    req[kReqDataKind] = 2;
    return Ioctl(kBeforeData);
}

bool Host::Handshake(const Bytes& packet) {
    Status();
    const uint8_t second = Status();
    // 0x77 is what the port reads with the printer off. 0xF7 has to be caught here too, because it
    // contains both bits of 0x90, not busy and selected, and would pass the wait below as ready.
    if (second == 0x77 || second == 0xF7) {
        return false;
    }
    for (uint8_t b : packet) {
        const uint32_t start = tsclock::TickCount();
        while ((Status() & 0x90) != 0x90) {
            if (tsclock::TickCount() - start > 6000) {
                return false;
            }
            tsclock::SleepMs(10);
        }
        // The byte must be on the data lines before the strobe, which is the change of the control
        // register from 4 to 5 and back.
        WriteRegister(kWriteData, b);
        Control(5);
        Control(4);
    }
    return true;
}

bool Host::CommandBlock(const Bytes& bytes) {
    std::copy(bytes.begin(), bytes.end(), req.begin() + kReqBytes);
    req[kReqCount] = static_cast<uint8_t>(bytes.size());
    rep[kReplyCleared] = 0;
    return Ioctl(kCommandBlock);
}

} // namespace emulator::test

#include "ts_root.h"

#include <cstdlib>

namespace emulator::test {

TempRoot::TempRoot() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "tsemu-XXXXXX").string();
    dir = ::mkdtemp(tmpl.data());
    tsroot::SetRootDir(dir);
    tsclock::UseVirtual(1000);
}

TempRoot::~TempRoot() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir, ec);
}

Settings TempRoot::For(int model) const {
    Settings s;
    s.model = model;
    s.pageDir = dir / "pages";
    return s;
}

size_t CountLog(const Printer& printer, LogKind kind, std::string_view words) {
    size_t n = 0;
    for (const auto& e : printer.Log()) {
        n += e.kind == kind && e.text.find(words) != std::string::npos;
    }
    return n;
}

} // namespace emulator::test
