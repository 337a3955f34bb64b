/*
 * Checks that bytes written to a printer handle go to that handle's own file unless a sink is
 * installed for it, and that a device's abort flag is seen through a surface naming that device.
 * Handles are plain numbers, and the names of their files come from those numbers. The sink test
 * must hand its handles back to their files before it ends, since its sinks refer to its locals.
 */
#include "engine_fixture.h"
#include "ts_engine.h"

#include <cstring>

namespace {

using PrinterOutput = EngineRoot;

HANDLE Printer(uintptr_t v) {
    return reinterpret_cast<HANDLE>(v);
}

TEST_F(PrinterOutput, DefaultSinkAppendsToThePrintersFile) {
    HANDLE h = Printer(0x5150);
    char a[] = "GDIJ";
    char b[] = "-page";
    DWORD written = 99;
    ASSERT_TRUE(EngWritePrinter(h, a, 4, &written));
    EXPECT_EQ(written, 4u);
    ASSERT_TRUE(EngWritePrinter(h, b, 5, &written));
    EXPECT_EQ(written, 5u);
    // The file name is the handle's value in hex without a prefix, so 0x5150 gives 5150.prn.
    EXPECT_EQ(tsengine::PrinterFile(h), root_ / "printers" / "5150.prn");
    EXPECT_EQ(ReadFile("printers/5150.prn"), "GDIJ-page");
}

// Each handle has its own sink; what a sink takes is what the writer is told.
TEST_F(PrinterOutput, SinksPerHandleAndShortWrites) {
    std::vector<BYTE> first, second;
    HANDLE h1 = Printer(0x10), h2 = Printer(0x20);
    tsengine::SetPrinterSink(h1, [&](std::span<const BYTE> bytes, ULONG* taken) {
        first.insert(first.end(), bytes.begin(), bytes.end());
        *taken = static_cast<ULONG>(bytes.size());
        return true;
    });
    tsengine::SetPrinterSink(h2, [&](std::span<const BYTE> bytes, ULONG* taken) {
        // Takes at most 3 bytes: of 6 offered, 3 are kept and reported, and the write still
        // succeeds.
        size_t n = bytes.size() < 3 ? bytes.size() : 3;
        second.insert(second.end(), bytes.begin(), bytes.begin() + n);
        *taken = static_cast<ULONG>(n);
        return true;
    });
    char data[] = "abcdef";
    DWORD written = 0;
    EXPECT_TRUE(EngWritePrinter(h1, data, 6, &written));
    EXPECT_EQ(written, 6u);
    EXPECT_TRUE(EngWritePrinter(h2, data, 6, &written));
    EXPECT_EQ(written, 3u);
    EXPECT_EQ(std::string(first.begin(), first.end()), "abcdef");
    EXPECT_EQ(std::string(second.begin(), second.end()), "abc");

    tsengine::SetPrinterSink(h1, [](std::span<const BYTE>, ULONG* taken) {
        *taken = 0;
        return false;
    });
    EXPECT_FALSE(EngWritePrinter(h1, data, 6, &written));
    EXPECT_EQ(written, 0u);
    EXPECT_FALSE(EngWritePrinter(nullptr, data, 6, &written));

    // An empty sink returns the handle to its file.
    tsengine::SetPrinterSink(h1, nullptr);
    // The sink captured second by reference and must not outlive this test.
    tsengine::SetPrinterSink(h2, nullptr);
    EXPECT_TRUE(EngWritePrinter(h1, data, 2, &written));
    EXPECT_EQ(ReadFile("printers/10.prn"), "ab");
}

TEST_F(PrinterOutput, AbortFollowsTheSurfacesDevice) {
    HDEV hdev = tsengine::CreateDevice(u"C:\\x.dll", u"");
    HDEV other = tsengine::CreateDevice(u"C:\\y.dll", u"");
    SURFOBJ so{};
    so.hdev = hdev;
    EXPECT_FALSE(EngCheckAbort(&so));
    tsengine::SetJobAborted(hdev, true);
    EXPECT_TRUE(EngCheckAbort(&so));
    // The flag belongs to the device, so the same surface reads as not aborted once it names
    // another.
    so.hdev = other;
    EXPECT_FALSE(EngCheckAbort(&so));
    EXPECT_FALSE(EngCheckAbort(nullptr));
    tsengine::SetJobAborted(hdev, false);
    so.hdev = hdev;
    EXPECT_FALSE(EngCheckAbort(&so));
    tsengine::DeleteDevice(hdev);
    tsengine::DeleteDevice(other);
}

} // namespace
