// The paper page and the about page as dialogs from their templates, driven
// by the messages a user's input makes.
#include "devmode_storage.h"
#include "page_controls.h"
#include "page_host.h"
#include "ts_user.h"

#include <cstring>
#include <functional>

namespace {

using namespace nqgdiui;

using namespace nqgdiui::page_controls::paper;
// Positions of the lists: the rows of the resource library's tables.
enum { LETTER_AT = 0, LEGAL_AT = 1, A4_AT = 2, B5_AT = 3 };
// Position 1, between the two trays, is the manual feed's row.
enum { TRAY1_AT = 0, TRAY2_AT = 2 };

using PaperPageTest = PageHost;

// LoadIconW gives the same shared handle each time it loads the same icon, so tests can compare
// handles instead of pixels.
HICON Icon(HMODULE library, int id) {
    return LoadIconW(library, MAKEINTRESOURCEW(id));
}

HICON Shown(HWND control) {
    return reinterpret_cast<HICON>(SendMessageW(control, STM_GETICON, 0, 0));
}

// Runs a list of inputs on one open page, then applies. The steps build on each other: B5 is
// refused only because 2 up was chosen before it, and the values checked after the apply are what
// all the steps together have left.
TEST_F(PaperPageTest, InputReachesTheDevmodeAndTheUiDataFileOnOk) {
    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    ASSERT_NE(OpenPage(PAPER_PAGE_TEMPLATE, PaperPageProc), nullptr);
    // References into the live working DEVMODE, so the lambdas below see each change without
    // fetching it again.
    const PrivateDevmode& p = session_->working.dmPrivate;
    const DEVMODEW& d = session_->working.dmPublic;
    EXPECT_EQ(d.dmPaperSize, DMPAPER_LETTER) << "this machine's country";

    struct Step {
        const char* input;
        std::function<void()> act;
        std::function<void()> expect;
        std::vector<UINT> boxes; // texts of the message boxes raised
    };
    const Step steps[] = {
        {"landscape",
         [&] { Click(LANDSCAPE); },
         [&] {
             // The orientation is held twice, in the public and in the private part, and one click
             // must set both.
             EXPECT_EQ(d.dmOrientation, DMORIENT_LANDSCAPE);
             EXPECT_EQ(p.bLsOrientation, 1u);
         },
         {}},
        {"A4",
         [&] { Pick(PAPER_LIST, A4_AT); },
         [&] {
             EXPECT_EQ(d.dmPaperSize, DMPAPER_A4);
             EXPECT_EQ(p.CurrentPaper.paperId, DMPAPER_A4);
         },
         {}},
        {"2 up", [&] { Click(NUP_2); }, [&] { EXPECT_EQ(p.wNup, 2); }, {}},
        {"B5 while 2 up",
         [&] { Pick(PAPER_LIST, B5_AT); },
         [&] {
             // The refused paper leaves the DEVMODE at A4, and the list, which the user had
             // already moved to B5, is set back to match it.
             EXPECT_EQ(d.dmPaperSize, DMPAPER_A4);
             EXPECT_EQ(SendMessageW(Item(PAPER_LIST), CB_GETCURSEL, 0, 0), A4_AT);
         },
         {8836}},
        {"frame", [&] { Click(FRAME); }, [&] { EXPECT_EQ(p.wNupFrame, 1); }, {}},
        {"tray 2", [&] { Pick(BIN_LIST, TRAY2_AT); }, [&] { EXPECT_EQ(d.dmDefaultSource, 2); }, {}},
        {"3 copies",
         [&] { Type(COPIES, "3"); },
         [&] {
             // No notice has been sent yet: the typed number reaches both copies of the setting as
             // soon as the edit changes.
             EXPECT_EQ(d.dmCopies, 3);
             EXPECT_EQ(p.dwCopies, 3);
         },
         {}},
        {"scale 80",
         [&] { Type(SCALE, "80"); },
         [&] {
             EXPECT_EQ(d.dmScale, 80);
             EXPECT_EQ(p.wScale, 80);
         },
         {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.input);
        s.act();
        s.expect();
        // The whole list of texts is compared, so a step with no ids also fails when an unexpected
        // box comes up.
        std::vector<std::string> want;
        for (UINT id : s.boxes)
            want.push_back(Text(id));
        EXPECT_EQ(BoxTexts(), want);
    }
    EXPECT_GT(Sheet().changed, 0);

    // Until here only the working DEVMODE has changed; the apply is what carries it to the
    // caller's out_.
    LeaveAndApply();
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(out_.dmPublic.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out_.dmPublic.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(out_.dmPublic.dmCopies, 3);
    EXPECT_EQ(out_.dmPublic.dmScale, 80);
    EXPECT_EQ(out_.dmPublic.dmDefaultSource, 2);
    EXPECT_EQ(out_.dmPrivate.CurrentBin.binId, 2) << "the save takes the source's row";
    EXPECT_EQ(out_.dmPrivate.wNup, 2);
    EXPECT_EQ(out_.dmPrivate.wNupFrame, 1);
    EXPECT_EQ(out_.dmPrivate.dwPrivDATA, PDM_PRIVDATA_UI);
    // The data file is the private part byte for byte, with nothing before or after it.
    EXPECT_EQ(ReadHostFile(kDataFile),
              std::string(reinterpret_cast<const char*>(&out_.dmPrivate), sizeof out_.dmPrivate));
    EXPECT_EQ(DevFlag(), 0u);
    // Comparing the whole list shows that the page called the sheet once and for nothing else.
    EXPECT_EQ(Sheet().sheetCalls, std::vector<UINT>{CPSFUNC_SET_RESULT});
}

// Out-of-range numbers are put right when the page is left, not while they are typed. A wrong copy
// count becomes 1 and a wrong scale becomes 100, and the notice is answered TRUE so that the user
// stays and sees the corrected value.
TEST_F(PaperPageTest, LeavingThePagePutsCopiesAndScaleRight) {
    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    ASSERT_NE(OpenPage(PAPER_PAGE_TEMPLATE, PaperPageProc), nullptr);
    struct Case {
        const char* copies;
        const char* scale;
        bool corrected;
        std::vector<UINT> boxes;
        short wantCopies;
        short wantScale;
    };
    // The cases sit at the edges: 0 and 100 copies are refused while 99 pass, and scales 49 and
    // 201 are refused while 50 passes. With 0 copies and scale 300, one notice corrects both and
    // raises both messages, copies first.
    const Case cases[] = {
        {"0", "100", true, {8806}, 1, 100},       {"100", "100", true, {8806}, 1, 100},
        {"5", "201", true, {8828}, 5, 100},       {"99", "49", true, {8828}, 99, 100},
        {"0", "300", true, {8806, 8828}, 1, 100}, {"7", "50", false, {}, 7, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.copies) + " copies, scale " + c.scale);
        // Both edits are typed anew in each case, so nothing a former case corrected is carried
        // into this one.
        Type(COPIES, c.copies);
        Type(SCALE, c.scale);
        const auto n = Notify(PSN_KILLACTIVE);
        // The answer says whether the page took the notice, the result whether it refuses to be
        // left; the two go together here.
        EXPECT_EQ(n.answer, c.corrected ? TRUE : FALSE);
        EXPECT_EQ(n.result, c.corrected ? TRUE : FALSE);
        std::vector<std::string> want;
        for (UINT id : c.boxes)
            want.push_back(Text(id));
        EXPECT_EQ(BoxTexts(), want);
        // A correction must reach the public field, the private field and the edit alike, or the
        // page would show one number and print with another.
        EXPECT_EQ(session_->working.dmPublic.dmCopies, c.wantCopies);
        EXPECT_EQ(session_->working.dmPrivate.dwCopies, c.wantCopies);
        EXPECT_EQ(session_->working.dmPublic.dmScale, c.wantScale);
        EXPECT_EQ(GetDlgItemInt(page_, COPIES, nullptr, TRUE), static_cast<UINT>(c.wantCopies));
        EXPECT_EQ(GetDlgItemInt(page_, SCALE, nullptr, TRUE), static_cast<UINT>(c.wantScale));
    }
}

TEST_F(PaperPageTest, ManualTwoSidedPrintingKeepsItsPapers) {
    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    // Set between the session and the page, so the page already finds manual two-sided printing on
    // when it is created.
    session_->working.dmPrivate.dwSpoolJob = 1;
    session_->working.dmPrivate.wTwoSided = PDM_TWOSIDED_ON;
    ASSERT_NE(OpenPage(PAPER_PAGE_TEMPLATE, PaperPageProc), nullptr);
    Pick(PAPER_LIST, LEGAL_AT);
    EXPECT_EQ(session_->working.dmPublic.dmPaperSize, DMPAPER_LEGAL);
    EXPECT_TRUE(BoxTexts().empty());
    // B5 is refused in this mode with a message of its own, and both the DEVMODE and the list go
    // back to Legal, the last paper accepted, not to the default.
    Pick(PAPER_LIST, B5_AT);
    EXPECT_EQ(session_->working.dmPublic.dmPaperSize, DMPAPER_LEGAL);
    EXPECT_EQ(SendMessageW(Item(PAPER_LIST), CB_GETCURSEL, 0, 0), LEGAL_AT);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Text(8808)});
    // Legal takes one page per sheet only.
    EXPECT_FALSE(IsWindowEnabled(Item(NUP_2)));
}

// Each setting is moved away from its default first, so that a value the button forgets to reset
// shows up below.
TEST_F(PaperPageTest, RestoreDefaultsSelectsSourceOnesEntry) {
    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    ASSERT_NE(OpenPage(PAPER_PAGE_TEMPLATE, PaperPageProc), nullptr);
    Click(LANDSCAPE);
    Pick(PAPER_LIST, A4_AT);
    Click(NUP_4);
    Click(FRAME);
    Pick(BIN_LIST, TRAY2_AT);
    Type(COPIES, "9");
    Type(SCALE, "150");
    Click(DEFAULTS);
    const DriverDevmode& w = session_->working;
    // DMBIN_UPPER is source number 1 but sits at position 0 of the list, so the source and the
    // selection are checked apart.
    EXPECT_EQ(w.dmPublic.dmDefaultSource, DMBIN_UPPER);
    EXPECT_EQ(SendMessageW(Item(BIN_LIST), CB_GETCURSEL, 0, 0), TRAY1_AT);
    EXPECT_EQ(w.dmPublic.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_TRUE(Checked(PORTRAIT));
    EXPECT_EQ(w.dmPublic.dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(SendMessageW(Item(PAPER_LIST), CB_GETCURSEL, 0, 0), LETTER_AT);
    EXPECT_EQ(w.dmPrivate.wNup, 1);
    EXPECT_TRUE(Checked(NUP_1));
    EXPECT_EQ(w.dmPrivate.wNupFrame, 0);
    EXPECT_EQ(w.dmPublic.dmCopies, 1);
    EXPECT_EQ(w.dmPublic.dmScale, 100);
    // The edit must be rewritten too; it still held the typed 150.
    EXPECT_EQ(GetDlgItemInt(page_, SCALE, nullptr, FALSE), 100u);
}

TEST_F(PaperPageTest, PicturesOfItsStates) {
    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    ASSERT_NE(OpenPage(PAPER_PAGE_TEMPLATE, PaperPageProc), nullptr);
    HMODULE library = session_->resourceLibrary;
    Picture("paper_portrait");
    EXPECT_EQ(Shown(Item(ORIENTATION_ICON)), Icon(library, 9003));
    // The control ids and the icon ids both run in sequence, so one offset serves both: the third
    // picture shows icon 9008 in portrait and 9013 in landscape.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Shown(Item(NUP_ICON_1 + i)), Icon(library, 9006 + i));
    Click(LANDSCAPE);
    Picture("paper_landscape");
    EXPECT_EQ(Shown(Item(ORIENTATION_ICON)), Icon(library, 9000));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Shown(Item(NUP_ICON_1 + i)), Icon(library, 9011 + i));
    Click(NUP_2);
    Picture("paper_2up");
    EXPECT_TRUE(Checked(NUP_2));
    // Closed before the next OpenPage, which overwrites page_ and would leave this dialog without
    // an owner.
    ClosePage();

    // Without permission every control that changes a setting is disabled.
    session_->mayChange = FALSE;
    // The page is created again on the same session, now that its permission has been taken away.
    ASSERT_NE(OpenPage(PAPER_PAGE_TEMPLATE, PaperPageProc), nullptr);
    Picture("paper_no_permission");
    for (int id : {1802, 1808, 1805, 1806, 1810, 1811, 1812, 1816, 1818, 1822, 1819, 1823, 1825})
        EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
    EXPECT_TRUE(IsWindowEnabled(Item(1824))) << "the about button stays";
}

TEST_F(PaperPageTest, HelpCarriesThePagesHelpIds) {
    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    ASSERT_NE(OpenPage(PAPER_PAGE_TEMPLATE, PaperPageProc), nullptr);
    // Entries are counted from here, so help calls logged earlier don't shift the indexes below.
    const size_t before = tsuser::HelpLog().size();
    HELPINFO info{sizeof info, 1, NUP_2, Item(NUP_2), 0, {0, 0}};
    SendMessageW(page_, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    SendMessageW(page_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Item(SCALE)), 0);
    Notify(PSN_HELP);
    const auto log = tsuser::HelpLog();
    // One entry for each of the three messages, in the order they were sent.
    ASSERT_EQ(log.size(), before + 3);
    // The help button on a control names the file by its full path, the context menu by its bare
    // name, and the sheet's own help opens a different file at its contents.
    EXPECT_EQ(log[before].file, "C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\GDIFORMS.HLP");
    EXPECT_EQ(log[before].command, static_cast<UINT>(HELP_WM_HELP));
    EXPECT_EQ(log[before + 1].file, "GDIFORMS.HLP");
    EXPECT_EQ(log[before + 1].command, static_cast<UINT>(HELP_CONTEXTMENU));
    EXPECT_EQ(log[before + 2].file, "C:\\WINNT\\system32\\spool\\drivers\\w32x86\\3\\GDIOPTNS.HLP");
    EXPECT_EQ(log[before + 2].command, static_cast<UINT>(HELP_CONTENTS));
    // The pairs the help call carries: the table of the page.
    const auto* pairs = reinterpret_cast<const DWORD*>(log[before].data);
    std::vector<std::pair<DWORD, DWORD>> table;
    // The table is a run of control id and help id pairs, ended by a control id of 0.
    for (; pairs[0] != 0; pairs += 2)
        table.emplace_back(pairs[0], pairs[1]);
    // A button and its picture share one help id: 1810 and 1813 both lead to 1120.
    const std::vector<std::pair<DWORD, DWORD>> want = {
        {1802, 1100}, {1808, 1101}, {1804, 1110}, {1805, 1110}, {1806, 1110}, {1810, 1120},
        {1813, 1120}, {1811, 1121}, {1814, 1121}, {1812, 1122}, {1815, 1122}, {1816, 1123},
        {1818, 1130}, {1819, 1130}, {1822, 1131}, {1823, 1131}, {1824, 1140}, {1825, 1141}};
    EXPECT_EQ(table, want);
}

TEST_F(PaperPageTest, EachPageKeepsItsOwnBrush) {
    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    ASSERT_NE(OpenPage(PAPER_PAGE_TEMPLATE, PaperPageProc), nullptr);
    // The first dialog is taken out of page_ by hand, so that two pages live at once; the test
    // must then destroy it itself.
    HWND first = page_;
    page_ = nullptr;
    ASSERT_NE(OpenPage(PAPER_PAGE_TEMPLATE, PaperPageProc), nullptr);
    HDC dc = GetDC(page_);
    const auto brushOf = [&](HWND page) {
        return reinterpret_cast<HBRUSH>(SendMessageW(
            page, WM_CTLCOLORDLG, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(page)));
    };
    HBRUSH mine = brushOf(page_);
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(brushOf(first), mine);
    // Destroying one page may delete only that page's brush. If both shared a brush, the second
    // page would be left painting with a deleted object, and GetObjectType would no longer report
    // a brush.
    DestroyWindow(first);
    EXPECT_EQ(GetObjectType(mine), static_cast<DWORD>(OBJ_BRUSH)) << "the other page's brush lives";
    EXPECT_EQ(brushOf(page_), mine);
    ReleaseDC(page_, dc);
}

TEST_F(PaperPageTest, TheAboutPageShowsTheVersionAndHasNoOkInTheDeviceSheet) {
    SetIni("RevisionControl", "OEM_ProductVersion", "Version 2.31");
    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    // A session without a document header is what the page takes for a device sheet, where there
    // is no DEVMODE to hand back.
    session_->documentHeader = nullptr; // the device sheet's session
    ASSERT_NE(OpenPage(ABOUT_PAGE_TEMPLATE, AboutPageProc), nullptr);
    Picture("about_device_sheet");
    char text[160] = {};
    GetDlgItemTextA(page_, 4034, text, sizeof text);
    EXPECT_STREQ(text, "Version 2.31");
    GetDlgItemTextA(page_, 4035, text, sizeof text);
    EXPECT_STREQ(text, "Version 2.31");
    EXPECT_FALSE(IsWindowVisible(Item(IDOK)));
    // The device page stores nothing: an apply is let through untouched.
    EXPECT_EQ(Notify(PSN_APPLY).result, PSNRET_NOERROR);
    EXPECT_EQ(ReadHostFile(kDataFile), "");
    ClosePage();
    // Putting the header back turns the same session into a document sheet's again; the page is
    // made anew to pick that up.
    session_->documentHeader = &header_;
    ASSERT_NE(OpenPage(ABOUT_PAGE_TEMPLATE, AboutPageProc), nullptr);
    EXPECT_TRUE(IsWindowVisible(Item(IDOK))) << "a document sheet's about page keeps it";
}

} // namespace
