// The options and files page as a dialog from its template: the groups, the
// file checks on leaving the page, the browse and the copy of a chosen file
// into GdiFileDir.
#include "page_host.h"
#include "page_controls.h"
#include "ts_user.h"

#include <cstring>
#include <functional>

namespace {

using namespace nqgdiui;

using namespace nqgdiui::page_controls::files;

// Where chosen files are copied to. The trailing backslash lets a file name be appended directly.
constexpr char kSpoolDir[] = "C:\\WINNT\\SYSTEM32\\TSSPOOL\\";

// Drives the page's controls and reads the results from the session's working DEVMODE, the message
// boxes and the log of file dialogs. A test opens the session first, then the page; settings
// written in between are what the page shows when it opens.
class FilesPageTest : public PageHost {
  protected:
    void SetUp() override {
        PageHost::SetUp();
        // The log is kept outside the fixture, so dialogs of an earlier test would otherwise be
        // counted in this one.
        tsuser::ClearFileDialogLog();
    }
    // A GDI file's header page of this resolution code; packed puts it in
    // the second header form.
    void WriteGdiFile(const std::string& path, int type, bool packed = false) const {
        // The header page is 2944 bytes, zero except for the signature and the code. For type 3 in
        // the packed form, TSFW stands at bytes 38 to 41 and byte 8 is 3; in the plain form TSNT
        // stands at bytes 0 to 3 and the code at byte 12.
        std::string bytes(2944, '\0');
        if (packed) {
            std::memcpy(bytes.data() + 38, "TSFW", 4);
            bytes[8] = static_cast<char>(type);
        } else {
            std::memcpy(bytes.data(), "TSNT", 4);
            bytes[12] = static_cast<char>(type);
        }
        WriteHostFile(path, bytes);
    }
    void Browse(int button, const std::string& path) {
        // The answer is queued before the click, because the dialog is opened while the click is
        // handled.
        tsuser::ScriptFileDialogs({path});
        Click(button);
    }
    std::string EditText(int id) const {
        char text[260] = {};
        GetDlgItemTextA(page_, id, text, sizeof text);
        return text;
    }
    // A reference to the live settings, not a copy, so a test can read the page's changes and also
    // alter settings behind its back. It needs an open session.
    PrivateDevmode& Working() { return session_->working.dmPrivate; }
    // Looks the expected messages up by string id, so the tests compare with the resource texts
    // and don't repeat their wording.
    std::vector<std::string> Boxes(std::initializer_list<UINT> ids) const {
        std::vector<std::string> texts;
        for (UINT id : ids)
            texts.push_back(Text(id));
        return texts;
    }
};

TEST_F(FilesPageTest, InputReachesTheDevmodeAndTheUiDataFileOnOk) {
    WriteGdiFile("C:\\Forms\\COVER1.GDI", 0);
    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    ASSERT_NE(OpenPage(FILES_PAGE_TEMPLATE, FilesPageProc), nullptr);
    // Bound to the working settings, so each step below reads the values as they are after its own
    // input.
    const PrivateDevmode& p = Working();
    EXPECT_FALSE(IsWindowEnabled(Item(COVER))) << "no cover page without the job control";
    struct Step {
        const char* input;
        std::function<void()> act;
        std::function<void()> expect;
    };
    // The order of the steps matters, as each one builds on the state the previous ones left: the
    // cover page, for instance, can be chosen only with job control on and two-sided printing off.
    const Step steps[] = {
        {"job control", [&] { Click(SPOOL); },
         [&] {
             EXPECT_EQ(p.dwSpoolJob, 1u);
             EXPECT_TRUE(IsWindowEnabled(Item(ORDER_LABEL)));
             EXPECT_TRUE(Checked(FRONT_TO_BACK));
             EXPECT_TRUE(IsWindowEnabled(Item(COVER)));
         }},
        {"back to front", [&] { Click(BACK_TO_FRONT); }, [&] { EXPECT_EQ(p.dwDuplexOrder, 1u); }},
        {"two-sided", [&] { Click(TWO_SIDED); },
         [&] {
             // The high bit says that two-sided printing is on and the low bit holds the binding
             // edge: 0x8000 is on with the first edge, 0x8001 on with the second.
             EXPECT_EQ(p.wTwoSided, 0x8000);
             EXPECT_TRUE(Checked(BINDING_1));
             EXPECT_FALSE(IsWindowEnabled(Item(COVER))) << "no cover page with two sides by hand";
         }},
        {"short edge", [&] { Click(BINDING_2); }, [&] { EXPECT_EQ(p.wTwoSided, 0x8001); }},
        {"instruction pages", [&] { Click(GUIDE); }, [&] { EXPECT_EQ(p.dwDuplexGuide, 1u); }},
        {"two-sided off", [&] { Click(TWO_SIDED); },
         [&] {
             // Switching off clears the high bit alone, 0x8001 to 0x0001, so the chosen edge is
             // remembered for the next time.
             EXPECT_EQ(p.wTwoSided, 0x0001);
             EXPECT_FALSE(IsWindowEnabled(Item(BINDING_2)));
             EXPECT_TRUE(IsWindowEnabled(Item(COVER)));
         }},
        {"cover page", [&] { Click(COVER); },
         [&] {
             EXPECT_EQ(p.wOptions & PDM_OPT_COVER, PDM_OPT_COVER);
             EXPECT_TRUE(IsWindowEnabled(Item(COVER_EDIT)));
         }},
        {"cover file", [&] { Browse(COVER_BROWSE, "C:\\Forms\\COVER1.GDI"); },
         [&] { EXPECT_STREQ(p.szCoverFile, "C:\\Forms\\COVER1.GDI"); }},
        {"overlay", [&] { Click(OVERLAY); },
         [&] { EXPECT_EQ(p.wOptions & PDM_OPT_OVERLAY, PDM_OPT_OVERLAY); }},
        {"overlay range", [&] { Click(OVERLAY_RANGE); },
         [&] {
             // The mask 0x4C0 cuts out the bits for the pages the overlay goes on. Comparing the
             // whole group shows that choosing the range also clears the other modes.
             EXPECT_EQ(p.wOptions & 0x4C0, PDM_OPT_OVERLAY_PAGE_RANGE);
             EXPECT_TRUE(IsWindowEnabled(Item(RANGE_FIRST)));
         }},
        {"pages 2 to 3",
         [&] {
             Type(RANGE_FIRST, "2");
             Type(RANGE_LAST, "3");
         },
         [&] {
             EXPECT_EQ(p.wOverlayFirst, 2);
             EXPECT_EQ(p.wOverlayLast, 3);
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.input);
        s.act();
        s.expect();
    }
    const auto dialogs = tsuser::FileDialogLog();
    // Only the cover file was browsed for; the overlay was switched on without opening a dialog.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].title, Text(8755));
    EXPECT_EQ(dialogs[0].initialDir, "C:\\RLQ4X00\\");
    EXPECT_EQ(dialogs[0].filter, "GDI Files (*.gdi)|*.gdi|All Files (*.*)|*.*");

    // The overlay is on without a file: leaving the page turns it off again.
    LeaveAndApply();
    EXPECT_EQ(BoxTexts(), Boxes({8830}));
    EXPECT_EQ(out_.dmPrivate.dwSpoolJob, 1u);
    EXPECT_EQ(out_.dmPrivate.dwDuplexOrder, 1u);
    EXPECT_EQ(out_.dmPrivate.wTwoSided, 0x0001);
    EXPECT_EQ(out_.dmPrivate.dwDuplexGuide, 1u);
    // The wider mask also takes in the lowest three bits. The cover bit and the range mode remain
    // while the overlay bit is gone, so refusing the file doesn't lose the page choice.
    EXPECT_EQ(out_.dmPrivate.wOptions & 0x4C7, PDM_OPT_COVER | PDM_OPT_OVERLAY_PAGE_RANGE);
    EXPECT_STREQ(out_.dmPrivate.szCoverFile, "C:\\Forms\\COVER1.GDI");
    EXPECT_EQ(out_.dmPrivate.wOverlayFirst, 2);
    EXPECT_EQ(out_.dmPrivate.wOverlayLast, 3);
    EXPECT_EQ(ReadHostFile(kDataFile),
              std::string(reinterpret_cast<const char*>(&out_.dmPrivate), sizeof out_.dmPrivate));
    // The cover file is where the driver looks, and listed.
    EXPECT_EQ(ReadHostFile(std::string(kSpoolDir) + "COVER1.GDI").size(), 2944u);
    // The list keeps its length under Total and its names under keys that count from 1, without a
    // directory.
    EXPECT_EQ(Ini("Overlay Files", "Total"), "1");
    EXPECT_EQ(Ini("Overlay Files", "1"), "COVER1.GDI");
}

TEST_F(FilesPageTest, AChosenFileIsCopiedOncePerChoice) {
    WriteGdiFile("C:\\Forms\\FORM.GDI", 0);
    // This file already lies in the target directory, for the last part of the test.
    WriteGdiFile(std::string(kSpoolDir) + "HERE.GDI", 0);
    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    ASSERT_NE(OpenPage(FILES_PAGE_TEMPLATE, FilesPageProc), nullptr);
    Click(OVERLAY);
    Browse(OVERLAY_BROWSE, "C:\\Forms\\FORM.GDI");
    // FALSE lets the page be left and TRUE would hold it. The copying is done in this
    // notification, not when the file is chosen.
    EXPECT_EQ(Notify(PSN_KILLACTIVE).result, FALSE);
    EXPECT_EQ(Ini("Overlay Files", "Total"), "1");
    // Left again without a new choice: neither copied nor listed again.
    std::filesystem::remove(Host(std::string(kSpoolDir) + "FORM.GDI"));
    // The copy has been deleted, and Total staying at 1 shows that the page goes by whether a new
    // choice was made, not by whether the copy exists.
    EXPECT_EQ(Notify(PSN_KILLACTIVE).result, FALSE);
    EXPECT_EQ(Ini("Overlay Files", "Total"), "1");
    // Chosen again: copied again and listed again.
    Browse(OVERLAY_BROWSE, "C:\\Forms\\FORM.GDI");
    EXPECT_EQ(Notify(PSN_KILLACTIVE).result, FALSE);
    // A repeated choice is appended even though the name is already listed, so entries 1 and 2 are
    // both FORM.GDI.
    EXPECT_EQ(Ini("Overlay Files", "Total"), "2");
    EXPECT_EQ(Ini("Overlay Files", "2"), "FORM.GDI");
    EXPECT_EQ(ReadHostFile(std::string(kSpoolDir) + "FORM.GDI").size(), 2944u);
    // A file chosen from GdiFileDir itself is the copy: nothing to do.
    Browse(OVERLAY_BROWSE, std::string(kSpoolDir) + "HERE.GDI");
    EXPECT_EQ(Notify(PSN_KILLACTIVE).result, FALSE);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(Ini("Overlay Files", "Total"), "2");
}

TEST_F(FilesPageTest, FilesThatDoNotServeAreRefusedOnLeaving) {
    WriteGdiFile("C:\\Forms\\T300.GDI", 0);
    WriteGdiFile("C:\\Forms\\T600.GDI", 1);
    WriteGdiFile("C:\\Forms\\T630.GDI", 3, true);
    // At 3000 bytes the file is longer than a header page, so it is refused for its missing
    // signature and not for its length.
    WriteHostFile("C:\\Forms\\TEXT.GDI", std::string(3000, 'x'));
    // Set before the session is opened, because the session takes the printer type from it; the
    // assertion below makes sure it did.
    SetIni("Printer", "PrinterModel", "70");
    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    ASSERT_EQ(Working().dwPrinterType, 70);
    ASSERT_NE(OpenPage(FILES_PAGE_TEMPLATE, FilesPageProc), nullptr);
    Click(OVERLAY);
    struct Case {
        const char* file;
        std::vector<UINT> boxes;
        bool kept;
    };
    // Code 1 doesn't serve model 70 and has its own message, 8841; a file without a signature and
    // a missing file share 8830. Codes 0 and 3 are taken, the latter in the packed form.
    const Case cases[] = {
        {"C:\\Forms\\T600.GDI", {8841}, false},    {"C:\\Forms\\TEXT.GDI", {8830}, false},
        {"C:\\Forms\\MISSING.GDI", {8830}, false}, {"C:\\Forms\\T630.GDI", {}, true},
        {"C:\\Forms\\T300.GDI", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A refused file switches the overlay off and an accepted one leaves it on. The click
        // toggles, so it may be made only when the box is clear.
        if (!Checked(OVERLAY))
            Click(OVERLAY);
        // The path is typed, so no dialog has looked at it and the check on leaving is the first
        // to see it.
        Type(OVERLAY_EDIT, c.file);
        const auto n = Notify(PSN_KILLACTIVE);
        EXPECT_EQ(n.result, c.kept ? FALSE : TRUE);
        std::vector<std::string> want;
        for (UINT id : c.boxes)
            want.push_back(Text(id));
        // Each case expects just its own messages, so reading them must also empty the record for
        // the next pass.
        EXPECT_EQ(BoxTexts(), want);
        EXPECT_EQ((Working().wOptions & PDM_OPT_OVERLAY) != 0, c.kept);
        // A refusal also empties the stored path, so no unusable name stays in the settings.
        EXPECT_EQ(std::string(Working().szOverlayFile), c.kept ? c.file : "");
    }
    EXPECT_EQ(ReadHostFile(std::string(kSpoolDir) + "T630.GDI").size(), 2944u);

    // The overlay's range must start at a page.
    Click(OVERLAY_RANGE);
    Type(RANGE_FIRST, "0");
    Type(RANGE_LAST, "7");
    EXPECT_EQ(Notify(PSN_KILLACTIVE).result, TRUE);
    EXPECT_EQ(BoxTexts(), Boxes({8829}));
    // Both ends fall back to 1, even though 7 alone would have been a valid last page, and the
    // edit control is brought into line with the settings.
    EXPECT_EQ(Working().wOverlayFirst, 1);
    EXPECT_EQ(Working().wOverlayLast, 1);
    EXPECT_EQ(EditText(RANGE_LAST), "1");
}

TEST_F(FilesPageTest, APathThatDoesNotFitIsRefusedWhenChosen) {
    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    Working().dwSpoolJob = 1;
    // Job control and the trailer are switched on before the page opens, so the trailer's controls
    // can be used at once.
    Working().wOptions |= PDM_OPT_TRAILER;
    ASSERT_NE(OpenPage(FILES_PAGE_TEMPLATE, FilesPageProc), nullptr);
    const std::string dir = "C:\\Forms\\";
    const auto named = [&](size_t length) {
        // The directory takes 9 characters and the extension 4, so a length of 127 gets 114
        // letters in between: 9 + 114 + 4.
        return dir + std::string(length - dir.size() - 4, 'a') + ".GDI";
    };
    // 120 characters, but 130 bytes as the field holds them.
    std::string accented = dir + std::string(96, 'a');
    // Each of these letters takes two bytes in UTF-8. The path has 9 + 96 + 20 + 4 = 129 bytes,
    // 130 with the terminator, so a check that counted characters would let it through.
    for (int i = 0; i < 10; ++i)
        accented += "\xC3\xA9";
    accented += ".GDI";
    struct Case {
        const char* what;
        std::string path;
        bool taken;
    };
    // The limit lies between the first two rows: 127 bytes and the terminator make 128, and one
    // more no longer fits. A path is refused whole, not cut short.
    const Case cases[] = {
        {"127 characters", named(127), true},
        {"128 characters", named(128), false},
        {"accented", accented, false},
        {"longer than the dialog's buffer", named(300), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string& path = c.path;
        // Empties the field first, since the accepted path of the first case would otherwise still
        // be there when a refused one is expected to leave nothing.
        Type(TRAILER_EDIT, "");
        Browse(TRAILER_BROWSE, path);
        if (c.taken) {
            EXPECT_TRUE(BoxTexts().empty());
            EXPECT_EQ(std::string(Working().szTrailerFile), path);
        } else {
            EXPECT_EQ(BoxTexts(), Boxes({8839}));
            EXPECT_EQ(std::string(Working().szTrailerFile), "");
        }
    }
    const auto dialogs = tsuser::FileDialogLog();
    ASSERT_EQ(dialogs.size(), 4u);
    // The last path is too long for the dialog itself, which ends with an error and returns no
    // path. The page must not take that for a cancel: it shows the same message as for the other
    // refusals.
    EXPECT_EQ(dialogs[3].error, static_cast<DWORD>(FNERR_BUFFERTOOSMALL));
}

TEST_F(FilesPageTest, TwoSidedPrintingNeedsItsPapersAndDefaultsComeBack) {
    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    Working().dwSpoolJob = 1;
    // Set before the page opens, so the first check sees the state the page works out for itself
    // on opening.
    session_->working.dmPublic.dmPaperSize = DMPAPER_B5;
    ASSERT_NE(OpenPage(FILES_PAGE_TEMPLATE, FilesPageProc), nullptr);
    EXPECT_FALSE(IsWindowEnabled(Item(TWO_SIDED))) << "B5 has no two sides by hand";
    // The paper page chose Legal meanwhile.
    session_->working.dmPublic.dmPaperSize = DMPAPER_LEGAL;
    // Becoming active makes the page look at the paper size again, which is how it learns of a
    // change made on another page.
    Notify(PSN_SETACTIVE);
    ASSERT_TRUE(IsWindowEnabled(Item(TWO_SIDED)));
    // Changed without a notification, so the box is still enabled for a paper that doesn't allow
    // it. The click has to check the paper itself, show the message and take the tick back.
    session_->working.dmPublic.dmPaperSize = DMPAPER_B5;
    Click(TWO_SIDED);
    EXPECT_EQ(BoxTexts(), Boxes({8808}));
    EXPECT_FALSE(Checked(TWO_SIDED));
    EXPECT_EQ(Working().wTwoSided & PDM_TWOSIDED_ON, 0);

    // Moves the overlay settings away from their defaults, so that the button has something to
    // reset.
    Click(OVERLAY);
    Click(OVERLAY_FIRST_MODE);
    Click(DEFAULTS);
    EXPECT_EQ(Working().dwSpoolJob, 0u);
    EXPECT_FALSE(Checked(SPOOL));
    // The comparison covers the whole mask: the overlay bit is off again and the mode is back to
    // every page.
    EXPECT_EQ(Working().wOptions & 0x4C7, PDM_OPT_OVERLAY_EVERY_PAGE);
    EXPECT_EQ(Working().wOverlayFirst, 1);
    EXPECT_EQ(Working().wOverlayLast, 1);
}

TEST_F(FilesPageTest, PicturesOfItsStates) {
    WriteGdiFile("C:\\Forms\\FORM.GDI", 0);
    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    ASSERT_NE(OpenPage(FILES_PAGE_TEMPLATE, FilesPageProc), nullptr);
    // The expected icons are loaded from the library the page uses. LoadIcon returns the same
    // shared handle for the same resource, so comparing handles tells which picture is shown.
    HMODULE library = session_->resourceLibrary;
    Picture("options_job_control_off");
    Click(SPOOL);
    Picture("options_job_control_on");
    Click(TWO_SIDED);
    Click(BINDING_2);
    Picture("options_two_sided_short_edge");
    EXPECT_EQ(SendMessageW(Item(BINDING_ICON_1), STM_GETICON, 0, 0),
              reinterpret_cast<LRESULT>(LoadIconW(library, MAKEINTRESOURCEW(9001))));
    EXPECT_EQ(SendMessageW(Item(BINDING_ICON_2), STM_GETICON, 0, 0),
              reinterpret_cast<LRESULT>(LoadIconW(library, MAKEINTRESOURCEW(9005))));
    Click(TWO_SIDED);
    Click(OVERLAY);
    Browse(OVERLAY_BROWSE, "C:\\Forms\\FORM.GDI");
    Click(OVERLAY_RANGE);
    Type(RANGE_FIRST, "2");
    Type(RANGE_LAST, "3");
    Picture("options_overlay_range");
    ClosePage();

    // Landscape shows the other binding pictures.
    session_->working.dmPublic.dmOrientation = DMORIENT_LANDSCAPE;
    ASSERT_NE(OpenPage(FILES_PAGE_TEMPLATE, FilesPageProc), nullptr);
    EXPECT_EQ(SendMessageW(Item(BINDING_ICON_1), STM_GETICON, 0, 0),
              reinterpret_cast<LRESULT>(LoadIconW(library, MAKEINTRESOURCEW(9002))));
    EXPECT_EQ(SendMessageW(Item(BINDING_ICON_2), STM_GETICON, 0, 0),
              reinterpret_cast<LRESULT>(LoadIconW(library, MAKEINTRESOURCEW(9004))));
}

TEST_F(FilesPageTest, ARemoteQueueKeepsItsFileControlsDisabled) {
    // A queue of another machine, as its name says.
    HKEY key = nullptr;
    // A registry key name can't contain backslashes, so the queue \\server\q is kept under
    // ,,server,q with commas in their place; the Name value holds the real form.
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE,
                              "SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\,,server,q", 0,
                              nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const auto set = [&](const char* name, const char* value) {
        // The size of a REG_SZ value includes the terminator, hence the added 1.
        RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                       static_cast<DWORD>(std::strlen(value) + 1));
    };
    set("Name", "\\\\server\\q");
    set("Port", "GDI1:");
    set("Printer Driver", "Corvantis RL-Q4800 GDI");
    RegCloseKey(key);
    // The fixture's handle is closed and then replaced, so what follows works on the remote queue
    // through the same member.
    ClosePrinter(printer_);
    std::u16string name = u"\\\\server\\q";
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    ASSERT_TRUE(OpenPrinterW(name.data(), &printer_, &defaults));
    ASSERT_NE(OpenSession(DM_IN_PROMPT | DM_OUT_BUFFER), nullptr);
    // Job control and the overlay are both on, so their groups aren't what disables the controls
    // below; that leaves the queue as the reason.
    Working().dwSpoolJob = 1;
    Working().wOptions |= PDM_OPT_OVERLAY | PDM_OPT_OVERLAY_MODE_1;
    ASSERT_NE(OpenPage(FILES_PAGE_TEMPLATE, FilesPageProc), nullptr);
    Picture("options_remote_queue");
    // The controls are given by number, and the streamed id tells in a failure which one was
    // enabled.
    for (int id :
         {1140, 1141, 1143, 1144, 1147, 1145, 1146, 1148, 1402, 1413, 1159, 1156, 1403, 1414})
        EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
    EXPECT_TRUE(IsWindowEnabled(Item(OVERLAY_FIRST_MODE)));
    EXPECT_TRUE(Checked(OVERLAY_FIRST_MODE)) << "the first radio follows the overlay bit";
    EXPECT_TRUE(IsWindowEnabled(Item(SPOOL)));
    // The radio that stays enabled updates the group: the file controls stay off.
    Click(OVERLAY_FIRST_MODE);
    // A sample of the same controls is checked again, because the click makes the page work out
    // the group's state anew and could have enabled them.
    for (int id : {1140, 1141, 1148, 1402, 1403, 1159})
        EXPECT_FALSE(IsWindowEnabled(Item(id))) << id;
}

} // namespace
