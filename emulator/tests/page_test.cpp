// Pages through setup packets and data, as the library sends them.
#include "host_script.h"

#include "ts_clock.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace emulator {
namespace {

using test::Bytes;
using test::Host;

Bytes Packet16(uint8_t cmd, uint16_t v) {
    // The length 5 covers the whole packet and the value goes low byte first, so 128 is sent as 80
    // 00.
    return {0x1C, cmd, 0x05, static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
}

// The page-setup packets in the library's order.
void SendSetup(Host& host, int model, uint16_t bpl, uint16_t lines, size_t dataSize) {
    const std::vector<Bytes> packets = {
        Packet16(0x05, 144),        Packet16(0x06, 128),     Packet16(0x07, bpl),
        Packet16(0x08, lines),      {0x1C, 0x1C, 0x04, 1},   {0x1C, 0x01, 0x04, 2},
        {0x1C, 0x09, 0x05, 'c', 0}, {0x1C, 0x21, 0x04, 128}, {0x1C, 0x0C, 0x04, 0},
        {0x1C, 0x14, 0x04, 0},
    };
    for (const auto& p : packets) {
        ASSERT_EQ(host.Send(p), static_cast<int32_t>(p.size()));
    }
    // Model 68 is also told the size of the encoded data in KiB, rounded down, low byte first.
    // 14,400 bytes give 14, sent as 0E 00, and anything under 1024 bytes gives 0.
    if (model == 68) {
        ASSERT_EQ(host.Send({0x1C, 0x0E, 0x05, static_cast<uint8_t>(dataSize >> 10),
                             static_cast<uint8_t>(dataSize >> 18)}),
                  5);
    }
}

// Waits up to ms for the status register to match; the virtual clock moves.
bool WaitStatus(Host& host, uint8_t mask, uint8_t want, uint32_t ms) {
    // The first look comes before any waiting and the last at ms itself: a limit of 100 means
    // looks at 0, 50 and 100. A failed wait has moved the clock 50 ms beyond the limit.
    for (uint32_t t = 0; t <= ms; t += 50) {
        if ((host.Status() & mask) == want) {
            return true;
        }
        tsclock::SleepMs(50);
    }
    return false;
}

// The data of one page as the engine models take it.
void SendPageData(Host& host, int model, const Bytes& data, bool askWhileWaiting = false) {
    const Bytes dataStart = {0x1C, 0x02, 0x03};
    ASSERT_TRUE(host.BeforeData(dataStart));
    ASSERT_EQ(host.Send(dataStart), 3);
    if (askWhileWaiting) {
        // A status query before the data is still a packet, not the page.
        host.Send({0x1C, 0x00, 0x03});
        ASSERT_EQ(host.StatusByte(), 0);
    }
    // The models ask for the data with different lines. A 68 drops select, 0x10, and takes the
    // data between control values 14 and 12. The others raise acknowledge, 0x40, with the error
    // line also high, and drop acknowledge once they have the data; control value 4 then ends the
    // exchange.
    if (model == 68) {
        ASSERT_TRUE(WaitStatus(host, 0x10, 0x00, 10000)) << "deselected for the data";
        host.Control(14);
        host.printer.WriteRaw(host.id, data);
        host.Control(12);
    } else {
        ASSERT_TRUE(WaitStatus(host, 0x48, 0x48, 15000)) << "acknowledge before data";
        host.Control(12);
        host.printer.WriteRaw(host.id, data);
        ASSERT_TRUE(WaitStatus(host, 0x40, 0x00, 15000)) << "acknowledge dropped after data";
        host.Control(4);
    }
}

int PageCount(Host& host, int model) {
    host.Send({0x1C, 0x1F, 0x03});
    // In raster language a 68 still answers in PJL text. The expected first line with its CR LF is
    // 13 characters long, so the number starts at offset 13. Another kind of reply gives -1, which
    // matches no count the tests expect.
    if (model == 68) {
        const std::string reply = host.ReadPjl();
        if (!reply.starts_with("@PJL TSINFO\r\n")) {
            return -1;
        }
        return std::stoi(reply.substr(13));
    }
    return static_cast<int16_t>(host.StatusByte());
}

void EnterRaster(Host& host) {
    ASSERT_EQ(host.Status() & 0xF8, 0xD8);
    host.Send(test::Pjl({"@PJL ENTER LANGUAGE = TESSALINE"}));
    // The ready status 0xD8 checked above already satisfies the wait below, since 0xD8 & 0xA0 is
    // 0x80. Without this pause the wait could end on the old status, before the change of language
    // shows.
    tsclock::SleepMs(100);
    ASSERT_TRUE(WaitStatus(host, 0xA0, 0x80, 6000));
}

std::string ReadFile(const std::filesystem::path& p) {
    // A file that cannot be opened gives an empty string, so the search for a setup line in it
    // fails.
    std::ifstream f(p);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class Pages : public ::testing::Test {
  protected:
    test::TempRoot root;

    // Sends a whole page the way the library does for the model.
    void PrintPage(Host& host, int model, const Bytes& page, uint16_t bpl, uint16_t lines,
                   bool askWhileWaiting = false) {
        const Bytes data = test::LzrwLiterals(page);
        SendSetup(host, model, bpl, lines, data.size());
        ASSERT_TRUE(host.printer.DirectControl(host.id, kSpeedRequest, model == 70 ? 1 : 6));
        SendPageData(host, model, data, askWhileWaiting);
    }

    void ExpectPagePng(const PageRecord& rec, const Bytes& page, uint16_t bpl, uint16_t lines) {
        uint32_t w = 0;
        uint32_t h = 0;
        const Bytes bits = test::ReadPngBits(rec.png, &w, &h);
        EXPECT_EQ(w, bpl * 8u);
        EXPECT_EQ(h, lines);
        EXPECT_EQ(bits, page) << "the PNG's black pixels are the page's set bits";
    }
};

TEST_F(Pages, PageOn68) {
    Printer printer(root.For(68));
    Host host{printer};
    ASSERT_EQ(printer.Reserve(host.id, kPortId, "SORVANE|TCMD|1"), kReserved);
    EnterRaster(host);
    ASSERT_TRUE(host.JobStart());

    const uint16_t bpl = 128;
    const uint16_t lines = 100;
    const Bytes page = test::TestPage(bpl, lines);
    ASSERT_TRUE(WaitStatus(host, 0x18, 0x18, 15000)) << "ready: selected, no error";
    host.Control(12);
    host.Send({0x1C, 0x00, 0x03});
    EXPECT_TRUE(host.ReadPjl().starts_with("@PJL TSTATUS DEVICE\r\nCODE=10001"));
    PrintPage(host, 68, page, bpl, lines);
    // A failed ASSERT inside a helper leaves that helper but not the test, so the test has to
    // check for it and stop here.
    ASSERT_FALSE(HasFatalFailure());

    EXPECT_EQ(PageCount(host, 68), 1) << "the page is in the printer";
    tsclock::SleepMs(1000);
    EXPECT_EQ(PageCount(host, 68), 0);

    host.Send({0x1C, 0x24, 0x03});
    host.Ioctl(kJobEnd);
    printer.Release(host.id, kPortId);

    auto pages = printer.Pages();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].png.filename(), "page-0001.png");
    ExpectPagePng(pages[0], page, bpl, lines);
    const std::string setup = ReadFile(pages[0].setup);
    // 128 bytes per line is 0x80. The 128 by 100 page has 12,800 bytes, which encode to 800 groups
    // of 18, or 14,400 bytes, hence the 14 KiB (0x0E) in the next check.
    EXPECT_NE(setup.find("1C 07 05 80 00  bytes per line 128"), std::string::npos) << setup;
    EXPECT_NE(setup.find("1C 0E 05 0E 00  page size KiB 14"), std::string::npos) << setup;
    EXPECT_EQ(test::CountLog(printer, LogKind::Malformed, ""), 0u);
}

TEST_F(Pages, PageOn70) {
    Printer printer(root.For(70));
    Host host{printer};
    ASSERT_EQ(printer.Reserve(host.id, kPortId, "SORVANE|TCMD|1"), kReserved);
    ASSERT_TRUE(host.JobStart());
    const uint16_t bpl = 40;
    const uint16_t lines = 30;
    const Bytes page = test::TestPage(bpl, lines);
    // The second round sends a status query between data start and data, and the page must still
    // come out the same. The sleep at the end lets the page out, so the count is 1 again in the
    // second round, not 2.
    for (int copy = 0; copy < 2; ++copy) {
        host.Control(4);
        host.Send({0x1C, 0x00, 0x03});
        EXPECT_EQ(host.StatusByte(), 0);
        PrintPage(host, 70, page, bpl, lines, copy == 1);
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(PageCount(host, 70), 1);
        tsclock::SleepMs(1000);
    }
    EXPECT_EQ(PageCount(host, 70), 0);
    host.Ioctl(kJobEnd);

    auto pages = printer.Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[1].png.filename(), "page-0002.png");
    ExpectPagePng(pages[1], page, bpl, lines);
    EXPECT_EQ(test::CountLog(printer, LogKind::Malformed, ""), 0u);
}

// The register list the library builds for a page of model 65.
Bytes LegacyRegisters(uint16_t bpl, uint16_t lines) {
    const uint16_t first = 100;
    const uint16_t second = 50 + 1372;
    // The order matters, because some registers are written twice and the later value replaces the
    // earlier: 0x58 goes from 0 to 3 and 0x6E from 0x27 to 7. Wide values are split with the high
    // byte first, so second, 1422 or 0x058E, becomes 0x05 and 0x8E. Registers 0x1E and 0x20 hold
    // half the bytes per line, which therefore has to be even.
    const std::vector<std::pair<uint8_t, uint8_t>> regs = {
        {0x6E, 0x27},
        {0x58, 0},
        {0x04, 0},
        {0x06, 0},
        {0x00, 0},
        {0x00, 3},
        {0x0A, 0},
        {0x08, 3},
        {0x02, 32},
        {0x12, 0x7F},
        {0x14, 0x7F},
        {0x26, first >> 8},
        {0x28, first & 0xFF},
        {0x1A, second >> 8},
        {0x1C, second & 0xFF},
        {0x1E, static_cast<uint8_t>(bpl >> 9)},
        {0x20, static_cast<uint8_t>(bpl >> 1)},
        {0x2A, static_cast<uint8_t>(lines >> 8)},
        {0x2C, static_cast<uint8_t>(lines)},
        {0x46, 2},
        {0x06, 28},
        {0x58, 3},
        {0x04, 18},
        {0x6E, 7},
        {0x3A, 2},
    };
    Bytes out;
    for (auto [r, v] : regs) {
        out.insert(out.end(), {0x1C, 0x9E, 0x05, r, v});
    }
    return out;
}

// The port reserved and the job begun, as the library's legacy job start does.
void StartLegacyJob(Printer& printer, Host& host) {
    ASSERT_EQ(printer.Reserve(host.id, kPortId, "SORVANE|TCMD|1"), kReserved);
    host.req[kReqJobMark] = 1;
    host.req[0x102] = 1;
    ASSERT_TRUE(host.Ioctl(kJobStart));
}

// The end-of-page marker: 0x55 strobed in, then 0xFF on the data lines.
void EndLegacyPage(Host& host) {
    // Control goes to 4 first, so that the 5 after the data byte is a real change of the strobe
    // line.
    host.Control(4);
    host.WriteRegister(kWriteData, 0x55);
    host.Control(5);
    host.Control(4);
    host.WriteRegister(kWriteData, 0xFF);
}

TEST_F(Pages, LegacyPageOn65) {
    Printer printer(root.For(65));
    Host host{printer};
    StartLegacyJob(printer, host);
    ASSERT_FALSE(HasFatalFailure());
    host.req[0x105] = 4;
    ASSERT_TRUE(host.Ioctl(kJobStart2));
    ASSERT_TRUE(host.CommandBlock({0x1C, 0x80, 0x04, 185}));
    ASSERT_TRUE(host.CommandBlock({0x1C, 0x9E, 0x05, 0x6E, 0x27}));

    const uint16_t bpl = 100;
    const uint16_t lines = 20;
    const Bytes page = test::TestPage(bpl, lines);
    EXPECT_EQ(host.Status() & 0x48, 0x08) << "ready: no error, acknowledge clear";
    const Bytes regs = LegacyRegisters(bpl, lines);
    // A register packet is 5 bytes long, so the last 10 bytes are the final two packets. They are
    // held back and go out with BeforeData, directly ahead of the page data.
    ASSERT_TRUE(host.CommandBlock(Bytes(regs.begin(), regs.end() - 10)));
    for (uint8_t b : {0xB0, 0x67, 0xC1, 0x64, 0xAE, 0x61, 0xF4}) {
        ASSERT_TRUE(host.CommandBlock({0x1C, 0x80, 0x04, b}));
    }
    ASSERT_TRUE(host.BeforeData(Bytes(regs.end() - 10, regs.end())));
    const Bytes data = test::M9Literals(page, bpl);
    EXPECT_EQ(printer.WriteRaw(host.id, data), static_cast<int32_t>(data.size()));
    EndLegacyPage(host);
    // On this model acknowledge is high while a page prints and low when it is ready, whereas a 70
    // raises it to ask for data.
    EXPECT_EQ(host.Status() & 0x40, 0x40) << "printing";
    tsclock::SleepMs(1000);
    EXPECT_EQ(host.Status() & 0x40, 0x00);
    host.Ioctl(kJobEnd);

    auto pages = printer.Pages();
    ASSERT_EQ(pages.size(), 1u);
    ExpectPagePng(pages[0], page, bpl, lines);
    const std::string setup = ReadFile(pages[0].setup);
    // The setup file writes both numbers in hex: register 0x20 holds 0x32, which is 50, half of
    // the 100 bytes per line.
    EXPECT_NE(setup.find("register 20 = 32"), std::string::npos) << setup;
    EXPECT_NE(setup.find("command byte F4"), std::string::npos) << setup;
}

TEST_F(Pages, LegacyPageLargerThanTheMemoryIsRefused) {
    Printer printer(root.For(65));
    Host host{printer};
    StartLegacyJob(printer, host);
    ASSERT_FALSE(HasFatalFailure());
    // Registers naming 65,534 bytes per line and 65,535 lines: about 4 GB.
    const Bytes regs = LegacyRegisters(0xFFFE, 0xFFFF);
    ASSERT_TRUE(host.CommandBlock(Bytes(regs.begin(), regs.end() - 10)));
    ASSERT_TRUE(host.BeforeData(Bytes(regs.end() - 10, regs.end())));
    const Bytes data = {0x00};
    // The single byte of data is accepted as usual. What makes the page too large is the size
    // named in the registers, so it has to be judged by those and not by the data received.
    EXPECT_EQ(printer.WriteRaw(host.id, data), 1);
    EndLegacyPage(host);
    EXPECT_EQ(test::CountLog(printer, LogKind::Malformed, "larger than the printer's memory"), 1u);
    EXPECT_TRUE(printer.Pages().empty());
}

// The script raises paper out as the first page arrives, so that page is lost, but the host still
// hears a count of 1 and knows to send it again. The step belongs to page 1, so the page sent
// again is not hit by it. One page is recorded at the end, because the lost one leaves no entry in
// Pages.
TEST_F(Pages, PaperOutDropsTheHeldPageUntilCleared) {
    struct Case {
        int model;
        std::string status; // what the status query hears while the paper is out
    } cases[] = {{68, "CODE=41100"}, {70, "180"}};
    for (const auto& c : cases) {
        Settings s = root.For(c.model);
        // A folder for each model keeps the page files of the two printers apart.
        s.pageDir = root.dir / ("pages" + std::to_string(c.model));
        std::string error;
        s.script = *ParseScript("at-page 1 fault paper-out\n", &error);
        Printer printer(s);
        Host host{printer};
        if (c.model == 68) {
            EnterRaster(host);
        }
        const Bytes page = test::TestPage(16, 8);
        PrintPage(host, c.model, page, 16, 8);
        ASSERT_FALSE(HasFatalFailure());

        host.Send({0x1C, 0x00, 0x03});
        const std::string heard =
            c.model == 68 ? host.ReadPjl() : std::to_string(host.StatusByte());
        EXPECT_NE(heard.find(c.status), std::string::npos) << c.model << ": " << heard;
        EXPECT_EQ(host.Status() & 0x28, 0x20) << "paper end, error";
        EXPECT_EQ(PageCount(host, c.model), 1)
            << "lost with the paper out, counted until sent again";
        EXPECT_EQ(test::CountLog(printer, LogKind::Page, "lost"), 1u);

        printer.ClearFault(FaultKind::PaperOut);
        EXPECT_EQ(host.Status() & 0x28, 0x08);
        PrintPage(host, c.model, page, 16, 8);
        tsclock::SleepMs(2000);
        EXPECT_EQ(PageCount(host, c.model), 0);
        ASSERT_EQ(printer.Pages().size(), 1u) << "the page sent again comes out";
        ExpectPagePng(printer.Pages()[0], page, 16, 8);
    }
}

// The good data is a 512-byte page in 32 groups of 18, 576 bytes. Cutting off 18 bytes removes one
// group and leaves 496 page bytes; the longer data has one group more and decodes to 528. In the
// third case the data is right, but 4096 bytes were announced.
TEST_F(Pages, PageDataThatDoesNotFitIsRefused) {
    const Bytes page = test::TestPage(32, 16);
    const Bytes good = test::LzrwLiterals(page);
    Bytes longer = good;
    longer.insert(longer.end(), {0, 0, 'x'});
    longer.insert(longer.end(), 15, 0);
    struct Case {
        const char* name;
        int model;
        Bytes data;
        size_t announced; // size put in the 0x0E packet of model 68
        const char* words;
    } cases[] = {
        {"shorter", 70, Bytes(good.begin(), good.end() - 18), 0, "shorter"},
        {"longer", 70, longer, 0, "longer"},
        {"size not as announced", 68, good, 4096, "announced 4 KiB"},
    };
    for (const auto& c : cases) {
        Printer printer(root.For(c.model));
        Host host{printer};
        if (c.model == 68) {
            EnterRaster(host);
        }
        SendSetup(host, c.model, 32, 16, c.announced);
        SendPageData(host, c.model, c.data);
        tsclock::SleepMs(2000);
        EXPECT_EQ(PageCount(host, c.model), 0) << c.name;
        EXPECT_EQ(test::CountLog(printer, LogKind::Malformed, c.words), 1u) << c.name;

        // The printer goes on: the next page prints.
        SendSetup(host, c.model, 32, 16, good.size());
        // The good page must print straight after the refused one, so nothing of the refused data
        // may remain. Its 576 bytes are announced to a 68 as 0 KiB, which is accepted because the
        // size is rounded down.
        SendPageData(host, c.model, good);
        tsclock::SleepMs(1000);
        printer.Tick();
        EXPECT_EQ(printer.Pages().size(), 1u) << c.name;
    }
}

} // namespace
} // namespace emulator
