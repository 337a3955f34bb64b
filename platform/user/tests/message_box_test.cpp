/*
 * Answers message boxes without a user and checks both the returned button and the record kept of
 * each call. An answer can come from a queue or function set in the program, or from a file named
 * by an environment variable; when none fits, the box takes its default button. The script and the
 * log outlive a single test, so the fixture clears them before each one. The last test also reads
 * the log file, where boxes, beeps and skipped script lines are written.
 */
#include "temp_root.h"
#include "ts_user.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

class MessageBoxTest : public TempRootTest {
  protected:
    void SetUp() override {
        TempRootTest::SetUp();
        ::unsetenv("TS_MSGBOX_SCRIPT");
        // A script left in the environment or in the process would answer boxes meant to take
        // their default, so both are cleared before the test and again after it.
        tsuser::ClearMessageBoxScript();
        tsuser::ClearMessageBoxLog();
    }
    void TearDown() override {
        ::unsetenv("TS_MSGBOX_SCRIPT");
        tsuser::ClearMessageBoxScript();
        TempRootTest::TearDown();
    }
    // Reads the whole log at the time of the call. If the file does not exist, the result is an
    // empty string and the searches in it fail.
    std::string LogFile() {
        std::ifstream in(root_ / "msgbox" / "msgbox.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST_F(MessageBoxTest, UnattendedBoxesTakeTheDefaultButton) {
    struct Case {
        UINT type;
        int answer;
    };
    // The default flag picks a button by its place in the box. MB_YESNO with MB_DEFBUTTON3 asks
    // for a third button where there are two, so the answer is the first one, IDYES.
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK}, // a default beyond the buttons falls back to the first
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONWARNING, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNO | MB_DEFBUTTON3, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_SYSTEMMODAL, IDIGNORE},
        {0x0000000F, 0}, // no such button set: the box fails
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer);
    }
    auto log = tsuser::MessageBoxLog();
    // The box that fails with 0 is logged too, so the log has one entry per case and its indexes
    // match the table: entry 5 is the Yes/No box with the second button as default.
    ASSERT_EQ(log.size(), std::size(cases));
    EXPECT_EQ(log[5].type, static_cast<UINT>(MB_YESNO | MB_DEFBUTTON2));
    EXPECT_EQ(log[5].answer, IDNO);
    EXPECT_EQ(log[5].source, tsuser::AnswerSource::DefaultButton);
}

TEST_F(MessageBoxTest, ScriptedQueueIsUsedInOrderWhereItApplies) {
    // An answer is used up only by a box that fits it, both by text and by having that button.
    // Until then it stays pending, which is why two are still counted after the first box.
    tsuser::ScriptMessageBoxes({{IDNO, "wait"}, {IDCANCEL, ""}});
    // The first answer waits for a box that mentions "wait"; this one gets its default.
    EXPECT_EQ(MessageBoxA(nullptr, "Cannot spool the job!", "DLL Error", MB_OK), IDOK);
    EXPECT_EQ(tsuser::PendingScriptedAnswers(), 2u);
    EXPECT_EQ(MessageBoxW(nullptr, u"Printer is busy. Do you want to wait?",
                          u"Corvantis RL-Q4800/Q4600/Q4200 DLL Warning", MB_YESNO),
              IDNO);
    // IDCANCEL is no button of a Yes/No box: it stays for a box that has one.
    EXPECT_EQ(MessageBoxA(nullptr, "Delete?", "x", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "Retry?", "x", MB_RETRYCANCEL), IDCANCEL);
    EXPECT_EQ(tsuser::PendingScriptedAnswers(), 0u);

    auto log = tsuser::MessageBoxLog();
    ASSERT_EQ(log.size(), 4u);
    // The wide call is logged as narrow text, so its entry compares equal to ordinary strings.
    EXPECT_EQ(log[1].caption, "Corvantis RL-Q4800/Q4600/Q4200 DLL Warning");
    EXPECT_EQ(log[1].text, "Printer is busy. Do you want to wait?");
    EXPECT_EQ(log[1].source, tsuser::AnswerSource::Script);
    EXPECT_EQ(log[2].source, tsuser::AnswerSource::DefaultButton);
    // A null caption is logged as "Error", and a null text is accepted. The log is fetched again
    // here because the earlier one was checked before this call.
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
    EXPECT_EQ(tsuser::MessageBoxLog().back().caption, "Error");
}

TEST_F(MessageBoxTest, ResponderFunctionAnswersByCaptionAndText) {
    tsuser::ScriptMessageBoxes([](const tsuser::MessageBoxCall& call) {
        if (call.caption == "Error") {
            return IDNO;
        }
        // Returning 0 leaves the box to its default button. An answer the box has no button for
        // ends the same way.
        return call.text.find("retry") != std::string::npos ? IDRETRY : 0;
    });
    EXPECT_EQ(MessageBoxA(nullptr, "Cannot find file", "Error", MB_YESNO), IDNO);
    // The default here would be IDCANCEL, so IDRETRY can only have come from the function.
    EXPECT_EQ(MessageBoxA(nullptr, "please retry", "x", MB_RETRYCANCEL | MB_DEFBUTTON2), IDRETRY);
    EXPECT_EQ(MessageBoxA(nullptr, "other", "x", MB_OKCANCEL | MB_DEFBUTTON2), IDCANCEL);
    EXPECT_EQ(MessageBoxA(nullptr, "please retry", "x", MB_OK), IDOK); // IDRETRY is no button here
}

TEST_F(MessageBoxTest, ScriptFileAndLogFile) {
    auto script = root_ / "answers.txt";
    // The lines cover a comment, an answer tied to a text, a blank line, an unknown name and a
    // bare number. The second ends in CR LF, and its text must still match without the CR.
    std::ofstream(script) << "# answers for the test\n"
                          << "IDNO Printer is busy\r\n"
                          << "\n"
                          << "IDMAYBE\n"
                          << "2\n";
    ::setenv("TS_MSGBOX_SCRIPT", script.c_str(), 1);
    // The first answer asks for a text this box lacks, so the box takes its default and the answer
    // waits for the next one.
    EXPECT_EQ(MessageBoxA(nullptr, "Cannot spool the job!", "DLL Error", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxA(nullptr, "Printer is busy. Do you want to wait?", "W", MB_YESNO), IDNO);
    // The unknown answer is skipped with a note; "2" answers the next box.
    EXPECT_EQ(MessageBoxA(nullptr, "a\nb \"q\"", "Cap", MB_OKCANCEL), IDCANCEL);
    // The script is used up by now, so the default button answers again.
    EXPECT_EQ(MessageBoxA(nullptr, "after the script", "Cap", MB_OKCANCEL), IDOK);
    MessageBeep(0xFFFFFFFF);
    EXPECT_EQ(tsuser::BeepLog(), std::vector<UINT>{0xFFFFFFFF});

    auto log = tsuser::MessageBoxLog();
    // The beep is kept in a log of its own, so only the four boxes count here.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[1].source, tsuser::AnswerSource::ScriptFile);
    std::string text = LogFile();
    EXPECT_NE(text.find("answer=IDNO source=script-file caption=\"W\" "
                        "text=\"Printer is busy. Do you want to wait?\""),
              std::string::npos)
        << text;
    // Line breaks and quotes in the text are escaped, which keeps each entry on one line with its
    // quoted fields intact.
    EXPECT_NE(text.find("type=0x00000001 answer=IDCANCEL source=script-file caption=\"Cap\" "
                        "text=\"a\\nb \\\"q\\\"\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("script line 4 skipped, unknown answer: IDMAYBE"), std::string::npos);
    EXPECT_NE(text.find("beep=0xFFFFFFFF"), std::string::npos);
}

} // namespace
