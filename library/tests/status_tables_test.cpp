// The pure status tables: the PJL code map, the status-byte table, the reply
// parser, and the shared flags the map and the warning rule leave behind.
#include "library_fixture.h"
#include "printer_status.h"

#include <string>

namespace {

using tslib::StatusRow;

// One row serves both tables: the code that goes in, the status expected and the flags as text.
// The letters must stand in the order in which FlagsOf writes them, since the texts are compared
// whole.
struct CodeCase {
    uint16_t code;
    uint16_t status;
    const char* flags; // A notice, P pauses, F fault, 0 may not clear, 4 status four, D deletes
};

// Turns the flags of a row into a short text, always in the order A, P, F, 0, 4, D. The 0 is the
// reverse of its field and appears when mayClear is not set. Code 10006 gives AP0: notice, pause,
// may not clear. Comparing the whole text catches a flag too many as well as a missing one.
std::string FlagsOf(const StatusRow& row) {
    std::string s;
    s += row.notice ? "A" : "";
    s += row.pauses ? "P" : "";
    s += row.fault ? "F" : "";
    s += row.mayClear ? "" : "0";
    s += row.four ? "4" : "";
    s += row.deletes ? "D" : "";
    return s;
}

// Many rows sit on both sides of a range limit: 41099 is 210, 41100 to 41115 are 50 and 41116 is
// 210 again. Listed codes stand out from the range around them, as 50006 does with 0. The last
// code is 65533, because 0xFFFE and 0xFFFF have meanings of their own in MapPjlStatusCode.
TEST(PjlCodeMap, BoundariesAndListedCodes) {
    const CodeCase cases[] = {
        {10001, 0, ""},      {10003, 1, "A"},     {10004, 1, "A"},     {10005, 0, "D"},
        {10006, 185, "AP0"}, {10012, 0, ""},      {10013, 1, "A"},     {10020, 1, "A"},
        {10021, 0, ""},      {10022, 1, "A"},     {29999, 0, ""},      {30000, 210, "APF"},
        {30010, 0, ""},      {30016, 214, "AP"},  {30017, 201, "AP0"}, {39999, 210, "APF"},
        {40000, 199, ""},    {40021, 176, "A"},   {40022, 180, "A"},   {40024, 210, "APF"},
        {40038, 185, ""},    {40046, 210, "APF"}, {40047, 210, "APF"}, {40079, 177, ""},
        {40102, 4, "AP04"},  {40103, 180, "A"},   {40104, 2, "A"},     {41099, 210, "AP"},
        {41100, 50, "AP"},   {41115, 50, "AP"},   {41116, 210, "AP"},  {49999, 210, "AP"},
        {50000, 196, "APF"}, {50001, 191, "APF"}, {50002, 192, "APF"}, {50003, 194, "APF"},
        {50004, 64, "AP"},   {50005, 64, "APF"},  {50006, 0, ""},      {50007, 210, "APF"},
        {50100, 96, "AP"},   {50101, 194, "AP"},  {50102, 195, "AP"},  {50103, 198, "AP"},
        {50104, 217, "AP"},  {50105, 189, "AP"},  {50500, 210, "APF"}, {50599, 182, "AP"},
        {50600, 0, ""},      {65533, 0, ""},
    };
    for (const auto& c : cases) {
        StatusRow row = tslib::PjlCodeRow(c.code);
        EXPECT_EQ(row.status, c.status) << c.code;
        EXPECT_EQ(FlagsOf(row), c.flags) << c.code;
    }
}

// The byte is not always the status: 179 gives 180, while 180 gives 2. Values without a row, such
// as 7, become 210 with pause and fault set, and so does 0x1FF, which does not fit a byte and must
// not be cut down to one.
TEST(BinaryStatusTable, RowsAndAnUnknownByte) {
    const CodeCase cases[] = {
        {0, 0, ""},           {199, 0, ""},       {1, 1, "A"},        {4, 4, "AP04"},
        {176, 176, "A"},      {178, 4, "AP04"},   {179, 180, "A"},    {180, 2, "A"},
        {182, 182, "AF"},     {186, 185, "AP0"},  {197, 198, "A"},    {198, 198, "A"},
        {202, 217, "A"},      {203, 201, "AP0"},  {96, 96, "APF0"},   {194, 194, "APF0"},
        {195, 195, "APF0"},   {64, 64, "APF0"},   {192, 192, "APF0"}, {191, 191, "APF0"},
        {196, 196, "APF0"},   {189, 189, "APF0"}, {208, 208, "APF0"}, {7, 210, "APF0"},
        {0x1FF, 210, "APF0"},
    };
    for (const auto& c : cases) {
        StatusRow row = tslib::BinaryStatusRow(c.code);
        EXPECT_EQ(row.status, c.status) << c.code;
        EXPECT_EQ(FlagsOf(row), c.flags) << c.code;
    }
}

TEST(PjlReplyParser, MessagesPagesCodesAndBadInput) {
    struct Case {
        std::string text;
        // The flags are added up over all messages in the text: 1 job start, 2 job end, 4 page and
        // 8 device code. A page message followed by a job end gives 6.
        uint32_t flags;
        uint16_t page;
        uint16_t code;
    };
    // A message counts only once its form feed has arrived, so in the row with two codes the
    // unfinished 41100 is dropped and 10001 stands. A number with a stray letter is refused as a
    // whole, not read up to that letter. 65535 is refused although it fits, since the map takes it
    // for no reply.
    const Case cases[] = {
        {"@PJL USTATUS DEVICE\r\nCODE=40021\r\n\f", 8, 0, 40021},
        {"@PJL USTATUS DEVICE\r\nCODE=40021\r\n", 0, 0, 0}, // no form feed: no message
        {"@PJL USTATUS PAGE\r\n12\r\n\f", 4, 12, 0},
        {"@PJL USTATUS PAGE\r\n12\r\n\f@PJL USTATUS JOB\r\nEND\r\nNAME=\"x\"\r\n\f", 6, 12, 0},
        {"@PJL USTATUS JOB\r\nSTART\r\n\f@PJL INFO STATUS\r\nCODE=10001\r\n\f", 9, 0, 10001},
        {"@PJL TSTATUS DEVICE\r\nCODE=4x021\r\n\f", 0, 0, 0},
        {"@PJL USTATUS PAGE\r\n1a\r\n\f", 0, 0, 0},
        {"@PJL USTATUS PAGE\r\n7 \f", 4, 7, 0},
        {"@PJL USTATUS DEVICE\r\nCODE=70000\r\n\f", 0, 0, 0}, // above 16 bits
        {"@PJL USTATUS DEVICE\r\nCODE=65535\r\n\f", 0, 0, 0}, // the port library's own answer
        {"@PJL USTATUS DEVICE\r\nCODE=99999999999999999999\r\n\f", 0, 0, 0},
        {"@PJL USTATUS DEVICE\r\nCODE=10001\r\n\f@PJL USTATUS DEVICE\r\nCODE=41100", 8, 0, 10001},
        {"@PJL USTATUS DEVICE\f", 0, 0, 0}, // no value line
        {"@PJL ECHO\r\nCODE=40021\r\n\f", 0, 0, 0},
        {"\r\n@PJL USTATUS DEVICE\r\nCODE=40022\r\n\f", 8, 0, 40022},
        {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        tslib::PjlReplyInfo info = tslib::ParsePjlReply(c.text);
        EXPECT_EQ(info.flags, c.flags) << c.text;
        EXPECT_EQ(info.page, c.page) << c.text;
        EXPECT_EQ(info.code, c.code) << c.text;
    }
}

// The tables above are plain functions, but the map and the warning rule write to the shared
// context, so these tests need an attached library.
class StatusFlags : public LibraryRoot {
  protected:
    void SetUp() override {
        LibraryRoot::SetUp();
        AttachInProcess();
    }
};

// 0xFFFE asks for the last code again and 0xFFFF reports silence. Silence gives 209 but must not
// replace the remembered code, which is why asking again afterwards still gives 176.
TEST_F(StatusFlags, NoReplyAskAgainAndTheLastCode) {
    auto& ctx = *tslib::Shared();
    EXPECT_EQ(ctx.lastPjlCode, 10001);
    EXPECT_EQ(tslib::MapPjlStatusCode(0xFFFE), 0) << "the initial code is ready";
    EXPECT_EQ(tslib::MapPjlStatusCode(40021), 176);
    EXPECT_EQ(ctx.lastPjlCode, 40021);
    EXPECT_EQ(tslib::MapPjlStatusCode(0xFFFF), 209);
    EXPECT_EQ(ctx.statusNeedsNotice, 1u);
    EXPECT_EQ(ctx.statusIsFault, 1u);
    EXPECT_EQ(ctx.lastPjlCode, 40021) << "no reply is not a code";
    EXPECT_EQ(tslib::MapPjlStatusCode(0xFFFE), 176);
    // The flags belong to the latest call: the fault left by the silence is gone once 40021 has
    // been mapped again.
    EXPECT_EQ(ctx.statusIsFault, 0u);
    EXPECT_EQ(ctx.statusMayClear, 1u);

    // Cleared first, so that the 1 below can come only from mapping 40102.
    ctx.statusFourSeen = 0;
    EXPECT_EQ(tslib::MapPjlStatusCode(40102), 4);
    EXPECT_EQ(ctx.statusFourSeen, 1u);
    EXPECT_EQ(ctx.statusMayClear, 0u);
}

TEST_F(StatusFlags, ThePrinterDeletesOnlyAJobThatIsThere) {
    auto& ctx = *tslib::Shared();
    ctx.jobState = 0;
    // The same code is mapped twice, and only the job state differs: 0 stays 0, while 1 becomes 2,
    // the state of a deleted job.
    tslib::MapPjlStatusCode(10005);
    EXPECT_EQ(ctx.jobState, 0u) << "an idle library stays idle";
    ctx.jobState = 1;
    tslib::MapPjlStatusCode(10005);
    EXPECT_EQ(ctx.jobState, 2u);
}

TEST_F(StatusFlags, WarningsOncePerJobAndEveryTimeOutsideOne) {
    auto& ctx = *tslib::Shared();
    ASSERT_EQ(ctx.warningArmed, 1u);
    // Outside a job.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(tslib::ApplyWarningRule(185), 185);
    }
    // Inside a job: the first report stands, later ones read as ready.
    ctx.warningOncePerJob = 1;
    // This first warning uses up the armed flag.
    EXPECT_EQ(tslib::ApplyWarningRule(198), 198);
    // Set by hand to show that a suppressed warning also takes back its flags; otherwise a notice
    // could follow for a status of 0.
    ctx.statusNeedsNotice = 1;
    ctx.statusMayClear = 1;
    // A different warning than before is held back too, so the limit is one per job and not one
    // per code.
    EXPECT_EQ(tslib::ApplyWarningRule(217), 0);
    EXPECT_EQ(ctx.statusNeedsNotice, 0u);
    EXPECT_EQ(ctx.statusMayClear, 0u);
    EXPECT_EQ(tslib::ApplyWarningRule(50), 50) << "not a warning";
}

} // namespace
