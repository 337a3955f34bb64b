/*
 * Checks the place, text and answers of the three dialogs. DialogPlace is tested as plain
 * arithmetic; the other tests open real dialogs and read them back, so they count on a 1024 x 768
 * screen. SetUp calls SetDialogResources before a dialog opens, the order the program keeps too.
 */
#include "message_boxes.h"
#include "test_root.h"

#include <gtest/gtest.h>

#include <string>

namespace nqtest {
namespace {

using nqtesttest::TestPageRoot;

class DialogTest : public TestPageRoot {
  protected:
    void SetUp() override {
        TestPageRoot::SetUp();
        SetDialogResources(ShippedResources());
    }
    static std::string Text(HWND window) {
        char text[256] = {};
        GetWindowTextA(window, text, sizeof text);
        return text;
    }
};

// A notice is centred: (1024 - 200) / 2 = 412. The question, 103, stays 30 from the right edge,
// 1024 - 200 - 30 = 794, and 30 above the middle, 334 - 30 = 304.
TEST(DialogPlace, CentredOrRightOfTheCentre) {
    EXPECT_EQ(DialogPlace(102, 200, 100, 1024, 768).x, 412);
    EXPECT_EQ(DialogPlace(102, 200, 100, 1024, 768).y, 334);
    EXPECT_EQ(DialogPlace(104, 200, 100, 800, 600).x, 300);
    EXPECT_EQ(DialogPlace(103, 200, 100, 1024, 768).x, 794);
    EXPECT_EQ(DialogPlace(103, 200, 100, 1024, 768).y, 304);
}

TEST_F(DialogTest, TheNoticesShowTheirTextsCentredOnTheScreen) {
    struct Case {
        int id;
        DLGPROC proc;
        const char* text;
    };
    const Case cases[] = {{102, WaitDlgProc, "Preparing the test page..."},
                          {104, TSTPMessageBox, "Printing the test page..."}};
    for (const Case& c : cases) {
        HWND dialog = CreateDialogParamA(modules_[0], MAKEINTRESOURCEA(c.id), nullptr, c.proc, 0);
        ASSERT_NE(dialog, nullptr) << c.id;
        EXPECT_EQ(Text(dialog), "Corvantis RL-Q4X00 TEST");
        // CreateDialogParamA returns after WM_INITDIALOG has been handled, so the text and place
        // can be read without a message loop.
        EXPECT_EQ(Text(GetDlgItem(dialog, 215)), c.text);
        RECT r{};
        GetWindowRect(dialog, &r);
        EXPECT_EQ(r.left, (1024 - (r.right - r.left)) / 2) << c.id;
        EXPECT_EQ(r.top, (768 - (r.bottom - r.top)) / 2) << c.id;
        DestroyWindow(dialog);
    }
}

// The question, answered by a command posted as it opens.
struct Question {
    // These are static because a dialog procedure gets no object; answer is set before each
    // dialog, and Proc writes the rest.
    static inline UINT answer = IDOK;
    static inline RECT place{};
    static inline std::string text;
    static inline bool focused = false;
    static INT_PTR CALLBACK Proc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
        // The real procedure goes first, so that the place and focus it sets are what gets
        // recorded.
        const INT_PTR handled = TSTPMessage2Box(dialog, message, wParam, lParam);
        if (message == WM_INITDIALOG) {
            GetWindowRect(dialog, &place);
            char buffer[256] = {};
            GetDlgItemTextA(dialog, 215, buffer, sizeof buffer);
            text = buffer;
            // The dialog manager gives out the default focus only after WM_INITDIALOG, so focus
            // found here was set by the procedure.
            const HWND focus = GetFocus();
            focused = focus == dialog || IsChild(dialog, focus);
            // Posted, so that it is handled once the modal loop runs and not inside WM_INITDIALOG.
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
        }
        return handled;
    }
};

TEST_F(DialogTest, TheQuestionAnswersOneForOkAndZeroForCancel) {
    for (const auto& [answer, result] : {std::pair{IDOK, 1}, std::pair{IDCANCEL, 0}}) {
        Question::answer = answer;
        EXPECT_EQ(DialogBoxParamA(modules_[0], MAKEINTRESOURCEA(103), nullptr, Question::Proc, 0),
                  result);
        EXPECT_EQ(Question::text, "Do you want to print the test page?");
        EXPECT_TRUE(Question::focused);
        const int width = Question::place.right - Question::place.left;
        const int height = Question::place.bottom - Question::place.top;
        EXPECT_EQ(Question::place.left, 1024 - width - 30);
        EXPECT_EQ(Question::place.top, (768 - height) / 2 - 30);
    }
}

} // namespace
} // namespace nqtest
