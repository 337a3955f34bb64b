/*
 * Checks how paper in a DEVMODE is matched to the spooler's forms, how a form is matched to the
 * driver's own papers, and how driver forms are added to the queue. Three units meet here: DEVMODE
 * sizes are in tenths of a millimetre, form sizes in thousandths, and the driver's tables use
 * units that TableUnitsToMicrons converts. Forms persist in the test's root between calls, so the
 * add, delete and upgrade steps depend on their order.
 */
#include "spooler_forms.h"
#include "ui_root.h"

#include <cstring>

namespace {

using namespace nqgdiui;

using SpoolerFormsTest = UiRoot;

// Only the two size flags are set, so a match has to go by dimensions and not by paper number or
// name.
DEVMODEW SizedDevmode(SHORT width, SHORT length) {
    DEVMODEW d{};
    d.dmSize = sizeof d;
    d.dmFields = DM_PAPERWIDTH | DM_PAPERLENGTH;
    d.dmPaperWidth = width;
    d.dmPaperLength = length;
    return d;
}

TEST_F(SpoolerFormsTest, ACustomSizeMatchesAFormWithinOneMillimetre) {
    // Both sides are 10 tenths off, exactly 1 mm, so the limit itself still matches. The match
    // also writes the form's number, name and exact size back into the DEVMODE.
    DEVMODEW near = SizedDevmode(2169, 2784); // Letter is 2159 x 2794
    MatchedForm form;
    ASSERT_EQ(MatchSpoolerForm(printer_, &near, &form), FORM_MATCHED);
    EXPECT_EQ(near.dmPaperSize, 1);
    EXPECT_EQ(std::u16string_view(near.dmFormName), u"Letter");
    EXPECT_EQ(near.dmPaperWidth, 2159);

    // The width is 11 tenths off, just past the limit. The size then comes back as an unnamed form
    // in thousandths: 2111 * 100 = 211100.
    DEVMODEW off = SizedDevmode(2111, 2970); // A4 is 2100 x 2970
    ASSERT_EQ(MatchSpoolerForm(printer_, &off, &form), FORM_CUSTOM_SIZE);
    EXPECT_EQ(form.form.Size.cx, 211100);
    EXPECT_EQ(form.form.ImageableArea.bottom, 297000);
    EXPECT_EQ(form.name[0], 0);
}

TEST_F(SpoolerFormsTest, PaperByPositionAndByName) {
    DEVMODEW byPosition{};
    byPosition.dmSize = sizeof byPosition;
    byPosition.dmFields = DM_PAPERSIZE;
    byPosition.dmPaperSize = 9;
    MatchedForm form;
    ASSERT_EQ(MatchSpoolerForm(printer_, &byPosition, &form), FORM_MATCHED);
    EXPECT_EQ(std::u16string_view(form.name), u"A4");
    EXPECT_EQ(byPosition.dmPaperWidth, 2100);

    DEVMODEW byName{};
    byName.dmSize = sizeof byName;
    byName.dmFields = DM_FORMNAME;
    // sizeof counts the terminator, so the copied name is closed. Lower case still finds Legal
    // here, while FindDriverPaper below tells case apart.
    std::memcpy(byName.dmFormName, u"legal", sizeof u"legal");
    ASSERT_EQ(MatchSpoolerForm(printer_, &byName, &form), FORM_MATCHED);
    EXPECT_EQ(byName.dmPaperSize, 5);

    // The name and number stay filled in, so FORM_NONE shows that dmFields alone decides what is
    // looked at.
    byName.dmFields = 0;
    EXPECT_EQ(MatchSpoolerForm(printer_, &byName, &form), FORM_NONE);
}

TEST(DriverPaper, ByNameThenNearThenSmallestLarger) {
    const PaperTables t = ThreePaperTables();
    auto form = [](const char16_t* name, LONG w, LONG l) {
        MatchedForm f{};
        std::char_traits<char16_t>::copy(f.name, name, std::char_traits<char16_t>::length(name));
        f.form.pName = f.name;
        f.form.Size = {w, l};
        return f;
    };
    // Letter is 279.4 mm long and cannot hold 280, which leaves A4 as the smallest paper that can.
    // In the last case 216.8 mm is wider than all three papers, so Letter can only win by
    // nearness, being 0.9 and 0.4 mm off.
    const struct {
        const char* what;
        MatchedForm f;
        WORD index;
    } cases[] = {
        {"200 x 280 gives A4", form(u"", 200000, 280000), 1},
        {"name wins over size", form(u"Legal", 100000, 100000), 2},
        {"names are case-sensitive", form(u"legal", 210500, 297000), 1},
        {"within a millimetre", form(u"", 216800, 279000), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WORD index = 0;
        ASSERT_TRUE(FindDriverPaper(t, c.f, &index));
        EXPECT_EQ(index, c.index);
    }
    WORD index = 0;
    // No paper holds 300 x 420 mm. The failed call overwrites index, so the 0 set before it cannot
    // pass for the first paper.
    EXPECT_FALSE(FindDriverPaper(t, form(u"", 300000, 420000), &index));
    EXPECT_EQ(index, NO_INDEX);
}

// A table with a paper of its own (id 260) beside Letter and the user size.
PaperTables CardTables() {
    // papers and paperNames run in parallel, so a replaced row needs its name replaced at the same
    // index.
    PaperTables t = ThreePaperTables();
    t.papers[1] = {260, 0, 0, 0, 0, 72576, 108864, 0, 0, 7, 1, 0, 0}; // 100 x 150 mm
    std::memcpy(t.paperNames[1].text, u"Test Card", sizeof u"Test Card");
    t.papers[2] = {256, 0, 0, 0, 0, 100000, 100000, 0, 0, 256, 1, 0, 0};
    std::memcpy(t.paperNames[2].text, u"User Size", sizeof u"User Size");
    return t;
}

// The result points into block and dies with it: after forms is assigned again, a form has to be
// looked up anew. An absent name gives nullptr.
const FORM_INFO_1W* FindForm(const std::unique_ptr<BYTE[]>& block, DWORD count,
                             std::u16string_view name) {
    const auto* forms = reinterpret_cast<const FORM_INFO_1W*>(block.get());
    for (DWORD k = 0; k < count; ++k)
        if (name == forms[k].pName)
            return &forms[k];
    return nullptr;
}

TEST_F(SpoolerFormsTest, DriverFormsAreAddedOnceAndComeBackAfterAnUpgrade) {
    const PaperTables t = CardTables();
    AddDriverForms(printer_, t);
    DWORD count = 0;
    auto forms = EnumSpoolerForms(printer_, &count);
    const FORM_INFO_1W* card = FindForm(forms, count, u"Test Card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Flags, static_cast<DWORD>(FORM_PRINTER));
    EXPECT_EQ(card->Size.cx, TableUnitsToMicrons(72576));
    EXPECT_EQ(FindForm(forms, count, u"User Size"), nullptr);
    // Letter is in the driver's table too, but the spooler's built-in form stays as it was.
    EXPECT_EQ(FindForm(forms, count, u"Letter")->Flags, static_cast<DWORD>(FORM_BUILTIN));
    EXPECT_EQ(PrinterData(u"Forms?"), (std::vector<BYTE>{2, 0, 0, 0}));

    // "Forms?" is set: a deleted driver form is not added again.
    ASSERT_TRUE(DeleteFormW(printer_, const_cast<LPWSTR>(u"Test Card")));
    AddDriverForms(printer_, t);
    forms = EnumSpoolerForms(printer_, &count);
    EXPECT_EQ(FindForm(forms, count, u"Test Card"), nullptr);

    // A user form of the same name: the upgrade removes it and adds the
    // driver's form again.
    WCHAR name[] = u"Test Card";
    // At 1 mm square this form cannot be confused with the driver's card, so the height checked
    // below proves which of the two is left.
    FORM_INFO_1W user{FORM_USER, name, {1000, 1000}, {0, 0, 1000, 1000}};
    ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<LPBYTE>(&user)));
    UpgradeDriverForms(printer_, t);
    forms = EnumSpoolerForms(printer_, &count);
    card = FindForm(forms, count, u"Test Card");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Flags, static_cast<DWORD>(FORM_PRINTER));
    EXPECT_EQ(card->Size.cy, TableUnitsToMicrons(108864));
    EXPECT_EQ(PrinterData(u"Forms?"), (std::vector<BYTE>{2, 0, 0, 0}));
}

} // namespace
