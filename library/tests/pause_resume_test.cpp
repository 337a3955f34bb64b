// Pause, resume and delete: who asks, in which job state and job kind, what
// changes, and which program hears of it.
#include "coord_fixture.h"
#include "ts_clock.h"

namespace {

// Lies outside the notice values used here, which are 0 for pause, 1 for resume and 2 for delete.
// A notice with value 0 thus stays distinct from no notice at all.
constexpr int kNone = -1;

enum class Call { Pause, Resume, Delete };

// One call and its outcome. The caller number is 0 for the control program, 3 for the display and
// 9 for the library itself; 5 and 7 are further callers with narrower rights. State 1 is printing,
// 2 being deleted, 3 paused; kind 1 is a spooled job.
struct Row {
    Call call;
    DWORD who;
    uint32_t state;
    uint32_t kind;
    uint32_t stateAfter;
    int toControl; // value of the code-500 notice to slot 0, or kNone
    int toDisplay; // the same for slot 3
};

const char* Name(Call call) {
    return call == Call::Pause ? "pause" : call == Call::Resume ? "resume" : "delete";
}

// Puts a receiver window into slot 0 and another into slot 3, so one call shows at once which of
// the two programs hears of it.
class PauseResumeDelete : public CoordRoot {
  protected:
    void SetUp() override {
        CoordRoot::SetUp();
        tsclock::UseVirtual();
        AttachInProcess();
        control_ = Receiver(0);
        display_ = Receiver(3);
        SetHandle(control_, 0);
        SetHandle(display_, 3);
    }
    void TearDown() override {
        CoordRoot::TearDown();
        tsclock::UseReal();
    }

    // Writes the starting situation straight into shared memory. The paused mark must agree with
    // state 3, and the request words and collected notices are cleared so that a row sees only
    // what its own call did.
    void Start(uint32_t state, uint32_t kind) {
        auto& ctx = Ctx();
        ctx.jobState = state;
        ctx.activeJobKind = kind;
        ctx.currentJob.paused = state == 3 ? 1 : 0;
        ctx.resumeRequested = ctx.resumeAcknowledge = 0;
        ctx.deleteRequested = ctx.deleteWhileIdle = ctx.deleteFromDisplay = 0;
        Got().clear();
    }

    // Returns the value of the notice that reached the window, or kNone. It also fails the test if
    // a notice has another code or if the same window was told twice, so callers need to compare
    // only the value.
    int NoticeTo(HWND window) const {
        int value = kNone;
        int count = 0;
        for (const auto& r : Got()) {
            if (r.window == window) {
                EXPECT_EQ(r.notice.code, LIBMSG_PRINTERSTATE);
                value = static_cast<int>(r.notice.value);
                ++count;
            }
        }
        EXPECT_LE(count, 1);
        return value;
    }

    HWND control_ = nullptr;
    HWND display_ = nullptr;
};

TEST_F(PauseResumeDelete, DecisionTable) {
    // Two patterns run through the rows: the caller is never notified of its own request, and slot
    // 0 hears only of jobs of kind 1. For example {Pause, 3, 1, 1, 3, 0, kNone} is the display
    // pausing a printing spooled job: the state goes from 1 to 3, the control program gets value 0
    // and the display gets nothing.
    const Row rows[] = {
        // Pause: the library and the display pause any printing job, the
        // control program only a spooled one; the notices go out anyway.
        {Call::Pause, 9, 1, 1, 3, 0, 0},
        {Call::Pause, 9, 1, 2, 3, kNone, 0},
        {Call::Pause, 9, 0, 0, 0, kNone, 0},
        {Call::Pause, 3, 1, 1, 3, 0, kNone},
        {Call::Pause, 3, 1, 2, 3, kNone, kNone},
        {Call::Pause, 0, 1, 1, 3, kNone, 0},
        {Call::Pause, 0, 1, 2, 1, kNone, kNone},
        {Call::Pause, 0, 2, 1, 2, kNone, 0}, // a job being deleted stays deleted
        {Call::Pause, 0, 0, 1, 0, kNone, 0},
        {Call::Pause, 5, 1, 1, 1, kNone, kNone},
        // Resume.
        {Call::Resume, 3, 3, 1, 1, 1, kNone},
        {Call::Resume, 9, 3, 2, 1, kNone, 1},
        {Call::Resume, 0, 3, 1, 1, kNone, 1},
        {Call::Resume, 0, 3, 2, 3, kNone, kNone},
        {Call::Resume, 0, 2, 1, 2, kNone, 1}, // a job being deleted stays deleted
        {Call::Resume, 3, 2, 1, 2, 1, kNone},
        {Call::Resume, 9, 1, 1, 1, 1, 1},
        // Delete.
        {Call::Delete, 0, 1, 1, 2, kNone, 2},
        {Call::Delete, 0, 3, 1, 2, kNone, 2},
        {Call::Delete, 0, 1, 2, 1, kNone, kNone},
        {Call::Delete, 0, 0, 0, 0, kNone, kNone},
        {Call::Delete, 3, 1, 1, 2, 2, kNone},
        {Call::Delete, 3, 1, 2, 2, kNone, kNone},
        {Call::Delete, 3, 0, 0, 0, kNone, kNone},
        {Call::Delete, 5, 1, 2, 2, kNone, kNone},
        {Call::Delete, 5, 1, 1, 1, kNone, kNone},
        {Call::Delete, 7, 1, 1, 1, kNone, kNone},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << Name(row.call) << " who " << row.who << " state "
                                        << row.state << " kind " << row.kind);
        Start(row.state, row.kind);
        switch (row.call) {
        case Call::Pause:
            PausePrinter(row.who);
            break;
        case Call::Resume:
            ResumePrinter(row.who);
            break;
        case Call::Delete:
            DeletePrintJob(row.who);
            break;
        }
        const auto& ctx = Ctx();
        EXPECT_EQ(ctx.jobState, row.stateAfter);
        // The paused mark is compared only for pause and resume, where it has to follow state 3
        // exactly.
        if (row.call != Call::Delete) {
            EXPECT_EQ(ctx.currentJob.paused, row.stateAfter == 3 ? 1 : 0);
        }
        EXPECT_EQ(NoticeTo(control_), row.toControl);
        EXPECT_EQ(NoticeTo(display_), row.toDisplay);
    }
}

struct FlagRow {
    Call call;
    DWORD who;
    uint32_t kind;
    uint32_t resumeRequested;
    uint32_t deleteWhileIdle;
    uint32_t deleteFromDisplay;
};

TEST_F(PauseResumeDelete, RequestWords) {
    // A resume raises its two words when the control program or the display asks, not when the
    // library does. A delete with no job present is remembered in a word that depends on the
    // caller: deleteWhileIdle for 0, deleteFromDisplay for 3. Caller 5 sets deleteWhileIdle for a
    // job of kind 1 and leaves it clear for kind 2.
    const FlagRow rows[] = {
        {Call::Resume, 0, 1, 1, 0, 0}, {Call::Resume, 3, 2, 1, 0, 0}, {Call::Resume, 9, 1, 0, 0, 0},
        {Call::Delete, 0, 0, 0, 1, 0}, {Call::Delete, 0, 1, 0, 0, 0}, {Call::Delete, 3, 0, 0, 0, 1},
        {Call::Delete, 5, 1, 0, 1, 0}, {Call::Delete, 5, 2, 0, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << Name(row.call) << " who " << row.who << " kind " << row.kind);
        // Kind 0 stands for no job, so it goes with state 0. The other kinds start as printing.
        Start(row.kind == 0 ? 0 : 1, row.kind);
        if (row.call == Call::Resume) {
            ResumePrinter(row.who);
            // The request and its acknowledge word are raised together, so one expected value
            // serves for both.
            EXPECT_EQ(Ctx().resumeAcknowledge, row.resumeRequested);
        } else {
            DeletePrintJob(row.who);
            EXPECT_EQ(Ctx().deleteRequested, 1u);
        }
        EXPECT_EQ(Ctx().resumeRequested, row.resumeRequested);
        EXPECT_EQ(Ctx().deleteWhileIdle, row.deleteWhileIdle);
        EXPECT_EQ(Ctx().deleteFromDisplay, row.deleteFromDisplay);
    }
}

TEST_F(PauseResumeDelete, ADeleteSurvivesAPauseAndResumeOfTheControlProgram) {
    Start(1, 1);
    DeletePrintJob(3);
    PausePrinter(0);
    ResumePrinter(0);
    // The delete set state 2. A pause acts only on state 1 and a resume only on state 3, so
    // neither can bring the job back to printing.
    EXPECT_EQ(Ctx().jobState, 2u);
    EXPECT_EQ(Ctx().currentJob.paused, 0);
}

TEST_F(PauseResumeDelete, AProgramThatEndedHearsNothing) {
    // The handle stays registered in slot 3 although its window is gone, as when a program ends
    // without signing off. The pause must still take effect, and the attempt to notify the display
    // empties the slot.
    DestroyWindow(display_);
    Start(1, 1);
    PausePrinter(0);
    EXPECT_EQ(Ctx().jobState, 3u);
    EXPECT_TRUE(Got().empty());
    EXPECT_EQ(Ctx().slotWindow[3], 0u) << "the gone window left its slot";
}

} // namespace
