// Fuzz target for the emulator's input from the host side: the bytes the
// host writes to the port (packets, PJL and page data) through
// Printer::Write on an in-process printer of model 68 or 70, on the virtual
// clock, with the host reading answers and time passing between writes.
// Seeds are in seeds/printer/: byte 0 picks the model (bit 0: 70, else 68),
// then records follow: op 0 or 1 writes the next n bytes (n in the two bytes
// after the op, little-endian), op 2 reads every kind of answer, op 3 lets
// the time in the next byte (in 8 ms) pass.
#include "emulator.h"
#include "ts_clock.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr emulator::ClientId kHost = 1;

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

// The folder the printed pages go to, removed when the fuzzer exits.
struct PageFolder {
    fs::path dir;
    PageFolder() {
        std::string pattern = (fs::temp_directory_path() / "printer-input-fuzz-XXXXXX").string();
        Check(::mkdtemp(pattern.data()) != nullptr);
        dir = pattern;
        tsclock::UseVirtual();
    }
    ~PageFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    void Empty() const {
        for (const auto& entry : fs::directory_iterator(dir)) {
            fs::remove(entry.path());
        }
    }
};

void Run(const uint8_t* data, size_t size, const fs::path& pages) {
    emulator::Settings settings;
    settings.model = (data[0] & 1) != 0 ? 70 : 68;
    settings.pageDir = pages;
    emulator::Printer printer(settings);
    size_t at = 1;
    while (at < size) {
        const uint8_t op = data[at++] & 3;
        if (op <= 1) {
            size_t n = size - at;
            if (n >= 2) {
                n = std::min<size_t>(data[at] | size_t{data[at + 1]} << 8, n - 2);
                at += 2;
            }
            Check(printer.Write(kHost, std::span(data + at, n)) == static_cast<int32_t>(n));
            at += n;
        } else if (op == 2) {
            std::array<uint8_t, emulator::kPjlReplySize> reply{};
            const uint16_t length = printer.ReadPjl(kHost, reply, 0, 0);
            Check(length == emulator::kNothing || length == emulator::kAskAgain ||
                  length < reply.size());
            const uint16_t status = printer.ReadStatusByte(kHost);
            Check(status == emulator::kNothing || status <= 0xFF);
            std::array<uint8_t, 64> bytes{};
            Check(printer.Read(kHost, bytes) <= static_cast<int32_t>(bytes.size()));
        } else {
            const uint32_t ms = at < size ? uint32_t{data[at++]} * 8 : 0;
            tsclock::Advance(ms);
            printer.Tick();
        }
    }
    printer.StatusText();
    for (const emulator::LogEntry& entry : printer.Log()) {
        emulator::FormatLogEntry(entry);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PageFolder pages;
    if (size == 0) {
        return 0;
    }
    Run(data, size, pages.dir);
    pages.Empty();
    return 0;
}
