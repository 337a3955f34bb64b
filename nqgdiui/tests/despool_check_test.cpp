/*
 * Runs DevQueryPrintEx on edited copies of the driver's default DEVMODE and checks both the
 * verdict and the message boxes raised on the way. Each case applies one edit through Query, and
 * the box script set in SetUp records caption and text while answering OK, so no box waits for a
 * user. The helpers for public fields set the dmFields bits together with the values, because a
 * value without its bit does not count as given.
 */
#include "despool_check.h"
#include "devmode_convert.h"
#include "ts_user.h"
#include "ui_root.h"

#include <cstring>
#include <functional>

namespace {

class DespoolCheckTest : public UiRoot {
  protected:
    void SetUp() override {
        UiRoot::SetUp();
        tsuser::ClearMessageBoxLog();
        tsuser::ScriptMessageBoxes([this](const tsuser::MessageBoxCall& box) {
            boxes_.push_back(box.caption + " / " + box.text);
            return IDOK;
        });
    }
    void TearDown() override {
        tsuser::ClearMessageBoxScript();
        UiRoot::TearDown();
    }

    // The driver's default DEVMODE with this change, as a job carries it.
    BOOL Query(const std::function<void(DriverDevmode&)>& edit) {
        DriverDevmode dm{};
        LONG size = sizeof dm;
        std::u16string name = kQueue;
        // CDM_DRIVER_DEFAULT needs no input DEVMODE, so the second argument is null and dm
        // receives the result.
        EXPECT_TRUE(
            DrvConvertDevMode(name.data(), nullptr, &dm.dmPublic, &size, CDM_DRIVER_DEFAULT));
        edit(dm);
        DEVQUERYPRINT_INFO info{sizeof info, 1, printer_, &dm.dmPublic, nullptr, 0, 0};
        return DevQueryPrintEx(&info);
    }

    std::vector<std::string> boxes_;
};

void Paper(DriverDevmode& d, SHORT paper) {
    d.dmPublic.dmFields |= DM_PAPERSIZE;
    d.dmPublic.dmPaperSize = paper;
}

// The two private values are set separately because the verdict depends on both: B5 two-sided is
// refused with dwSpoolJob 1 and accepted with 0.
void TwoSided(DriverDevmode& d, bool jobControl) {
    d.dmPrivate.wTwoSided = PDM_TWOSIDED_ON;
    d.dmPrivate.dwSpoolJob = jobControl ? 1 : 0;
}

void Manual(DriverDevmode& d) {
    d.dmPublic.dmFields |= DM_DEFAULTSOURCE;
    d.dmPublic.dmDefaultSource = DMBIN_MANUAL;
}

// Lengths are in tenths of a millimetre, so 2000 by 2500 is 200 by 250 mm. The size and form name
// bits are cleared first, leaving the caller's bits to decide whether paper 256 or the lengths
// name the paper.
void Sized(DriverDevmode& d, SHORT w, SHORT l, DWORD bits) {
    d.dmPublic.dmFields = (d.dmPublic.dmFields & ~(DM_PAPERSIZE | DM_FORMNAME)) | bits;
    d.dmPublic.dmPaperSize = DMPAPER_USER;
    d.dmPublic.dmPaperWidth = w;
    d.dmPublic.dmPaperLength = l;
}

TEST_F(DespoolCheckTest, JobsThePrinterCanAndCannotPrint) {
    const std::string twoSidedBox = "Corvantis RL-Q4X00 Settings / Manual two-sided printing is "
                                    "possible only on Letter, Legal or A4 paper.";
    const struct {
        const char* name;
        std::function<void(DriverDevmode&)> edit;
        BOOL accepted;
        bool box;
    } cases[] = {
        {"B5 two-sided with job control",
         [](DriverDevmode& d) { Paper(d, DMPAPER_B5), TwoSided(d, true); }, FALSE, true},
        {"B5 two-sided without job control",
         [](DriverDevmode& d) { Paper(d, DMPAPER_B5), TwoSided(d, false); }, TRUE, false},
        {"A4 two-sided with job control",
         [](DriverDevmode& d) { Paper(d, DMPAPER_A4), TwoSided(d, true); }, TRUE, false},
        {"manual feed on A3", [](DriverDevmode& d) { Paper(d, 8), Manual(d); }, FALSE, false},
        {"manual feed on Letter", [](DriverDevmode& d) { Paper(d, DMPAPER_LETTER), Manual(d); },
         TRUE, false},
        {"user size as paper 256", [](DriverDevmode& d) { Sized(d, 2000, 2500, DM_PAPERSIZE); },
         TRUE, false},
        {"user size by its lengths",
         [](DriverDevmode& d) { Sized(d, 2000, 2500, DM_PAPERWIDTH | DM_PAPERLENGTH); }, TRUE,
         false},
        {"user size no paper holds",
         [](DriverDevmode& d) { Sized(d, 3000, 3000, DM_PAPERWIDTH | DM_PAPERLENGTH); }, FALSE,
         false},
        {"paper named by its form only",
         [](DriverDevmode& d) {
             // Without its bit and with a zero dmPaperSize, only the form name can identify the
             // paper.
             d.dmPublic.dmFields = (d.dmPublic.dmFields & ~DM_PAPERSIZE) | DM_FORMNAME;
             d.dmPublic.dmPaperSize = 0;
             std::memcpy(d.dmPublic.dmFormName, u"A4", sizeof u"A4");
         },
         TRUE, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture is shared by the cases, so the boxes of the previous one are cleared.
        boxes_.clear();
        EXPECT_EQ(Query(c.edit), c.accepted);
        EXPECT_EQ(boxes_,
                  c.box ? std::vector<std::string>{twoSidedBox} : std::vector<std::string>{});
    }
    // A job without a DEVMODE is accepted.
    DEVQUERYPRINT_INFO none{sizeof none, 1, printer_, nullptr, nullptr, 0, 0};
    EXPECT_TRUE(DevQueryPrintEx(&none));
}

} // namespace
