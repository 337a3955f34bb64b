// The model-65 page path against the emulator: the register list, the paper
// selection bytes, copies, the not-ready question and the job's port handle.
#include "emulator_job.h"
#include "job_session.h"
#include "legacy.h"
#include "m9.h"
#include "nqtslib.h"
#include "ts_user.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using tslib::PageCall;
using Bytes = std::vector<uint8_t>;

constexpr char kIni[] = "[Printer]\nPrinterModel=65\n[Spooler]\nSpoolDir=C:\\SPOOL\n";

// Reserves the worst case for each row, then cuts the buffer to the bytes written. The bitmap must
// be a whole number of rows, as the division drops a remainder.
Bytes M9(const std::vector<uint8_t>& bitmap, size_t bpl) {
    std::vector<uint8_t> out(m9::RowBound(bpl) * (bitmap.size() / bpl));
    const auto r = m9::Encode(bitmap, bpl, {}, out);
    out.resize(r.written);
    return out;
}

// The command byte is at index 1, the register at 3 and its value at 4. The packet filters below
// rely on these positions.
Bytes Register(uint8_t reg, uint8_t value) {
    return {0x1C, 0x9E, 0x05, reg, value};
}

// Runs a model 65 job against the emulated printer. A test notes the log count, sends a page built
// by Call, and then looks at the packets logged since. FinishPages comes before the printed
// bitmaps are compared.
class Legacy65 : public EmulatorJob {
  protected:
    void SetUp() override {
        EmulatorJob::SetUp();
        Start(65, kIni);
        control_ = Receiver(0);
        SetHandle(control_, PROGRAM_SLOT_CONTROL);
    }

    void StartJob() {
        JobRecord record{};
        record.jobSource = JOB_SOURCE_GDI_FILE;
        ASSERT_EQ(SPOOLER_StartDoc(&record), tslib::JOB_STARTED);
    }

    // The call holds a bare pointer into data, so the vector must live until the page call
    // returns. A temporary passed within the same full expression does. The port is read from the
    // context here, so the job must already be started.
    PageCall Call(const Bytes& data, uint16_t paper = 1, uint16_t copies = 1,
                  uint16_t resolution = 2) {
        PageCall call{};
        // Both placements have two different bytes, so swapped halves would show in the register
        // list.
        call.placementA = 0x0123;
        call.placementB = 0x0456;
        call.data = data.data();
        call.bytesPerLine = kBpl;
        call.lines = kLines;
        call.size = static_cast<uint32_t>(data.size());
        call.resolutionCode = resolution;
        call.kind = tslib::PAGE_FILE;
        call.paperCode = paper;
        call.sourceCode = 2;
        call.copies = copies;
        call.method = GDI_METHOD_M9;
        call.port = Ctx().jobPortHandle;
        return call;
    }

    // The packets the printer took since the log index, those with the command byte.
    std::vector<Bytes> PacketsSince(size_t from, uint8_t command) const {
        std::vector<Bytes> packets;
        for (const auto& e : printer_->LogSince(from)) {
            // The size test lets callers read index 3 without checking.
            if (e.kind == emulator::LogKind::Packet && e.bytes.size() >= 4 &&
                e.bytes[1] == command) {
                packets.push_back(e.bytes);
            }
        }
        return packets;
    }

    // Command bytes other than the status queries: the paper selection.
    std::vector<uint8_t> SelectionBytesSince(size_t from) const {
        std::vector<uint8_t> bytes;
        for (const Bytes& p : PacketsSince(from, 0x80)) {
            const uint8_t b = p[3];
            // The status queries share command 0x80 with the selection and are told apart by value
            // alone, so a selection byte equal to one of these five would be dropped from the
            // result.
            if (b != 0xFE && b != 0xFD && b != 0xFB && b != 0xF8 && b != 185) {
                bytes.push_back(b);
            }
        }
        return bytes;
    }

    size_t Requests(size_t from, const std::string& code) const {
        size_t n = 0;
        for (const auto& e : printer_->LogSince(from)) {
            // Matches the start of the text, so whatever follows the code in a log entry does not
            // matter.
            n += e.kind == emulator::LogKind::DeviceRequest && e.text.rfind(code, 0) == 0 ? 1 : 0;
        }
        return n;
    }

    size_t BoxesSaying(const std::string& text) const {
        size_t n = 0;
        for (const auto& box : tsuser::MessageBoxLog()) {
            n += box.text == text ? 1 : 0;
        }
        return n;
    }

    HWND control_ = nullptr;
};

TEST_F(Legacy65, RegisterListByteForByteForEachResolutionCode) {
    struct Row {
        // The three values go to registers 0x02, 0x12 and 0x14. For codes 3 and 9 register 0x14
        // carries the code itself.
        uint16_t resolution;
        uint8_t g, h, k;
    };
    // Placement 0x0123 and 0x0456 (+ 1372 = 0x09B2), 32 bytes per line, 48 lines.
    const Row rows[] = {{0, 32, 0x7F, 0x7F},
                        {1, 32, 0x7E, 0x7E},
                        {2, 0, 0x7E, 0x7E},
                        {3, 0, 0x23, 3},
                        {9, 0, 0x23, 9}};
    StartJob();
    std::vector<Bytes> bitmaps;
    for (const Row& row : rows) {
        // A different seed for each row gives each page its own bitmap, so a lost or swapped page
        // shows in the final comparison.
        bitmaps.push_back(Bitmap(row.resolution + 10));
        const Bytes data = M9(bitmaps.back(), kBpl);
        const size_t from = printer_->LogCount();
        EXPECT_EQ(tslib::StartPrintPage(Call(data, 1, 1, row.resolution)), tslib::PAGE_DONE);
        // The order is part of the check, since some registers are written twice: 0x04 gets 0
        // first and 18 near the end. Two-byte values are split over two registers, high byte
        // first, so 0x09B2 goes out as 0x09 in 0x1A and 0xB2 in 0x1C.
        const std::vector<Bytes> expected = {
            Register(0x6E, 0x27), // sent alone before the list
            Register(0x6E, 0x27),  Register(0x58, 0),     Register(0x04, 0),
            Register(0x06, 0),     Register(0x00, 0),     Register(0x00, 3),
            Register(0x0A, 0),     Register(0x08, 3),     Register(0x02, row.g),
            Register(0x12, row.h), Register(0x14, row.k), Register(0x26, 0x01),
            Register(0x28, 0x23),  Register(0x1A, 0x09),  Register(0x1C, 0xB2),
            Register(0x1E, 0),     Register(0x20, 16),    Register(0x2A, 0),
            Register(0x2C, 48),    Register(0x46, 2),     Register(0x06, 28),
            Register(0x58, 3),     Register(0x04, 18),    Register(0x6E, 7),
            Register(0x3A, 2)};
        EXPECT_EQ(PacketsSince(from, 0x9E), expected) << "resolution " << row.resolution;
    }
    EXPECT_EQ(SPOOLER_EndDoc(), tslib::JOB_ENDED);
    FinishPages();
    EXPECT_EQ(PrintedBitmaps(), bitmaps);
}

TEST_F(Legacy65, PaperIsChosenOnlyWhenThePageDiffersFromTheOneBefore) {
    struct Row {
        uint16_t paper;
        uint16_t resolution;
        std::vector<uint8_t> selection;
    };
    const std::vector<uint8_t> letter{0xB3, 0x67, 0xC2, 0x64, 0xA2, 0x61, 0xF4};
    // Each row is judged against the page before it, so the rows depend on their order. The fourth
    // keeps the paper and changes the resolution alone, and still sends the whole selection again.
    const Row rows[] = {
        {1, 2, letter},                                     // the first page chooses
        {1, 2, {}},                                         // same geometry and paper
        {2, 2, {0xB3, 0x67, 0xD6, 0x64, 0xB0, 0x61, 0xF4}}, // another paper
        {2, 1, {0xB3, 0x67, 0xD6, 0x64, 0xB0, 0x61, 0xF4}}, // another resolution
        {256, 1, {0xB3, 0x67, 0xDC, 0x64, 0x80, 0x61, 0xF4}},
        {12, 1, {}}, // a paper without selection bytes: the paper before stays
        {12, 1, {}},
    };
    StartJob();
    std::vector<Bytes> bitmaps;
    for (const Row& row : rows) {
        bitmaps.push_back(Bitmap(static_cast<uint32_t>(bitmaps.size()) + 20));
        const Bytes data = M9(bitmaps.back(), kBpl);
        const size_t from = printer_->LogCount();
        EXPECT_EQ(tslib::StartPrintPage(Call(data, row.paper, 1, row.resolution)),
                  tslib::PAGE_DONE);
        EXPECT_EQ(SelectionBytesSince(from), row.selection) << "paper " << row.paper;
        if (!row.selection.empty()) {
            // After the page setup, before the closing registers.
            const auto log = printer_->LogSince(from);
            size_t lastSetup = 0;
            // If no selection packet is found this stays 0 and the comparison below fails, as no
            // index is less than 0.
            size_t firstSelection = 0;
            for (size_t i = 0; i < log.size(); ++i) {
                const Bytes& b = log[i].bytes;
                if (log[i].kind != emulator::LogKind::Packet || b.size() < 4) {
                    continue;
                }
                // Register 0x04 is also written with 0 at the start of the list. The value 18
                // picks the later write, which comes just before the selection.
                if (b[1] == 0x9E && b[3] == 0x04 && b[4] == 18) {
                    lastSetup = i;
                }
                if (b[1] == 0x80 && b[3] == row.selection[0] && firstSelection == 0) {
                    firstSelection = i;
                }
            }
            EXPECT_LT(lastSetup, firstSelection);
        }
    }
    EXPECT_EQ(SPOOLER_EndDoc(), tslib::JOB_ENDED);
    FinishPages();
    // The two pages for paper 12 print as well, so missing selection bytes do not cost a page.
    EXPECT_EQ(PrintedBitmaps(), bitmaps);
    std::ifstream log(root_ / "debug" / "debug.log");
    const std::string text((std::istreambuf_iterator<char>(log)), {});
    EXPECT_NE(text.find("no selection bytes for paper 12"), std::string::npos);
}

TEST_F(Legacy65, ThreeCopiesSendSetupClosingRegistersAndDataThreeTimes) {
    StartJob();
    const Bytes bitmap = Bitmap(30);
    const Bytes data = M9(bitmap, kBpl);
    const size_t from = printer_->LogCount();
    EXPECT_EQ(tslib::StartPrintPage(Call(data, 1, 3)), tslib::PAGE_DONE);
    const std::vector<Bytes> registers = PacketsSince(from, 0x9E);
    // One packet goes out alone before the first copy and 25 go with each copy, so three copies
    // make 1 + 75 = 76.
    EXPECT_EQ(registers.size(), 1u + 3 * 25u);
    EXPECT_EQ(Requests(from, "0x16A428"), 3u);       // the closing registers go with the data
    EXPECT_EQ(SelectionBytesSince(from).size(), 7u); // the paper is chosen once
    EXPECT_EQ(SPOOLER_EndDoc(), tslib::JOB_ENDED);
    FinishPages();
    EXPECT_EQ(PrintedBitmaps(), (std::vector<Bytes>{bitmap, bitmap, bitmap}));
}

TEST_F(Legacy65, NotReadyAnsweredCancelEndsThePageAndTheNextPrints) {
    StartJob();
    const Bytes lost = Bitmap(40);
    const Bytes next = Bitmap(41);
    printer_->SetFault({emulator::FaultKind::PaperOut, 0});
    // The answer has to be in place before the page call, because the box comes up inside it.
    tsuser::ScriptMessageBoxes({{IDCANCEL, "Printer is not ready"}});
    EXPECT_EQ(tslib::StartPrintPage(Call(M9(lost, kBpl))), tslib::PAGE_OFFER_AGAIN);
    EXPECT_EQ(BoxesSaying("Printer is not ready, Do you want to continue?"), 1u);
    EXPECT_EQ(tsuser::MessageBoxLog().back().caption, "Warning");
    EXPECT_EQ(AcceptedPages(), 0u);
    // The cancel ends just the page. The job stays open, and once the fault is gone it takes the
    // next page without a new StartDoc.
    printer_->ClearFaults();
    EXPECT_EQ(tslib::StartPrintPage(Call(M9(next, kBpl))), tslib::PAGE_DONE);
    EXPECT_EQ(SPOOLER_EndDoc(), tslib::JOB_ENDED);
    FinishPages();
    EXPECT_EQ(PrintedBitmaps(), (std::vector<Bytes>{next}));
}

TEST_F(Legacy65, FailedDataWriteIsNotReportedAsPrinted) {
    StartJob();
    tslib::Legacy().portHandle = 0x1234; // no such port handle: the write fails
    const Bytes bitmap = Bitmap(50);
    EXPECT_EQ(tslib::StartPrintPage(Call(M9(bitmap, kBpl))), tslib::PAGE_NOT_SENT);
    EXPECT_EQ(BoxesSaying("IOCTL Write Error"), 1u);
    // The real handle goes back before the job ends, so that only the page's data write meets the
    // bad one.
    tslib::Legacy().portHandle = Ctx().jobPortHandle;
    EXPECT_EQ(SPOOLER_EndDoc(), tslib::JOB_ENDED);
    FinishPages();
    EXPECT_TRUE(PrintedBitmaps().empty());
}

TEST_F(Legacy65, ReadyCheckAsksThePrinterOnce) {
    StartJob();
    const size_t from = printer_->LogCount();
    // With an argument of 1 the check sends a single 0x8E query, which the packet count confirms.
    EXPECT_EQ(tslib::WaitLegacyReady(1), 1);
    EXPECT_EQ(PacketsSince(from, 0x8E).size(), 1u);
    // A printer that does not answer is not ready.
    printer_->SetFault({emulator::FaultKind::NoReply, 5});
    EXPECT_EQ(tslib::WaitLegacyReady(1), 0);
    printer_->ClearFaults();
    // Nor is one still printing a page.
    ASSERT_EQ(tslib::StartPrintPage(Call(M9(Bitmap(60), kBpl))), tslib::PAGE_DONE);
    // FinishPages has not run, so the page sent just before is still in the printer.
    EXPECT_EQ(tslib::WaitLegacyReady(1), 0);
    SPOOLER_EndDoc();
}

// The job end sends no page again: the legacy path keeps no copy, and a copy
// kept by an earlier job is not this job's page.
TEST_F(Legacy65, JobEndSendsNoPageThatThisJobDidNotKeep) {
    StartJob();
    // Seeds 70 and 71 give different bitmaps, so the result shows which page was printed.
    const Bytes stale = M9(Bitmap(70), kBpl);
    ASSERT_EQ(tslib::KeepPageCopy(Call(stale)), 1);
    // The kept copy and this flag together imitate what an earlier job could leave behind. They
    // are set after StartJob, so the start of this job cannot clear them.
    Ctx().reprintPending = 1;
    const Bytes bitmap = Bitmap(71);
    ASSERT_EQ(tslib::StartPrintPage(Call(M9(bitmap, kBpl))), tslib::PAGE_DONE);
    // The printer stays silent through the whole job end, which must still return JOB_ENDED and
    // must not send the kept copy.
    printer_->SetFault({emulator::FaultKind::NoReply, 1000});
    EXPECT_EQ(SPOOLER_EndDoc(), tslib::JOB_ENDED);
    // Cleared before FinishPages, so the emulator answers again while the real page is completed.
    printer_->ClearFaults();
    FinishPages();
    EXPECT_EQ(PrintedBitmaps(), (std::vector<Bytes>{bitmap}));
}

TEST_F(Legacy65, DirectJobPrintsThroughItsPortHandle) {
    // The cast keeps the low 16 bits of the result, where 0 means the port was reserved.
    ASSERT_EQ(static_cast<int16_t>(tslib::ReservePort()), 0);
    // The handle is read while the port is reserved and stays in use after the release. The direct
    // job passes it to each call itself, where the spooled tests take it from the context.
    const DWORD port = tslib::GetChannelHandle();
    tslib::ReleasePort();
    JobRecord record{};
    EXPECT_EQ(GDI_StartDoc(port, &record), 1u);
    const Bytes bitmap = Bitmap(80);
    const Bytes data = M9(bitmap, kBpl);
    EXPECT_EQ(StartPrint(1, 2, data.data(), kBpl, kLines, static_cast<DWORD>(data.size()), 2,
                         tslib::PAGE_FILE, 1, 2, 1, GDI_METHOD_M9, port, 0),
              tslib::PAGE_DONE);
    EXPECT_EQ(GDI_EndDoc(port), 1u);
    FinishPages();
    EXPECT_EQ(PrintedBitmaps(), (std::vector<Bytes>{bitmap}));
    // After GDI_EndDoc the channel must have no owner, or a later job could not reserve it.
    EXPECT_EQ(tslib::WhoHoldsChannel(), MFPL_NO_OWNER);
}

} // namespace
