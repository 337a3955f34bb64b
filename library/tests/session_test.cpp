// The print job session and page transmission against the in-process
// emulator on the virtual clock.
#include "coord_fixture.h"
#include "coordination.h"
#include "emulator.h"
#include "emulator_job.h"
#include "job_session.h"
#include "lzrw.h"
#include "packets.h"
#include "printer_status.h"
#include "port.h"
#include "ts_clock.h"
#include "ts_kernel.h"
#include "ts_user.h"

#include <gtest/gtest.h>
#include "png_bits.h"

#include <cstring>
#include <functional>
#include <memory>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;
using tslib::PageCall;

// Both sizes, and twice kLines, must stay below 256. The expected packets list them as one low
// byte followed by a high byte of 0, and a larger constant would not compile inside a braced list
// of bytes. A page is 32 * 48 = 1536 bytes.
constexpr uint16_t kBpl = 32;
constexpr uint16_t kLines = 48;

// A page bitmap with a pattern that differs line by line.
Bytes Bitmap(uint32_t seed, uint16_t bpl = kBpl, uint16_t lines = kLines) {
    Bytes page(size_t{bpl} * lines);
    std::mt19937 random(seed);
    for (auto& b : page) {
        // The mask leaves four possible byte values, 0x00, 0x01, 0x80 and 0x81, so the data
        // repeats enough to compress. mt19937 yields the same sequence for the same seed on each
        // platform, so a seed stands for one fixed page.
        b = static_cast<uint8_t>(random() & 0x81);
    }
    return page;
}

// The compressor state is reset for each call, so the result depends on the plain bytes alone. The
// buffer starts at the compressor's bound and is cut to the bytes written, because its size() is
// later passed on as the length of the page data.
Bytes Lzrw(const Bytes& plain) {
    lzrw::CompressState state;
    lzrw::ResetCompressor(state);
    Bytes out(lzrw::CompressBound(plain.size()));
    auto r = lzrw::Compress(state, plain, out);
    out.resize(r.written);
    return out;
}

// Start stores this in printerCap: 3 for model 68, 5 for model 69 and 2 for the rest, which here
// means model 70. A new model falls into the last group unless it gets its own case.
uint32_t CapOf(int model) {
    return model == 68 ? 3 : model == 69 ? 5 : 2;
}

// Runs the library against an emulated printer owned by the fixture. A test calls Start once for a
// model, then opens a job and sends pages. Tests that loop over cases call TearDown and SetUp
// themselves after each case, so the last TearDown, run by the framework, finds a fixture on which
// Start was not called and must cope with an empty printer_.
class Session : public CoordRoot {
  protected:
    void TearDown() override {
        // The page copy and the port are given back while the library is still attached, so these
        // calls have to stay ahead of DetachProcess.
        tslib::FreePageCopy();
        tslib::ReleasePort();
        tslib::DetachProcess();
        // The port library was given a plain pointer to the printer. It has to drop that pointer
        // before reset() destroys the object, or it would be left pointing at freed memory.
        tsportlib::UseInProcessPrinter(nullptr);
        printer_.reset();
        CoordRoot::TearDown();
        tsclock::UseReal();
    }

    void Start(int model, std::vector<emulator::ScriptStep> script = {}) {
        // The clock is switched before the printer is built and the library attached, so both
        // begin on virtual time and waits of many seconds cost no real ones.
        tsclock::UseVirtual();
        emulator::Settings settings;
        settings.model = model;
        settings.pageDir = root_ / "pages";
        settings.timing.pageMs = 500;
        settings.script = std::move(script);
        printer_ = std::make_unique<emulator::Printer>(settings);
        tsportlib::UseInProcessPrinter(printer_.get());
        AttachInProcess();
        tslib::ResetTemplates();
        // These fields are set after attaching because start-up fills the shared context from the
        // settings file; set earlier, they would be overwritten. Model 68 gets the PJL mode and
        // the other models the raster mode.
        Ctx().detectedModel = static_cast<uint32_t>(model);
        Ctx().configuredModel = static_cast<uint16_t>(model);
        Ctx().printerCap = CapOf(model);
        Ctx().protocolMode = model == 68 ? tslib::MODE_PJL : tslib::MODE_RASTER;
        // The receiver window takes the control program's slot, so the library's notices reach it
        // and PageNotices can read them back.
        control_ = Receiver(0);
        SetHandle(control_, PROGRAM_SLOT_CONTROL);
    }

    DWORD StartJob(uint16_t source = JOB_SOURCE_GDI_FILE) {
        JobRecord record{};
        record.jobSource = source;
        std::strcpy(record.title, "Doc");
        return SPOOLER_StartDoc(&record);
    }

    // The call keeps a pointer to the bytes, not a copy, so data must outlive the use of the
    // result. A temporary such as Call(Lzrw(page), 2, 0) works only within the expression that
    // also makes the print call. Method 2 goes with data from Lzrw and method 0 with plain bytes.
    // The port is read from the shared context at this moment, so build the call after the job has
    // started.
    static PageCall Call(const Bytes& data, uint16_t method, uint16_t resolution = 2,
                         uint16_t copies = 1, uint16_t kind = tslib::PAGE_FILE) {
        PageCall call{};
        call.placementA = 40;
        call.placementB = 80;
        call.data = data.data();
        call.bytesPerLine = kBpl;
        call.lines = kLines;
        call.size = static_cast<uint32_t>(data.size());
        call.resolutionCode = resolution;
        call.kind = kind;
        call.paperCode = 1;
        call.sourceCode = 2;
        call.copies = copies;
        call.method = method;
        call.port = tslib::Shared()->jobPortHandle;
        return call;
    }

    // The printed pages as their bitmaps (a set bit is a black pixel).
    std::vector<Bytes> PrintedBitmaps() const { return PrintedBitmapsOf(*printer_); }

    // Waiting messages are drained first, because a notice still queued would be missing from
    // Got(). Other notice codes are skipped and the order of arrival is kept, which lets a test
    // check numbering and order in one comparison.
    std::vector<uint32_t> PageNotices() {
        Drain();
        std::vector<uint32_t> numbers;
        for (const auto& got : Got()) {
            if (got.notice.code == LIBMSG_PAGENUMBER) {
                numbers.push_back(got.notice.value);
            }
        }
        return numbers;
    }

    // Collects from the start of the log, including what the job start sent. A test interested in
    // one page notes the size beforehand and looks only past it.
    std::vector<Bytes> PacketsSent() const {
        std::vector<Bytes> packets;
        for (const auto& e : printer_->Log()) {
            if (e.kind == emulator::LogKind::Packet) {
                packets.push_back(e.bytes);
            }
        }
        return packets;
    }

    // Moves the clock 5000 ms, ten times the 500 ms page time set in Start, and then ticks the
    // printer so that it acts on the new time. Tests call this before they look at the printed
    // pages.
    void FinishPages() {
        tsclock::Advance(5000);
        printer_->Tick();
    }

    std::unique_ptr<emulator::Printer> printer_;
    HWND control_ = nullptr;
};

class SessionByModel : public Session, public ::testing::WithParamInterface<int> {
  protected:
    // The resolution each model prints as it is given.
    static uint16_t NativeResolution(int model) { return model == 69 ? 1 : 2; }
};

// Each parameter goes through Start, CapOf and NativeResolution. The latter two have fall-through
// values, so a model added here needs its own values checked there as well.
INSTANTIATE_TEST_SUITE_P(Models, SessionByModel, ::testing::Values(68, 69, 70));

TEST_P(SessionByModel, CopiesPrintAsCopiesWithPageNoticesInOrder) {
    {
        const int model = GetParam();
        Start(model);
        ASSERT_EQ(StartJob(), tslib::JOB_STARTED);
        const Bytes first = Bitmap(1);
        const Bytes second = Bitmap(2);
        const Bytes firstData = Lzrw(first);
        // Two copies of the first page and one of the second make three printed sheets. Notices
        // count sheets, not calls, which is why 1, 2, 3 is expected from two print calls.
        EXPECT_EQ(tslib::StartPrintPage(Call(firstData, 2, NativeResolution(model), 2)),
                  tslib::PAGE_DONE);
        // A stored page is compressed by the library; the caller's bytes stay as given.
        Bytes stored = second;
        EXPECT_EQ(tslib::StartPrintPage(Call(stored, 0, NativeResolution(model))),
                  tslib::PAGE_DONE);
        EXPECT_EQ(stored, second);
        EXPECT_EQ(SPOOLER_EndDoc(), tslib::JOB_ENDED);
        FinishPages();
        EXPECT_EQ(PrintedBitmaps(), (std::vector<Bytes>{first, first, second}));
        EXPECT_EQ(PageNotices(), (std::vector<uint32_t>{1, 2, 3}));
        // Ending the job must leave the state idle, the port unmarked and the channel without an
        // owner. A value left over here would stand in the way of the next job.
        EXPECT_EQ(Ctx().jobState, 0u);
        EXPECT_EQ(Ctx().portBusy, 0u);
        EXPECT_EQ(tslib::WhoHoldsChannel(), MFPL_NO_OWNER);
    }
}

TEST_P(SessionByModel, PageSetupSequences) {
    struct Case {
        int model;
        std::vector<Bytes> packets;
    };
    // Placement B 80, A 40, 32 bytes per line, 48 lines, source 2, paper 1,
    // letter 'C' (job option 2 is 0), density as shipped, job option 0, resolution 2.
    const std::vector<Bytes> common = {{0x1C, 0x05, 0x05, 80, 0},   {0x1C, 0x06, 0x05, 40, 0},
                                       {0x1C, 0x07, 0x05, kBpl, 0}, {0x1C, 0x08, 0x05, kLines, 0},
                                       {0x1C, 0x1C, 0x04, 2},       {0x1C, 0x01, 0x04, 1},
                                       {0x1C, 0x09, 0x05, 'C', 0},  {0x1C, 0x21, 0x04, 0},
                                       {0x1C, 0x0C, 0x04, 0},       {0x1C, 0x14, 0x04, 2}};
    {
        const int model = GetParam();
        Start(model);
        // The third byte of the packets in this test is the packet's own length. The template is
        // four bytes long, 0x04, with the copies byte at the end; the form sent with the page is
        // three bytes long and therefore carries 0x03.
        EXPECT_EQ(tslib::Templates().dataStart, (tslib::Packet{0x1C, 0x02, 0x04, 0x01}));
        ASSERT_EQ(StartJob(), tslib::JOB_STARTED);
        // Counting the packets after the job start lets the erase below drop them, so the
        // comparison begins with the first packet of the page itself.
        const size_t before = PacketsSent().size();
        const Bytes data = Lzrw(Bitmap(3));
        ASSERT_EQ(tslib::StartPrintPage(Call(data, 2, NativeResolution(model))), tslib::PAGE_DONE);
        auto packets = PacketsSent();
        packets.erase(packets.begin(), packets.begin() + static_cast<long>(before));
        // The status step's query (its length fixed at 3), then the group.
        std::vector<Bytes> expected{{0x1C, 0x00, 0x03}};
        expected.insert(expected.end(), common.begin(), common.end());
        // The last common packet is the resolution packet, and its fourth byte becomes 1 for model
        // 69 and stays 2 for the others. This has to happen before the model 68 packet is
        // appended, since back() would then be a different packet.
        expected.back()[3] = static_cast<uint8_t>(NativeResolution(model));
        if (model == 68) {
            // The page size in KiB: the small test page rounds down to 0.
            expected.push_back({0x1C, 0x0E, 0x05, 0, 0});
        }
        // Then the data-start packet without its copies byte.
        expected.push_back({0x1C, 0x02, 0x03});
        // The size is checked before resize, which would otherwise pad a short list with empty
        // packets. Only the head of the sequence is compared; packets after the data start are
        // left out.
        ASSERT_GE(packets.size(), expected.size());
        packets.resize(expected.size());
        EXPECT_EQ(packets, expected);
        SPOOLER_EndDoc();
    }
}

TEST_F(Session, Model68SwitchesLanguageAndAddsThePageSize) {
    Start(68);
    ASSERT_EQ(StartJob(), tslib::JOB_STARTED);
    EXPECT_TRUE(printer_->InRasterLanguage());
    const Bytes page = Bitmap(4);
    const Bytes data = Lzrw(page);
    const size_t before = PacketsSent().size();
    ASSERT_EQ(tslib::StartPrintPage(Call(data, 2)), tslib::PAGE_DONE);
    auto packets = PacketsSent();
    // The size field counts whole KiB of the compressed data, low byte first, so anything under
    // 1024 bytes gives 0. The search starts at the packets sent after the job start, so the match
    // must come from the page.
    const Bytes pageSize{0x1C, 0x0E, 0x05, static_cast<uint8_t>(data.size() >> 10), 0};
    EXPECT_NE(std::find(packets.begin() + static_cast<long>(before), packets.end(), pageSize),
              packets.end());
    EXPECT_EQ(SPOOLER_EndDoc(), tslib::JOB_ENDED);
    EXPECT_FALSE(printer_->InRasterLanguage());
    FinishPages();
    EXPECT_EQ(PrintedBitmaps(), (std::vector<Bytes>{page}));
}

TEST_F(Session, Model69DoublesTheLinesOf300DpiPages) {
    Start(69);
    ASSERT_EQ(StartJob(), tslib::JOB_STARTED);
    const Bytes page = Bitmap(5);
    ASSERT_EQ(tslib::StartPrintPage(Call(Lzrw(page), 2, 0)), tslib::PAGE_DONE);
    SPOOLER_EndDoc();
    FinishPages();
    // The expected page repeats each 32-byte line directly after itself, not the page as a whole:
    // 48 lines become 96, and 1536 bytes become 3072.
    Bytes doubled;
    for (size_t line = 0; line < kLines; ++line) {
        for (int twice = 0; twice < 2; ++twice) {
            doubled.insert(doubled.end(), page.begin() + static_cast<long>(line * kBpl),
                           page.begin() + static_cast<long>((line + 1) * kBpl));
        }
    }
    EXPECT_EQ(PrintedBitmaps(), (std::vector<Bytes>{doubled}));
    auto packets = PacketsSent();
    // The setup packets must match the doubled bitmap: the line count goes from 48 to 96, and
    // placement A from 40 to 80. Without the second change the page would start at the wrong
    // height.
    EXPECT_NE(std::find(packets.begin(), packets.end(), Bytes{0x1C, 0x08, 0x05, 2 * kLines, 0}),
              packets.end());
    EXPECT_NE(std::find(packets.begin(), packets.end(), Bytes{0x1C, 0x06, 0x05, 80, 0}),
              packets.end());
}

TEST_F(Session, Model70AsksAbout600Dpi) {
    struct Case {
        int answer;
        DWORD result;
        size_t pages;
    };
    // Yes drops the job, so the page call reports the deletion and nothing prints. No lets the
    // page through, and the resolution packet then carries 3 although the call asked for code 1.
    for (Case c : {Case{IDYES, tslib::PAGE_JOB_DELETED, 0}, Case{IDNO, tslib::PAGE_DONE, 1}}) {
        SCOPED_TRACE(c.answer);
        Start(70);
        ASSERT_EQ(StartJob(), tslib::JOB_STARTED);
        tsuser::ScriptMessageBoxes(std::vector<tsuser::ScriptedAnswer>{{c.answer, ""}});
        EXPECT_EQ(tslib::StartPrintPage(Call(Lzrw(Bitmap(6)), 2, 1)), c.result);
        ASSERT_EQ(tsuser::MessageBoxLog().size(), 1u);
        SPOOLER_EndDoc();
        FinishPages();
        EXPECT_EQ(printer_->Pages().size(), c.pages);
        if (c.pages == 1) {
            auto packets = PacketsSent();
            EXPECT_NE(std::find(packets.begin(), packets.end(), Bytes{0x1C, 0x14, 0x04, 3}),
                      packets.end());
        }
        // Each case needs a new printer and a new shared context, so the fixture is taken down and
        // set up again by hand.
        TearDown();
        SetUp();
    }
}

TEST_F(Session, PagesThePrinterCannotTakeAreNotReportedPrinted) {
    struct Case {
        uint32_t cap;
        uint16_t method;
        uint16_t resolution;
        bool empty;
    };
    // The first two cases fail on the capability value alone, as method and resolution are ones
    // that print elsewhere. The third keeps model 70's usual value of 2 and fails because the page
    // has no data.
    for (Case c : {Case{7, 2, 2, false}, Case{5, 2, 2, false}, Case{2, 0, 2, true}}) {
        SCOPED_TRACE(c.cap);
        Start(70);
        ASSERT_EQ(StartJob(), tslib::JOB_STARTED);
        // The capability is changed after the job has started, so the refusal comes from the page
        // call and not from the job start.
        Ctx().printerCap = c.cap;
        const Bytes data = c.empty ? Bytes{} : Lzrw(Bitmap(7));
        EXPECT_EQ(tslib::StartPrintPage(Call(data, c.method, c.resolution)), tslib::PAGE_NOT_SENT);
        EXPECT_TRUE(PageNotices().empty());
        SPOOLER_EndDoc();
        TearDown();
        SetUp();
    }
}

TEST_F(Session, AReprintLeavesThePageInProgressAsItWas) {
    Start(70);
    ASSERT_EQ(StartJob(), tslib::JOB_STARTED);
    const Bytes kept = Lzrw(Bitmap(8));
    PageCall keptPage = Call(kept, 2);
    // 16 * 96 is the same 1536 bytes as 32 * 48, but the shape differs. The reprint therefore has
    // to fill the setup packets with other values, and a missing restore would show in the
    // comparison below.
    keptPage.bytesPerLine = 16;
    keptPage.lines = 96;
    ASSERT_EQ(tslib::KeepPageCopy(keptPage), 1);
    const Bytes current = Lzrw(Bitmap(9));
    tslib::FillPageSetupPackets(
        {40, 80, kBpl, kLines, static_cast<uint32_t>(current.size()), 2, 1, 2, 1});
    const tslib::PacketTemplates before = tslib::Templates();
    // These flags are set by hand to look like a page in the middle of being sent. They are
    // nonzero so that a reprint which clears them is noticed after RestorePageSetup.
    Ctx().inStartPrint = 1;
    Ctx().waitingForPrinter = 1;
    Ctx().callerPort = Ctx().jobPortHandle;
    tslib::SavePageSetup();
    EXPECT_EQ(tslib::ReprintPageCopy(), tslib::PAGE_DONE);
    tslib::RestorePageSetup();
    EXPECT_EQ(Ctx().inStartPrint, 1u);
    EXPECT_EQ(Ctx().waitingForPrinter, 1u);
    EXPECT_EQ(Ctx().callerPort, Ctx().jobPortHandle);
    EXPECT_EQ(std::memcmp(&tslib::Templates(), &before, sizeof before), 0);
    EXPECT_TRUE(PageNotices().empty()) << "a kept copy sent again is not counted";
    // The port set by hand above is taken back before the job ends, so that EndDoc does not run as
    // if a caller's page were still open.
    Ctx().callerPort = 0;
    SPOOLER_EndDoc();
}

TEST_F(Session, PaperOutPausesThePageUntilCleared) {
    using emulator::ScriptStep;
    // The fault appears at page 1 and is cleared at 40000 ms of virtual time. The page calls must
    // wait that long instead of failing, and then neither lose nor repeat a page or a number.
    Start(70, {ScriptStep{ScriptStep::When::AtPage, 1, false,
                          emulator::Fault{emulator::FaultKind::PaperOut}},
               ScriptStep{ScriptStep::When::AtMs, 40000, true, std::nullopt}});
    ASSERT_EQ(StartJob(), tslib::JOB_STARTED);
    std::vector<Bytes> pages{Bitmap(10), Bitmap(11), Bitmap(12)};
    for (const Bytes& page : pages) {
        const Bytes data = Lzrw(page);
        EXPECT_EQ(tslib::StartPrintPage(Call(data, 2)), tslib::PAGE_DONE);
    }
    EXPECT_EQ(SPOOLER_EndDoc(), tslib::JOB_ENDED);
    FinishPages();
    EXPECT_EQ(PrintedBitmaps(), pages);
    EXPECT_EQ(PageNotices(), (std::vector<uint32_t>{1, 2, 3}));
}

TEST_F(Session, APrinterSwitchedOffEndsTheJobWithAnError) {
    Start(70);
    ASSERT_EQ(StartJob(), tslib::JOB_STARTED);
    const Bytes data = Lzrw(Bitmap(13));
    ASSERT_EQ(tslib::StartPrintPage(Call(data, 2)), tslib::PAGE_DONE);
    printer_->SetFault({emulator::FaultKind::PowerOff});
    EXPECT_EQ(tslib::StartPrintPage(Call(data, 2)), tslib::PAGE_NOT_SENT);
    // The exact error is left open; what matters is that the end is not reported as a success
    // while the job state and the lock are still cleared.
    EXPECT_NE(SPOOLER_EndDoc(), tslib::JOB_ENDED);
    EXPECT_EQ(Ctx().jobState, 0u);
    EXPECT_EQ(Ctx().jobLock, 0u);
}

TEST_F(Session, ADirectJobWithoutThePortIsNotStarted) {
    Start(70);
    printer_->SetFault({emulator::FaultKind::CablePulled});
    JobRecord record{};
    // With the cable pulled the start fails, and none of the three marks may stay set, since no
    // GDI_EndDoc will follow to clear them.
    EXPECT_EQ(GDI_StartDoc(5, &record), tslib::JOB_NOT_STARTED);
    EXPECT_EQ(Ctx().directJobOpen, 0u);
    EXPECT_EQ(Ctx().portBusy, 0u);
    EXPECT_EQ(Ctx().jobState, 0u);
}

TEST_F(Session, DirectJobPrintsAndEnds) {
    Start(70);
    // The port monitor's own handle on the channel.
    tslib::ReservePort();
    // The handle is read while the port is reserved, and the port is released again before the job
    // starts, so that the job can reserve it for itself.
    const DWORD port = tslib::GetChannelHandle();
    tslib::ReleasePort();
    ASSERT_NE(port, 0u);
    JobRecord record{};
    ASSERT_EQ(GDI_StartDoc(port, &record), tslib::JOB_STARTED);
    EXPECT_EQ(Ctx().activeJobKind, tslib::KIND_DIRECT);
    const Bytes page = Bitmap(14);
    const Bytes data = Lzrw(page);
    EXPECT_EQ(StartPrint(40, 80, data.data(), kBpl, kLines, static_cast<DWORD>(data.size()), 2, 2,
                         1, 2, 1, 2, port, 0),
              tslib::PAGE_DONE);
    DWORD r = GDI_EndDoc(port);
    // GDI_EndDoc may answer that the job is not finished, and the caller is expected to call
    // again. Six calls in all are allowed, so a job that never ends fails the test instead of
    // hanging it.
    for (int i = 0; r == tslib::JOB_NOT_FINISHED && i < 5; ++i) {
        EXPECT_NE(Ctx().portBusy, 0u) << "the port stays marked while the caller comes back";
        r = GDI_EndDoc(port);
    }
    EXPECT_EQ(r, tslib::JOB_ENDED);
    EXPECT_EQ(Ctx().portBusy, 0u);
    EXPECT_EQ(Ctx().directJobOpen, 0u);
    FinishPages();
    EXPECT_EQ(PrintedBitmaps(), (std::vector<Bytes>{page}));
}

TEST_F(Session, APageThePortNeverTakesIsGivenUp) {
    Start(70);
    JobRecord record{};
    const DWORD notThePort = 5; // a caller's handle the port library does not know
    // GDI_StartDoc accepts this handle because the printer itself is reachable. The bad handle
    // shows up only when page data is sent, and the job must still end normally afterwards.
    ASSERT_EQ(GDI_StartDoc(notThePort, &record), tslib::JOB_STARTED);
    const Bytes data = Lzrw(Bitmap(15));
    EXPECT_EQ(StartPrint(40, 80, data.data(), kBpl, kLines, static_cast<DWORD>(data.size()), 2, 2,
                         1, 2, 1, 2, notThePort, 0),
              tslib::PAGE_NOT_SENT);
    EXPECT_EQ(GDI_EndDoc(notThePort), tslib::JOB_ENDED);
    EXPECT_EQ(Ctx().directJobOpen, 0u);
    FinishPages();
    EXPECT_TRUE(printer_->Pages().empty());
}

} // namespace

namespace {

// Each condition the session asks the user about shows its own box, and
// every one of them is a warning: the responder's log holds the caption and
// the text.
TEST_F(Session, EachConditionShowsItsOwnWarningBox) {
    constexpr const char* kWarning = "Corvantis RL-Q4800/Q4600/Q4200 DLL Warning";
    struct Case {
        const char* name;
        int model;
        std::function<void()> arrange; // the condition, once the printer is there
        std::function<void()> act;     // what meets it
        const char* text;
    };
    // Shared by the four cases where the job start itself meets the condition. The answer to the
    // box is No, so the start gives up instead of waiting.
    const auto notStarted = [this] { EXPECT_EQ(StartJob(), tslib::JOB_NOT_STARTED); };
    const Case cases[] = {
        {"a job is printing", 70,
         [] { tslib::WriteOwnedFlag(tslib::OwnedFlag::JobState, tslib::JOB_PRINTING); }, notStarted,
         "Printer is busy. Do you want to wait?"},
        {"the printer is switched off", 70,
         [this] { printer_->SetFault({emulator::FaultKind::PowerOff}); }, notStarted,
         "Power off or cable problem ! Do you want to wait (Y/N) ?"},
        {"the cable is pulled", 69,
         [this] { printer_->SetFault({emulator::FaultKind::CablePulled}); }, notStarted,
         "Power off or cable problem ! Do you want to wait (Y/N) ?"},
        {"another job holds the port", 68,
         [this] {
             // An ASSERT inside a lambda leaves only the lambda, so the test goes on after a
             // failure here. The same holds for those in the act functions.
             ASSERT_EQ(printer_->Reserve(4242, emulator::kPortId, "OTHER"), emulator::kReserved);
         },
         notStarted, "Printer port is not available ! Do you want to wait (Y/N) ?"},
        {"a 600-dpi page on model 70", 70, [] {},
         [this] {
             ASSERT_EQ(StartJob(), tslib::JOB_STARTED);
             EXPECT_EQ(tslib::StartPrintPage(Call(Lzrw(Bitmap(20)), 2, 1)), tslib::PAGE_DONE);
             SPOOLER_EndDoc();
         },
         "For printing with 600 dpi jobs"},
        {"no memory to double the lines", 69, [] {},
         [this] {
             ASSERT_EQ(StartJob(), tslib::JOB_STARTED);
             // The job is started and the page compressed before allocations begin to fail, and
             // the failing stops right after the page call. Only that call is meant to run short
             // of memory.
             const Bytes data = Lzrw(Bitmap(21));
             tskernel::FailAllocations(0, 1);
             EXPECT_EQ(tslib::StartPrintPage(Call(data, 2, 0)), tslib::PAGE_NOT_SENT);
             tskernel::StopFailingAllocations();
             SPOOLER_EndDoc();
         },
         "System is in low memory condition!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.model);
        c.arrange();
        // The log is cleared after arrange, so the count below covers only boxes shown by act. The
        // responder answers No to each box, which keeps the library from waiting for a condition
        // that nobody clears.
        tsuser::ClearMessageBoxLog();
        tsuser::ScriptMessageBoxes([](const tsuser::MessageBoxCall&) { return IDNO; });
        c.act();
        // The session's own box (a failed block allocation has its "Memory
        // Error" box besides).
        std::vector<tsuser::MessageBoxRecord> boxes;
        for (const auto& box : tsuser::MessageBoxLog()) {
            if (!box.caption.ends_with("Memory Error")) {
                boxes.push_back(box);
            }
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].caption, kWarning);
        EXPECT_TRUE(boxes[0].text.starts_with(c.text)) << boxes[0].text;
        // The first case marks a job as printing without starting one, so no EndDoc resets the
        // state. It is set back to idle here before the fixture goes down.
        tslib::WriteOwnedFlag(tslib::OwnedFlag::JobState, tslib::JOB_IDLE);
        TearDown();
        SetUp();
    }
}

} // namespace
